/*
 * Pins down the string rules behind reading a thread page: splitting the list of page ids, cutting
 * the title and the starter out of their lines, and forming a page's address. The functions are
 * called directly on short strings, with no page parsed. One test also holds starterOf and
 * AuthorName::fromHeader to the same answer, since the starter's posts are found by comparing the
 * two.
 */
#include "TestStrings.h"
#include "forum/ClassicLayout.h"
#include "forum/AuthorName.h"

#include <gtest/gtest.h>

TEST(ClassicLayoutRules, PageListKeepsEmptyPieces)
{
    // The comma at the end yields a fourth, empty piece, which splitPageIds leaves in. A null
    // string yields no pieces at all.
    EXPECT_EQ(ClassicLayout::splitPageIds(QStringLiteral("101,102,103,")),
              strings({"101", "102", "103", ""}));
    EXPECT_EQ(ClassicLayout::splitPageIds(QStringLiteral("101")), strings({"101"}));
    EXPECT_TRUE(ClassicLayout::splitPageIds(QString()).isEmpty());
}

TEST(ClassicLayoutRules, TitleIsTheTextAfterTheBoardMark)
{
    EXPECT_EQ(ClassicLayout::titleOf(QStringLiteral("『天涯杂谈』  Some title ")), QStringLiteral("Some title"));
    EXPECT_EQ(ClassicLayout::titleOf(QStringLiteral("  Whole title ")), QStringLiteral("Whole title"));
}

TEST(ClassicLayoutRules, StarterIsBetweenColonAndFa)
{
    // The name runs from the first colon, or from the start of a line without one, to the date
    // label, or else to a 发.
    EXPECT_EQ(ClassicLayout::starterOf(QStringLiteral("作者：网友甲 发表日期：2011-05-01")),
              QStringLiteral("网友甲"));
    EXPECT_EQ(ClassicLayout::starterOf(QStringLiteral("网友乙 发表日期")), QStringLiteral("网友乙"));
    // A 发 inside the name does not cut it short.
    EXPECT_EQ(ClassicLayout::starterOf(QStringLiteral("作者：头发长  发表日期：2011")), QStringLiteral("头发长"));
    EXPECT_EQ(ClassicLayout::starterOf(QStringLiteral("作者：网友丙 发")), QStringLiteral("网友丙"));
    // In the first string 发 stands before the colon and in the second there is none, so the name
    // has no end.
    for (const QString& bad : {QStringLiteral("发表日期：作者：网友甲"), QStringLiteral("作者：网友甲")})
        EXPECT_EQ(ClassicLayout::starterOf(bad), std::nullopt) << bad.toStdString();
}

TEST(ClassicLayoutRules, StarterIsTheAuthorOfTheStartersPosts)
{
    // The forum separates the name from its date label with an ideographic
    // space, on the first page's starter line and in every reply header; the
    // stored starter must equal the author the views derive from the headers.
    const struct
    {
        const char* starterLine;
        const char* replyHeader;
    } cases[] = {
        {"作者：楼主甲\u3000发表日期：2011-02-01 10:00:00\u3000访问：120\u3000回复：3",
         "作者：楼主甲\u3000回复日期：2011-02-02 01:07:14"},
        {"作者：\u00A0楼主甲 \u3000发表日期：2011", "作者：楼主甲\r\n回复日期：2011"},
        {"\r\n作者：楼主 甲\t发表日期：2011", " 作者：楼主 甲 回复日期：2011"},
    };
    for (const auto& c : cases) {
        const QString starter =
            ClassicLayout::starterOf(QString::fromUtf8(c.starterLine)).value_or(QString());
        EXPECT_EQ(starter, AuthorName::fromHeader(QString::fromUtf8(c.replyHeader)).value_or(QString()))
            << c.starterLine;
        // Both readings fall back to an empty string, so two failures would compare equal above.
        EXPECT_FALSE(starter.isEmpty());
    }
}

TEST(ClassicLayoutRules, PageAddressReplacesTheFileName)
{
    EXPECT_EQ(ClassicLayout().pageAddress(
                  QStringLiteral("http://www.tianya.cn/publicforum/content/free/1/102.shtml"),
                  QStringLiteral("101")),
              QStringLiteral("http://www.tianya.cn/publicforum/content/free/1/101.shtml"));
    // With no slash the whole address is the file name, and the ending is .shtml whatever it was
    // before.
    EXPECT_EQ(ClassicLayout().pageAddress(QStringLiteral("www.x"), QStringLiteral("7")), QStringLiteral("7.shtml"));
}
