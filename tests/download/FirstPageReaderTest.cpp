/*
 * Checks the text rules by which a thread's first page is read, with no network and no library:
 * splitting the page list, cutting the title and the starter out of their lines, and deriving one
 * page's address from another's. The functions are called on plain text without an object, so the
 * tests share no state.
 */
#include "TestStrings.h"
#include "download/DownloadRun.h"
#include "download/FirstPageReader.h"
#include "store/Fault.h"

#include <gtest/gtest.h>

TEST(FirstPageReader, PageListKeepsEmptyPieces)
{
    // The trailing comma yields a fourth, empty piece, which code that works with indexes into the
    // list has to expect.
    EXPECT_EQ(FirstPageReader::splitPageIds(QStringLiteral("101,102,103,")),
              strings({"101", "102", "103", ""}));
    EXPECT_EQ(FirstPageReader::splitPageIds(QStringLiteral("101")), strings({"101"}));
    EXPECT_TRUE(FirstPageReader::splitPageIds(QString()).isEmpty());
}

TEST(FirstPageReader, TitleIsTheTextAfterTheBoardMark)
{
    EXPECT_EQ(FirstPageReader::titleOf(QStringLiteral("『天涯杂谈』  Some title ")), QStringLiteral("Some title"));
    EXPECT_EQ(FirstPageReader::titleOf(QStringLiteral("  Whole title ")), QStringLiteral("Whole title"));
}

TEST(FirstPageReader, StarterIsBetweenColonAndFa)
{
    EXPECT_EQ(FirstPageReader::starterOf(QStringLiteral("作者：网友甲 发表日期：2011-05-01")),
              QStringLiteral("网友甲"));
    EXPECT_EQ(FirstPageReader::starterOf(QStringLiteral("网友乙 发表日期")), QStringLiteral("网友乙"));
    // A 发 inside the name does not cut it short.
    EXPECT_EQ(FirstPageReader::starterOf(QStringLiteral("作者：头发长  发表日期：2011")), QStringLiteral("头发长"));
    EXPECT_EQ(FirstPageReader::starterOf(QStringLiteral("作者：网友丙 发")), QStringLiteral("网友丙"));
    // The first text has 发 in front of its first colon and the second has none at all; both throw
    // a Fault with code 5.
    for (const QString& bad : {QStringLiteral("发表日期：作者：网友甲"), QStringLiteral("作者：网友甲")}) {
        try {
            FirstPageReader::starterOf(bad);
            ADD_FAILURE() << "no failure for " << bad.toStdString();
        } catch (const Fault& fault) {
            EXPECT_EQ(fault.code(), 5);
        }
    }
}

TEST(DownloadRunRules, PageAddressReplacesTheFileName)
{
    EXPECT_EQ(DownloadRun::PageAddress(QStringLiteral("http://www.tianya.cn/publicforum/content/free/1/102.shtml"),
                                       QStringLiteral("101")),
              QStringLiteral("http://www.tianya.cn/publicforum/content/free/1/101.shtml"));
    // Without a slash the whole text counts as the file name.
    EXPECT_EQ(DownloadRun::PageAddress(QStringLiteral("www.x"), QStringLiteral("7")), QStringLiteral("7.shtml"));
}
