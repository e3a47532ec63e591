/*
 * Checks that the locale alone decides whether the program shows Chinese or English, across the
 * menus, two actions, the help page, an error prompt and the missing-library message. For each
 * locale the test installs the translation, starts a fresh window through the harness, compares
 * its texts with the expected row, then takes the translation out again. The translator belongs to
 * the one application object that all rows share, so the order of install, start, check and
 * removal matters.
 */
#include "app/AddressBar.h"
#include "app/MainWindow.h"
#include "app/PostViewDisplay.h"
#include "app/WindowActions.h"
#include "app/WindowTexts.h"
#include "download/ThreadDownload.h"
#include "support/WindowHarness.h"
#include "translations/ProgramTranslation.h"

#include <QAction>
#include <QCoreApplication>
#include <QLineEdit>
#include <QLocale>
#include <QMenuBar>
#include <QTest>
#include <QTranslator>

#include <gtest/gtest.h>

namespace {

// Keeps the bar's own order and the & mnemonics, so the comparison also fails on a reordered menu
// or a changed shortcut letter.
QStringList menuBarTexts(MainWindow& window)
{
    QStringList texts;
    for (QAction* action : window.menuBar()->actions())
        texts.append(action->text());
    return texts;
}

TEST(WindowLanguageTest, TheDesktopsLanguageChoosesChineseOrEnglish)
{
    // The Taiwan row expects the same simplified texts as the China row. The C and German rows
    // both expect English, which makes English the fallback for them.
    const struct
    {
        const char* name;
        QLocale locale;
        // Also tells whether a translator is expected: a Chinese locale gets a null one, because
        // the untranslated texts are already Chinese.
        bool chinese;
        QStringList menus;
        QString open;
        QString deleteTip;
        QString helpHeading;   // on the help page
        QString askForAddress; // the download's answer to an empty box
    } cases[] = {
        {"zh_CN",
         QLocale(QLocale::Chinese, QLocale::China),
         true,
         {QStringLiteral("文件(&F)"), QStringLiteral("查看(&V)"), QStringLiteral("类别(&C)"),
          QStringLiteral("工具(&T)"), QStringLiteral("关于(&A)")},
         QStringLiteral("打开帖子库(&O)…"),
         QStringLiteral("删除选中的帖子"),
         QStringLiteral("基本流程简要介绍"),
         QStringLiteral("请选择或者输入网址后点击！")},
        {"zh_TW",
         QLocale(QLocale::Chinese, QLocale::Taiwan),
         true,
         {QStringLiteral("文件(&F)"), QStringLiteral("查看(&V)"), QStringLiteral("类别(&C)"),
          QStringLiteral("工具(&T)"), QStringLiteral("关于(&A)")},
         QStringLiteral("打开帖子库(&O)…"),
         QStringLiteral("删除选中的帖子"),
         QStringLiteral("基本流程简要介绍"),
         QStringLiteral("请选择或者输入网址后点击！")},
        {"C",
         QLocale::c(),
         false,
         {QStringLiteral("&File"), QStringLiteral("&View"), QStringLiteral("&Categories"),
          QStringLiteral("&Tools"), QStringLiteral("&About")},
         QStringLiteral("&Open Library…"),
         QStringLiteral("Delete the chosen thread"),
         QStringLiteral("Getting started"),
         QStringLiteral("Choose or type an address first, then press the button.")},
        {"de_DE",
         QLocale(QLocale::German, QLocale::Germany),
         false,
         {QStringLiteral("&File"), QStringLiteral("&View"), QStringLiteral("&Categories"),
          QStringLiteral("&Tools"), QStringLiteral("&About")},
         QStringLiteral("&Open Library…"),
         QStringLiteral("Delete the chosen thread"),
         QStringLiteral("Getting started"),
         QStringLiteral("Choose or type an address first, then press the button.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(readsChinese(c.locale), c.chinese);
        // Must come before the harness starts the window, since a text looked up earlier would
        // stay in the untranslated Chinese.
        QTranslator* translator = installProgramTranslation(*QCoreApplication::instance(), c.locale);
        EXPECT_EQ(translator == nullptr, c.chinese);
        {
            // Declared in this inner block so that the window is gone before its translator is
            // removed and deleted below.
            WindowHarness h;
            ASSERT_TRUE(h.start());
            EXPECT_EQ(menuBarTexts(*h.window), c.menus);
            EXPECT_EQ(h.actions().openLibraryAction->text(), c.open);
            EXPECT_EQ(h.actions().deleteThreadAction->toolTip(), c.deleteTip);
            EXPECT_TRUE(h.window->viewDisplay().helpHtml().contains(c.helpHeading));
            // A text of the core, shown by the window.
            QLineEdit* box = h.window->addressBar().addressEdit();
            box->clear();
            // Forgets prompts from the start, so that the list compared below holds exactly the
            // one answer to the Return key.
            h.prompts.shown.clear();
            QTest::keyClick(box, Qt::Key_Return);
            EXPECT_EQ(h.prompts.messages(), QStringList{c.askForAddress});
            EXPECT_EQ(
                WindowTexts::noLibraryMessage().contains(QStringLiteral("没有打开的天涯帖子库")),
                c.chinese);
        }
        // Null for the Chinese rows. Otherwise the test owns it: left installed, the translator of
        // the C row would still be active while the German row runs.
        if (translator) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
    }
}

} // namespace
