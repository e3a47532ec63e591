// Pages of the forum's mobile site read into the value the download stores,
// and the same posts read from the desktop site and the mobile one.
#include "forum/MobileLayout.h"
#include "fixture/LaterForumFixture.h"
#include "forum/LaterLayout.h"
#include "forum/PageDecoder.h"
#include "forum/PostPageAddress.h"
#include "html/HtmlDocument.h"

#include <gtest/gtest.h>

#include <QMap>

#include <functional>

namespace {

using LaterForumFixture::headerOf;

// Takes the same path for either site: the bytes are decoded to text, the text is parsed into a
// document, and the given layout reads that document together with the page's address. The content
// type names no charset, so the decoder has to settle it from the bytes.
ThreadPage parseWith(const PageLayout& layout, const QByteArray& bytes, const QString& url)
{
    const HtmlParse parsed = HtmlDocument::parse(PageDecoder::decode(bytes, "text/html"));
    EXPECT_TRUE(parsed.document) << parsed.refusal.toStdString();
    // EXPECT only records the failure and goes on, and the fatal ASSERT forms cannot be used in a
    // function that returns a value, so this return keeps a missing document from being
    // dereferenced below.
    if (!parsed.document)
        return {};
    return layout.parse(*parsed.document, url);
}

ThreadPage parseMobile(const LaterThread& thread, int page)
{
    return parseWith(MobileLayout(), LaterForumFixture::renderMobilePage(thread, page),
                     thread.mobileAddress(page));
}

// Writes one line per fixture post, with header, author, floor and body, in the very form
// postsRead uses for parsed posts, so a single string comparison covers them all. The flag is
// handed on to headerOf, which leaves the counts out of the header when it is false.
std::string postsWritten(const LaterThread& thread, const QList<LaterPost>& posts,
                         bool counts = true)
{
    QStringList written;
    for (const LaterPost& post : posts)
        written.append(QStringLiteral("%1|%2|%3|%4")
                           .arg(headerOf(thread, post, counts), post.author,
                                QString::number(post.floor), post.body));
    return written.join(QLatin1Char('\n')).toStdString();
}

// Leaves out the first posts up to the given index, for a test that has spoilt one of them on
// purpose. A missing author or floor is printed as a marker and so shows up as a mismatch; floor 0
// is a present value and prints as 0.
std::string postsRead(const ThreadPage& page, int from = 0)
{
    QStringList read;
    for (const ThreadPost& post : page.posts.mid(from))
        read.append(QStringLiteral("%1|%2|%3|%4")
                        .arg(post.header, post.author.value_or(QStringLiteral("<none>")),
                             post.floor ? QString::number(*post.floor) : QStringLiteral("<none>"),
                             post.bodyHtml));
    return read.join(QLatin1Char('\n')).toStdString();
}

LaterThread mobileThread()
{
    // Two desktop pages of 25 posts make 50 posts; at 20 to a mobile page they fall into three
    // pages of 20, 20 and 10. Tests below depend on these numbers.
    LaterThread thread = LaterThread::make(QStringLiteral("手机上看的帖子"), 2, 25, 21);
    thread.mobilePostsPerPage = 20;
    // The comment hangs on the fifth post, which both sites show on their first page, so a layout
    // that took it for a post would give one too many there.
    thread.pages[0][4].comments = {{QStringLiteral("评论者"), QStringLiteral("2014-03-22 09:00:00"),
                                    QStringLiteral("评论不是帖子")}};
    return thread;
}

TEST(MobileLayout, EveryPageGivesItsPostsTitleStarterAndPages)
{
    const LaterThread thread = mobileThread();
    ASSERT_EQ(thread.mobilePageCount(), 3);
    for (int p = 1; p <= 3; ++p) {
        SCOPED_TRACE(p);
        const ThreadPage page = parseMobile(thread, p);
        EXPECT_TRUE(page.isThread);
        EXPECT_EQ(page.refusal, QString());
        EXPECT_EQ(page.title, thread.title);
        EXPECT_EQ(page.starter, thread.starter());
        // The key is dereferenced on the next line, so its absence has to end the test here.
        ASSERT_TRUE(page.key);
        EXPECT_EQ(page.key->text(), thread.board + QLatin1Char('-') + thread.id);
        // Each page must list the ids of the whole thread, not just its own or those after it.
        EXPECT_EQ(page.pageIds, QStringList({thread.mobilePageId(1), thread.mobilePageId(2),
                                             thread.mobilePageId(3)}));
        // The advertisement outside the posts and the comments under a
        // post are no posts.
        EXPECT_EQ(postsRead(page), postsWritten(thread, thread.mobilePage(p)));
    }
}

TEST(MobileLayout, TimesWrittenAsTextOrCountsOfSecondsReadTheSame)
{
    for (const auto form : {LaterThread::MobileTime::Text, LaterThread::MobileTime::EpochSeconds,
                            LaterThread::MobileTime::EpochMilliseconds}) {
        SCOPED_TRACE(int(form));
        LaterThread thread = mobileThread();
        thread.mobileTime = form;
        if (form != LaterThread::MobileTime::Text) {
            // Makes sure the fixture really replaced the written time; otherwise the comparison
            // below would pass without any conversion being done.
            ASSERT_FALSE(
                LaterForumFixture::mobilePageHtml(thread, 1).contains(thread.openingTime()));
        }
        EXPECT_EQ(postsRead(parseMobile(thread, 1)), postsWritten(thread, thread.mobilePage(1)));
    }
}

// Counts are shifted eight hours from UTC: 1394064000 is midnight UTC on 2014-03-06 and so reads
// 08:00:00, and the same moment in milliseconds loses its last 123. The nine digits of 946656000
// are still seconds, while twelve digits are milliseconds. Text in another form, a short number
// and one too large for 64 bits come back unchanged.
TEST(MobileLayout, ATimeBecomesTheHeadersFormInBeijingTime)
{
    const struct
    {
        const char* value;
        const char* time;
    } cases[] = {
        {"2014-03-06 08:00:00", "2014-03-06 08:00:00"},
        {" 2014-03-06 08:00:00 ", "2014-03-06 08:00:00"},
        {"1394064000", "2014-03-06 08:00:00"},
        {"1394064000123", "2014-03-06 08:00:00"},
        {"946656000", "2000-01-01 00:00:00"},
        {"946656000000", "2000-01-01 00:00:00"},
        {"1688140799", "2023-06-30 23:59:59"},
        {"2014/03/06 08:00", "2014/03/06 08:00"}, // another form, as written
        {"12345", "12345"},
        {"", ""},
        {"99999999999999999999", "99999999999999999999"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MobileLayout::timeOf(QString::fromUtf8(c.value)), QString::fromUtf8(c.time))
            << c.value;
}

TEST(MobileLayout, TheOpeningPostCarriesTheCountsOnlyWhereThePageShowsThem)
{
    LaterThread thread = mobileThread();
    thread.mobileCounts = false;
    const ThreadPage page = parseMobile(thread, 1);
    ASSERT_FALSE(page.posts.isEmpty());
    // Without counts the header ends after the time, and the author must still be read from it or
    // beside it, as the next check shows.
    EXPECT_EQ(page.posts.first().header,
              QStringLiteral("作者：%1　发表日期：%2").arg(thread.starter(), thread.openingTime()));
    EXPECT_EQ(page.posts.first().author, thread.starter());
    EXPECT_EQ(postsRead(page), postsWritten(thread, thread.mobilePage(1), false));
}

TEST(MobileLayout, ALaterPageNamesTheStarterByTheStartersItems)
{
    const LaterThread thread = mobileThread();
    const ThreadPage page = parseMobile(thread, 2);
    // Guards the premise: page 2 starts with the 21st post, so the starter cannot simply be taken
    // from an opening post at floor 0.
    ASSERT_NE(page.posts.first().floor, 0);
    EXPECT_EQ(page.starter, thread.starter());
}

TEST(MobileLayout, ThePageCountComesFromThePagersBox)
{
    const struct
    {
        const char* name;
        std::function<void(LaterThread&)> change;
        // The number of page ids expected. It is 0 for a refused count, so a refusal must not come
        // with a partial list.
        int count;
        bool refused;
    } cases[] = {
        {"three pages", [](LaterThread&) {}, 3, false},
        {"one page", [](LaterThread& t) { t.mobilePostsPerPage = 100; }, 1, false},
        {"the largest a thread may have",
         [](LaterThread& t) { t.claimedPageCount = PostPageAddress::kMaximumPages; },
         PostPageAddress::kMaximumPages, false},
        {"absurdly many",
         [](LaterThread& t) { t.claimedPageCount = qint64(PostPageAddress::kMaximumPages) + 1; }, 0,
         true},
        {"beyond any number", [](LaterThread& t) { t.claimedPageCount = 999999999999999999; }, 0,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LaterThread thread = mobileThread();
        // Each case starts from a fresh thread, so one change cannot leak into the next. The limit
        // itself is accepted and one more is refused; the sum is made in qint64, and the last case
        // is a number that fits there but not in 32 bits.
        c.change(thread);
        const ThreadPage page = parseMobile(thread, 1);
        EXPECT_EQ(page.pageIds.size(), c.count);
        EXPECT_EQ(!page.refusal.isEmpty(), c.refused) << page.refusal.toStdString();
    }
    // A page without the box is a thread of one page.
    QString html = LaterForumFixture::mobilePageHtml(mobileThread(), 1);
    // Renaming the attribute hides the page count while the rest of the markup stays in place, so
    // the only page left to name is the first.
    html.replace(QStringLiteral("placeholder="), QStringLiteral("data-placeholder="));
    const LaterThread thread = mobileThread();
    EXPECT_EQ(parseWith(MobileLayout(), html.toUtf8(), thread.mobileAddress(1)).pageIds,
              QStringList{thread.mobilePageId(1)});
}

TEST(MobileLayout, PagesThatAreNoThreadSayWhy)
{
    const LaterThread listed = mobileThread();
    // The address is that of a real mobile page in all three cases, so the layout must tell from
    // the content that there is no thread. Empty bytes must still parse into a document, or
    // parseWith would record a failure.
    const QString url = listed.mobileAddress(1);
    const QByteArray desktop = LaterForumFixture::renderPage(listed, 1);
    for (const QByteArray& bytes :
         {LaterForumFixture::renderBoardList(QStringLiteral("free"), QStringLiteral("天涯杂谈"),
                                             {listed}),
          desktop, QByteArray()}) {
        const ThreadPage page = parseWith(MobileLayout(), bytes, url);
        EXPECT_FALSE(page.isThread);
        EXPECT_TRUE(page.posts.isEmpty());
    }
}

// Each post is read from its own stretch of the markup, as on the desktop
// site; a pager written in a body neither ends the posts nor counts.
TEST(MobileLayout, ABodyLeavingMarkupOpenKeepsTheNextPosts)
{
    for (const char* body :
         {"<table><tr><td>开着的表格", "<!-- 开着的注释", "<textarea>开着",
          "</div></div></div></div>多关的",
          "<div class=\"u-pager\"><input class=\"txt\" placeholder=\"1/9999\"></div>"}) {
        SCOPED_TRACE(body);
        LaterThread thread = mobileThread();
        // Spoils the third post only. The comparison below starts at index 3, because the posts
        // after it are what must survive.
        thread.pages[0][2].body = QString::fromUtf8(body);
        const ThreadPage page = parseMobile(thread, 1);
        ASSERT_EQ(page.posts.size(), 20);
        EXPECT_EQ(postsRead(page, 3), postsWritten(thread, thread.mobilePage(1).mid(3)));
        // The thread has three pages, so the 1/9999 written in a body must not be taken for the
        // pager's count.
        EXPECT_EQ(page.pageIds.size(), 3);
    }
}

// A thread read once through the desktop site and once through the mobile
// one stays one thread: the same post gets the same header and floor,
// however the two sites split the posts into pages.
TEST(MobileLayout, ThePostsOfBothSitesGetTheSameHeadersAndFloors)
{
    for (const auto form :
         {LaterThread::MobileTime::Text, LaterThread::MobileTime::EpochMilliseconds}) {
        LaterThread thread = mobileThread();
        thread.mobileTime = form;
        thread.hostEncoded = false;
        thread.withUserName = false;
        // The ampersand, quotes and percent sign are characters that escaping can change, so both
        // layouts must bring them back to the same name in the header.
        thread.pages[0][5].author = QStringLiteral("Tom & \"Jerry\" 50%");
        // This is the 29th post, fourth on the second desktop page but ninth on the second mobile
        // page. A floor worked out from the position could not give 60 on either site.
        thread.pages[1][3].floor = 60; // a floor after deleted ones
        // Keyed by floor, so the two sites can be compared although one spreads the posts over two
        // pages and the other over three. A post without a floor goes under -1.
        QMap<int, QString> desktop;
        QMap<int, QString> mobile;
        for (int p = 1; p <= thread.pageCount(); ++p)
            for (const ThreadPost& post :
                 parseWith(LaterLayout(), LaterForumFixture::renderPage(thread, p),
                           thread.address(p))
                     .posts)
                desktop.insert(post.floor.value_or(-1), post.header);
        for (int p = 1; p <= thread.mobilePageCount(); ++p)
            for (const ThreadPost& post : parseMobile(thread, p).posts)
                mobile.insert(post.floor.value_or(-1), post.header);
        // Inserting an existing key replaces its value, so two posts with the same floor would
        // leave fewer than 50 entries. Together with the check for -1 this shows that every post
        // had a floor of its own.
        EXPECT_EQ(desktop.size(), 50);
        EXPECT_FALSE(desktop.contains(-1));
        EXPECT_EQ(desktop, mobile);
    }
}

} // namespace
