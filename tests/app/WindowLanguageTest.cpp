#include "app/MainWindow.h"
#include "app/ProgramTranslation.h"
#include "app/WindowActions.h"
#include "support/WindowHarness.h"

#include <QAction>
#include <QCoreApplication>
#include <QLocale>
#include <QMenuBar>
#include <QTranslator>

#include <gtest/gtest.h>

namespace {

QStringList menuBarTexts(MainWindow& window)
{
    QStringList texts;
    for (QAction* action : window.menuBar()->actions())
        texts.append(action->text());
    return texts;
}

TEST(WindowLanguageTest, TheDesktopsLanguageChoosesChineseOrEnglish)
{
    const struct
    {
        const char* name;
        QLocale locale;
        bool chinese;
        QStringList menus;
        QString open;
        QString deleteTip;
    } cases[] = {
        {"zh_CN", QLocale(QLocale::Chinese, QLocale::China), true,
         {QStringLiteral("文件(&F)"), QStringLiteral("查看(&V)"), QStringLiteral("类别(&C)"),
          QStringLiteral("工具(&T)"), QStringLiteral("关于(&A)")},
         QStringLiteral("打开帖子库(&O)…"), QStringLiteral("删除选中的帖子")},
        {"zh_TW", QLocale(QLocale::Chinese, QLocale::Taiwan), true,
         {QStringLiteral("文件(&F)"), QStringLiteral("查看(&V)"), QStringLiteral("类别(&C)"),
          QStringLiteral("工具(&T)"), QStringLiteral("关于(&A)")},
         QStringLiteral("打开帖子库(&O)…"), QStringLiteral("删除选中的帖子")},
        {"C", QLocale::c(), false,
         {QStringLiteral("&File"), QStringLiteral("&View"), QStringLiteral("&Categories"),
          QStringLiteral("&Tools"), QStringLiteral("&About")},
         QStringLiteral("&Open Library…"), QStringLiteral("Delete the chosen thread")},
        {"de_DE", QLocale(QLocale::German, QLocale::Germany), false,
         {QStringLiteral("&File"), QStringLiteral("&View"), QStringLiteral("&Categories"),
          QStringLiteral("&Tools"), QStringLiteral("&About")},
         QStringLiteral("&Open Library…"), QStringLiteral("Delete the chosen thread")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(readsChinese(c.locale), c.chinese);
        QTranslator* translator = installProgramTranslation(*QCoreApplication::instance(), c.locale);
        EXPECT_EQ(translator == nullptr, c.chinese);
        {
            WindowHarness h;
            ASSERT_TRUE(h.start());
            EXPECT_EQ(menuBarTexts(*h.window), c.menus);
            EXPECT_EQ(h.actions().openLibraryAction->text(), c.open);
            EXPECT_EQ(h.actions().deleteThreadAction->toolTip(), c.deleteTip);
        }
        if (translator) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
    }
}

} // namespace
