// The choice of a thread's page layout by its address, and the chosen
// layout reading the forum's pages as a download does.
#include "TestStrings.h"
#include "fixture/ForumFixture.h"
#include "forum/ClassicLayout.h"
#include "forum/PageDecoder.h"
#include "forum/PageLayouts.h"
#include "html/HtmlDocument.h"

#include <gtest/gtest.h>

TEST(PageLayouts, AnOldLayoutAddressChoosesTheClassicLayout)
{
    for (const char* address : {"http://www.tianya.cn/publicforum/content/free/1/2345.shtml",
                                "http://www.tianya.cn/publicforum/content/worldlook/1/223829.shtml",
                                "http://www.tianya.cn/techforum/content/16/1/627945.shtml",
                                "www.tianya.cn/publicforum/content/free/1/2345.shtml"}) {
        const PageLayout* layout = PageLayouts::forAddress(QString::fromUtf8(address));
        EXPECT_NE(dynamic_cast<const ClassicLayout*>(layout), nullptr) << address;
    }
}

TEST(PageLayouts, AnAddressNoLayoutReadsChoosesNone)
{
    for (const char* address : {"", "http://tianya.cn/1.shtml", "http://example.com/thread.html",
                                "http://WWW.tianya.cn/publicforum/content/free/1/1.shtml",
                                "file:///home/me/thread.shtml"})
        EXPECT_EQ(PageLayouts::forAddress(QString::fromUtf8(address)), nullptr) << address;
}

TEST(PageLayouts, TheChosenLayoutReadsTheThreadsPagesAndNamesThem)
{
    const FixtureThread thread = FixtureThread::make(
        QStringLiteral("一个两页的帖子"), {QStringLiteral("101"), QStringLiteral("102")}, 3, 7);
    const PageLayout* layout = PageLayouts::forAddress(thread.address(0));
    ASSERT_NE(layout, nullptr);
    for (int p = 0; p < 2; ++p) {
        SCOPED_TRACE(p);
        const QString text = PageDecoder::decode(ForumFixture::renderPage(thread, p), "text/html");
        const HtmlParse parsed = HtmlDocument::parse(text);
        ASSERT_TRUE(parsed.document) << parsed.refusal.toStdString();
        const ThreadPage page = layout->parse(*parsed.document, thread.address(p));
        EXPECT_EQ(page.title, thread.title);
        EXPECT_EQ(page.posts.size(), 3);
        EXPECT_EQ(page.refusal, QString());
        EXPECT_EQ(page.pageIds, strings({"101", "102"}));
        EXPECT_EQ(layout->pageAddress(thread.address(0), page.pageIds.at(p)), thread.address(p));
        EXPECT_EQ(layout->pageIdOf(thread.address(p)), thread.pageIds.at(p));
    }
}
