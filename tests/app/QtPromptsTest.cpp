#include "support/ReadWatchdog.h"
#include "support/ShownAsText.h"
#include "support/TempDir.h"

#include "app/QtPrompts.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>

namespace {

// What the labels of the dialog that open() shows show while it is open; the
// dialog is then closed as Escape would close it.
QStringList shownWhileOpen(const std::function<void()>& open)
{
    QStringList shown;
    QTimer::singleShot(0, qApp, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        for (const QLabel* label : dialog->findChildren<QLabel*>())
            shown.append(shownLabelText(*label));
        dialog->reject();
    });
    open();
    return shown;
}

// Messages, questions and prompts name titles, names and addresses from
// pages: each dialog shows them as written, and showing them reads no file.
TEST(QtPromptsTest, DialogsShowTextsFromPagesAsWritten)
{
    TempDir dir;
    const QString pipe = dir.path(QStringLiteral("pipe"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString texts[] = {
        QStringLiteral("<img src=/dev/zero>"),
        QStringLiteral("<img src=\"file:///dev/zero\">"),
        QStringLiteral("<img src=%1>").arg(pipe),
        QStringLiteral("<b>x</b>"),
        QStringLiteral("&lt;img src=/dev/zero&gt;"),
    };
    QtPrompts prompts;
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        const ReadWatchdog watchdog({pipe});
        EXPECT_TRUE(shownWhileOpen([&] { prompts.message(text, QStringLiteral("标题"), Prompts::Icon::Information); })
                        .contains(text));
        EXPECT_TRUE(shownWhileOpen([&] { (void)prompts.askYesNo(text, QStringLiteral("标题")); }).contains(text));
        EXPECT_TRUE(shownWhileOpen([&] { (void)prompts.inputBox(text, QStringLiteral("标题"), text); }).contains(text));
        EXPECT_FALSE(watchdog.outlasted());
        EXPECT_LT(watchdog.peakGrowth(), qint64(500) << 20);
    }
}

TEST(QtPromptsTest, ProgramFiltersBecomeQtFilters)
{
    const struct
    {
        const char* program;
        QStringList qt;
    } cases[] = {
        {"MDB Files(*.mdb)|*.mdb|", {QStringLiteral("MDB Files(*.mdb)")}},
        {"MDB Files|*.mdb|All Files|*.*", {QStringLiteral("MDB Files (*.mdb)"), QStringLiteral("All Files (*.*)")}},
        {"Pages|*.htm;*.html|", {QStringLiteral("Pages (*.htm *.html)")}},
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QtPrompts::qtFilters(QString::fromUtf8(c.program)), c.qt) << c.program;
}

} // namespace
