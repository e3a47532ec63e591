// The choice of a thread's page layout by its address, and the chosen
// layout reading the forum's pages as a download does.
#include "forum/PageLayouts.h"
#include "TestStrings.h"
#include "fixture/ForumFixture.h"
#include "fixture/LaterForumFixture.h"
#include "forum/ClassicLayout.h"
#include "forum/LaterLayout.h"
#include "forum/MobileLayout.h"
#include "forum/PageDecoder.h"
#include "html/HtmlDocument.h"

#include <gtest/gtest.h>

#include <functional>

// The last address has no scheme and must still be recognised.
TEST(PageLayouts, AnOldLayoutAddressChoosesTheClassicLayout)
{
    for (const char* address : {"http://www.tianya.cn/publicforum/content/free/1/2345.shtml",
                                "http://www.tianya.cn/publicforum/content/worldlook/1/223829.shtml",
                                "http://www.tianya.cn/techforum/content/16/1/627945.shtml",
                                "www.tianya.cn/publicforum/content/free/1/2345.shtml"}) {
        const PageLayout* layout = PageLayouts::forAddress(QString::fromUtf8(address));
        // A dynamic_cast of a null pointer gives null, so an address for which no layout was found
        // fails here too, not just one given to the wrong layout.
        EXPECT_NE(dynamic_cast<const ClassicLayout*>(layout), nullptr) << address;
    }
}

// The address with WWW in capitals has a path the classic layout would accept, so the host is
// compared with regard to case. An empty address must give null as well.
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
    // Pages of this fixture are counted from 0, unlike those of LaterThread, which start at 1. The
    // layout is chosen once, from the first page's address, and then reads every page.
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
        // Both pages must name both ids, in thread order, since the next line picks the id by page
        // index.
        EXPECT_EQ(page.pageIds, strings({"101", "102"}));
        // Takes the first page's address and swaps in another page's id: 102 must give exactly the
        // address of the second page. The line after goes the other way, from address to id.
        EXPECT_EQ(layout->pageAddress(thread.address(0), page.pageIds.at(p)), thread.address(p));
        EXPECT_EQ(layout->pageIdOf(thread.address(p)), thread.pageIds.at(p));
    }
}

// Pairs each address with the layout expected. The path decides between the layouts: a post
// address on the www host is still later, and an m before the post name makes it mobile. A query,
// a fragment or an archive address in front changes nothing. A post address without its page
// number, such as post-free-1.shtml, gets no layout.
TEST(PageLayouts, TheLaterSitesAddressesChooseTheirOwnLayouts)
{
    const struct
    {
        const char* address;
        const char* layout;
    } cases[] = {
        {"http://bbs.tianya.cn/post-free-1-1.shtml", "later"},
        {"https://bbs.tianya.cn/post-worldlook-223829-3.shtml", "later"},
        {"http://bbs.tianya.cn/post-16-627945-1.shtml?from=share#12", "later"},
        {"http://web.archive.org/web/2015id_/http://bbs.tianya.cn/post-free-1-1.shtml", "later"},
        // A later address on a host the classic layout would take.
        {"http://www.tianya.cn/post-free-1-1.shtml", "later"},
        {"http://web.archive.org/web/2015id_/http://www.tianya.cn/post-free-1-1.shtml", "later"},
        {"http://bbs.tianya.cn/m/post-free-1-1.shtml", "mobile"},
        {"https://bbs.tianya.cn/m/post-free-1-2.shtml?x=1", "mobile"},
        {"http://web.archive.org/web/2015id_/http://bbs.tianya.cn/m/post-free-1-1.shtml", "mobile"},
        {"http://www.tianya.cn/publicforum/content/free/1/2345.shtml", "classic"},
        {"http://web.archive.org/web/2011/http://www.tianya.cn/publicforum/content/free/1/"
         "2345.shtml",
         "classic"},
        {"http://bbs.tianya.cn/list-free-1.shtml", "none"},
        {"http://bbs.tianya.cn/post-free-1.shtml", "none"},
    };
    for (const auto& c : cases) {
        const PageLayout* layout = PageLayouts::forAddress(QString::fromUtf8(c.address));
        // The first cast that succeeds gives the name. A null layout fails all three and ends as
        // none, while a layout of some further type would show as other instead of passing for a
        // missing one.
        const char* name = dynamic_cast<const MobileLayout*>(layout)    ? "mobile"
                           : dynamic_cast<const LaterLayout*>(layout)   ? "later"
                           : dynamic_cast<const ClassicLayout*>(layout) ? "classic"
                           : layout                                     ? "other"
                                                                        : "none";
        // Compares the characters; EXPECT_EQ would compare the two pointers.
        EXPECT_STREQ(name, c.layout) << c.address;
    }
}

TEST(PageLayouts, TheChosenLaterLayoutsReadTheirThreadsPagesAndNameThem)
{
    // Two desktop pages of 30 posts make the 60 posts that both sites must add up to at the end.
    const LaterThread thread = LaterThread::make(QStringLiteral("两种页面的帖子"), 2, 30, 31);
    const struct
    {
        const char* name;
        int pages;
        // Both sites go through one loop, so whatever differs between them is held as functions of
        // the page number, counted from 1. They capture the thread by reference, which is sound
        // because it outlives the table.
        std::function<QString(int)> address;
        std::function<QByteArray(int)> bytes;
        std::function<QString(int)> pageId;
    } sites[] = {
        {"desktop", thread.pageCount(), [&](int p) { return thread.address(p); },
         [&](int p) { return LaterForumFixture::renderPage(thread, p); },
         [&](int p) { return thread.pageId(p); }},
        {"mobile", thread.mobilePageCount(), [&](int p) { return thread.mobileAddress(p); },
         [&](int p) { return LaterForumFixture::renderMobilePage(thread, p); },
         [&](int p) { return thread.mobilePageId(p); }},
    };
    for (const auto& site : sites) {
        SCOPED_TRACE(site.name);
        const PageLayout* layout = PageLayouts::forAddress(site.address(1));
        ASSERT_NE(layout, nullptr);
        // Built from the fixture before any page is read, so that every page can be held against
        // the full list.
        QStringList ids;
        for (int p = 1; p <= site.pages; ++p)
            ids.append(site.pageId(p));
        // Summed over the pages, because the two sites may split the posts differently while the
        // total has to agree.
        int posts = 0;
        for (int p = 1; p <= site.pages; ++p) {
            SCOPED_TRACE(p);
            const QString text = PageDecoder::decode(site.bytes(p), "text/html");
            const HtmlParse parsed = HtmlDocument::parse(text);
            ASSERT_TRUE(parsed.document) << parsed.refusal.toStdString();
            const ThreadPage page = layout->parse(*parsed.document, site.address(p));
            EXPECT_EQ(page.title, thread.title);
            EXPECT_EQ(page.refusal, QString());
            EXPECT_EQ(page.pageIds, ids);
            // The list counts from 0 and the pages from 1, hence p - 1. Starting from the first
            // page's address, the id read from the markup must lead to the address the fixture
            // gives that page, as a download moving from page to page needs.
            EXPECT_EQ(layout->pageAddress(site.address(1), page.pageIds.at(p - 1)),
                      site.address(p));
            EXPECT_EQ(layout->pageIdOf(site.address(p)), site.pageId(p));
            // Page 1 is also checked against itself, so a thread's own address must count as one
            // of its pages.
            EXPECT_TRUE(layout->isPageOfThread(site.address(p), site.address(1)));
            posts += int(page.posts.size());
        }
        EXPECT_EQ(posts, 60);
    }
}
