// The address row in the window: Enter, the first click and the button.
#include "FakePrompts.h"
#include "FakeViewer.h"

#include "app/AddressPane.h"
#include "app/Shell.h"
#include "app/StatusLine.h"
#include "download/DownloadRun.h"
#include "widgets/dFlatButton.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {
struct PaneHarness
{
    PaneHarness() : shell(prompts, status, viewer), run(shell, pane) { pane.setRun(&run); }
    FakePrompts prompts;
    MemoryStatusLine status;
    FakeViewer viewer;
    Shell shell;
    AddressPane pane;
    DownloadRun run;
};
} // namespace

TEST(AddressPane, StartsWithTheHintAndTheFirstClickClearsIt)
{
    PaneHarness h;
    EXPECT_EQ(h.pane.txtFind()->text(), QStringLiteral("输入天涯帖子链接"));
    EXPECT_EQ(h.pane.tag(), QStringLiteral("SR"));
    EXPECT_EQ(h.pane.cmdFind()->Caption(), QStringLiteral("下载更新"));
    QTest::mouseClick(h.pane.txtFind(), Qt::LeftButton);
    EXPECT_EQ(h.pane.txtFind()->text(), QString());
    QTest::keyClicks(h.pane.txtFind(), QStringLiteral("abc"));
    QTest::mouseClick(h.pane.txtFind(), Qt::LeftButton);
    EXPECT_EQ(h.pane.txtFind()->text(), QStringLiteral("abc"));
}

TEST(AddressPane, EnterAndTheButtonStartARun)
{
    PaneHarness h;
    h.pane.setText(QString());
    QTest::keyClick(h.pane.txtFind(), Qt::Key_Return);
    EXPECT_EQ(h.prompts.messages(), QStringList{DownloadRun::kAskForAddress});
    h.pane.setText(QStringLiteral("tianya.cn"));
    // Only a left click of the flat button starts a run.
    QTest::mouseClick(h.pane.cmdFind(), Qt::RightButton);
    EXPECT_EQ(h.prompts.messages(), QStringList{DownloadRun::kAskForAddress});
    QTest::mouseClick(h.pane.cmdFind(), Qt::LeftButton);
    EXPECT_EQ(h.prompts.messages(),
              QStringList({DownloadRun::kAskForAddress, DownloadRun::kBadAddress}));
}
