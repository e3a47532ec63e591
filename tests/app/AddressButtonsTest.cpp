// The download button from the keyboard: reached by Tab from the address
// box, it downloads the thread on Space, Enter or Return as on a click, over
// real HTTP against the fixture forum.
#include "PaneHarness.h"

#include "widgets/FlatPushButton.h"

#include <QAccessible>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using Status = DownloadResult::Status;

FixtureThread twoPageThread()
{
    return FixtureThread::make(QStringLiteral("键盘下载的帖子"),
                               {QStringLiteral("301"), QStringLiteral("302")}, 3, 2);
}

// The address row shown and active, so that Tab and keys reach it.
void showActive(QWidget& pane)
{
    pane.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane));
    pane.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&pane));
}

} // namespace

TEST(AddressButtons, TabFromTheBoxThenAKeyDownloadsTheThread)
{
    const std::pair<const char*, Qt::Key> keys[] = {
        {"Space", Qt::Key_Space}, {"Return", Qt::Key_Return}, {"Enter", Qt::Key_Enter}};
    for (const auto& [name, key] : keys) {
        SCOPED_TRACE(name);
        PaneHarness h;
        const FixtureThread thread = twoPageThread();
        h.serve(thread);
        showActive(h.pane);
        h.pane.setText(thread.address(0));
        h.pane.addressEdit()->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(h.pane.addressEdit(), Qt::Key_Tab);
        ASSERT_TRUE(h.pane.downloadButton()->hasFocus());

        QSignalSpy finished(&h.downloads, &DownloadDisplay::finished);
        QTest::keyClick(h.pane.downloadButton(), key,
                        key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        ASSERT_TRUE(finished.wait(60000));

        EXPECT_EQ(finished.constFirst().constFirst().value<DownloadResult>().status, Status::Done);
        EXPECT_EQ(h.server.requests(), QStringList({thread.address(0), thread.address(1)}));
        EXPECT_EQ(h.count(QStringLiteral("SELECT count(*) FROM tblTopics")), 1);
        EXPECT_EQ(h.count(QStringLiteral("SELECT count(*) FROM tblArticles")), 6);
        EXPECT_TRUE(h.prompts.shown.isEmpty()) << h.prompts.messages().join(u'\n').toStdString();
    }
}

// A key on the button checks the address as a click does.
TEST(AddressButtons, AKeyOnTheButtonWithARefusedAddressFetchesNothing)
{
    PaneHarness h;
    showActive(h.pane);
    h.pane.setText(QStringLiteral("tianya.cn"));
    h.pane.downloadButton()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(h.pane.downloadButton(), Qt::Key_Return);
    EXPECT_EQ(h.prompts.messages(), QStringList{ThreadDownload::badAddressText()});
    EXPECT_EQ(h.downloads.current(), nullptr);
    EXPECT_TRUE(h.server.requests().isEmpty());
}

TEST(AddressButtons, TheDownloadButtonIsNamedByItsCaption)
{
    PaneHarness h;
    QAccessibleInterface* button = QAccessible::queryAccessibleInterface(h.pane.downloadButton());
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(QAccessible::Name), QStringLiteral("下载更新"));
}
