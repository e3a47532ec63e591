// Pages of the forum's later desktop site, written as the forum wrote them
// and sent as UTF-8, read through the program's decoder and parser into the
// value the download stores.
#include "forum/LaterLayout.h"
#include "TestStrings.h"
#include "fixture/LaterForumFixture.h"
#include "forum/PageDecoder.h"
#include "forum/PostPageAddress.h"
#include "html/HtmlDocument.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using LaterForumFixture::headerOf;

// Runs bytes through decoder, parser and layout in turn. The content type passed names no charset,
// so the decoder gets no hint from it. A refused parse is recorded as a failure and gives an empty
// page, which lets the calling test go on to its own checks without touching a missing document.
ThreadPage parseBytes(const QByteArray& bytes, const QString& url)
{
    const HtmlParse parsed = HtmlDocument::parse(PageDecoder::decode(bytes, "text/html"));
    // EXPECT is used since an ASSERT macro returns without a value and cannot stand in a function
    // that returns one. The check that follows does the leaving.
    EXPECT_TRUE(parsed.document) << parsed.refusal.toStdString();
    if (!parsed.document)
        return {};
    return LaterLayout().parse(*parsed.document, url);
}

// Pages count from 1. The page is read at its own address, so the thread named by the address and
// the one named by the markup agree.
ThreadPage parsePage(const LaterThread& thread, int page)
{
    return parseBytes(LaterForumFixture::renderPage(thread, page), thread.address(page));
}

// A page's posts as the fixture wrote them and as they were read, in the
// form that is compared: header, author, floor and body.
std::string postsWritten(const LaterThread& thread, int page, int from = 0)
{
    QStringList posts;
    // The list of pages counts from 0, hence page - 1. A test that spoils an early post passes
    // from to compare only the posts after it.
    for (const LaterPost& post : thread.pages.at(page - 1).mid(from))
        posts.append(QStringLiteral("%1|%2|%3|%4")
                         .arg(headerOf(thread, post), post.author)
                         .arg(post.floor)
                         .arg(post.body));
    return posts.join(QLatin1Char('\n')).toStdString();
}

std::string postsRead(const ThreadPage& page, int from = 0)
{
    QStringList posts;
    // All four texts go into a single arg call, which fills the markers in one pass. A percent
    // sign followed by a digit in a name or body is then not taken for a marker.
    for (const ThreadPost& post : page.posts.mid(from))
        posts.append(QStringLiteral("%1|%2|%3|%4")
                         .arg(post.header, post.author.value_or(QStringLiteral("<none>")),
                              post.floor ? QString::number(*post.floor) : QStringLiteral("<none>"),
                              post.bodyHtml));
    return posts.join(QLatin1Char('\n')).toStdString();
}

// Headers and floors alone, where a hostile body comes back serialised
// otherwise than it was written.
std::string headersWritten(const LaterThread& thread, int page)
{
    QStringList posts;
    // Bodies are left out, but order and number of posts still count, because the lines are joined
    // in the order of the page.
    for (const LaterPost& post : thread.pages.at(page - 1))
        posts.append(headerOf(thread, post) + QLatin1Char('|') + QString::number(post.floor));
    return posts.join(QLatin1Char('\n')).toStdString();
}

// The counterpart of headersWritten. A missing floor becomes -1, which cannot be confused with the
// opening post's floor 0.
std::string headersRead(const ThreadPage& page)
{
    QStringList posts;
    for (const ThreadPost& post : page.posts)
        posts.append(post.header + QLatin1Char('|') + QString::number(post.floor.value_or(-1)));
    return posts.join(QLatin1Char('\n')).toStdString();
}

// The list a page of this thread should report: the ids of pages 1 to count, in rising order.
QStringList pageIds(const LaterThread& thread, int count)
{
    QStringList ids;
    for (int page = 1; page <= count; ++page)
        ids.append(thread.pageId(page));
    return ids;
}

// A thread of three pages with five posts each. Comments stand under one reply of page 1 and one
// of page 2, and page 3 is given none, so pages with and without them are both read.
LaterThread threadWithComments()
{
    LaterThread thread = LaterThread::make(QStringLiteral("三页的帖子"), 3, 5, 11);
    // Index 1 is the first reply, after the opening post. The second comment's text imitates a
    // post's header with author and reply date, which would yield an extra post if the parser went
    // by such text.
    thread.pages[0][1].comments = {
        {QStringLiteral("评论者甲"), QStringLiteral("2014-03-12 09:00:00"), QStringLiteral("沙发")},
        {QStringLiteral("评论者乙"), QStringLiteral("2014-03-12 09:01:00"),
         QStringLiteral("作者：假的　回复日期：2014-01-01 00:00:00")}};
    thread.pages[1][3].comments = {
        {QStringLiteral("评论者丙"), QStringLiteral("2014-03-12 10:00:00"), QStringLiteral("顶")}};
    return thread;
}

// Each page is parsed alone and must give the thread's facts in full: title, starter, key and the
// ids of all three pages, whichever page was fetched.
TEST(LaterLayout, EveryPageOfAThreadGivesItsPostsTitleStarterAndPages)
{
    const LaterThread thread = threadWithComments();
    for (int p = 1; p <= thread.pageCount(); ++p) {
        SCOPED_TRACE(p);
        const ThreadPage page = parsePage(thread, p);
        EXPECT_TRUE(page.isThread);
        EXPECT_EQ(page.refusal, QString());
        EXPECT_EQ(page.title, thread.title);
        EXPECT_EQ(page.starter, thread.starter());
        EXPECT_TRUE(page.starterLine.contains(thread.starter())) << page.starterLine.toStdString();
        // The key is optional, so it is checked before it is dereferenced.
        ASSERT_TRUE(page.key);
        EXPECT_EQ(page.key->text(), thread.board + QLatin1Char('-') + thread.id);
        EXPECT_EQ(page.pageIds, pageIds(thread, 3));
        // Comments under replies and the advertisements around the posts
        // are no posts; the opening post leads page 1 only.
        EXPECT_EQ(postsRead(page), postsWritten(thread, p));
    }
}

// The expected headers are spelled out here and not taken from headerOf, which fixes the wording
// and the full-width spaces that other tests only compare against the fixture. The opening post
// has a publishing date, the two counts and floor 0. A reply has a reply date and no counts.
TEST(LaterLayout, TheOpeningPostsHeaderIsTheStartersLineWithTheCounts)
{
    LaterThread thread = LaterThread::make(QStringLiteral("标题"), 1, 2, 3);
    // The thread holds a single reply but claims 67, so the count in the header must come from the
    // page and not from the posts that were read.
    thread.clicks = 12345;
    thread.replies = 67;
    const ThreadPage page = parsePage(thread, 1);
    ASSERT_EQ(page.posts.size(), 2);
    EXPECT_EQ(page.posts.at(0).header,
              QStringLiteral("作者：%1　发表日期：%2　访问：12345　回复：67")
                  .arg(thread.starter(), thread.openingTime()));
    EXPECT_EQ(page.posts.at(0).author, thread.starter());
    EXPECT_EQ(page.posts.at(0).floor, 0);
    EXPECT_EQ(page.posts.at(1).header,
              QStringLiteral("作者：%1　回复日期：%2")
                  .arg(thread.pages[0][1].author, thread.pages[0][1].time));
}

// The ways the forum wrote a reply's author, time and floor over the years:
// each gives the same posts.
TEST(LaterLayout, RepliesReadTheSameHoweverThePageNamesTheirParts)
{
    // Each case changes the thread before it is rendered, and the expectation is built from the
    // same changed thread. Where only the markup changes, the expected posts stay the same. Where
    // floors change, the new numbers are expected.
    const struct
    {
        const char* name;
        std::function<void(LaterThread&)> change;
    } cases[] = {
        {"encoded _host and js_username", [](LaterThread&) {}},
        {"encoded _host alone", [](LaterThread& t) { t.withUserName = false; }},
        {"plain _host alone",
         [](LaterThread& t) {
             // With js_username gone the name has to come from _host, here written without percent
             // escapes.
             t.withUserName = false;
             t.hostEncoded = false;
         }},
        {"only the header's link",
         [](LaterThread& t) {
             // With both attributes gone, only the link in the reply's header still names the
             // author.
             t.withUserName = false;
             t.withHostAttribute = false;
         }},
        {"the time only in the header", [](LaterThread& t) { t.withResTime = false; }},
        {"the floor only in N楼", [](LaterThread& t) { t.withFloorIds = false; }},
        {"floors that skip deleted replies",
         [](LaterThread& t) {
             // Floors 1, 2 and 3 become 4, 7 and 10, so a floor found by counting the posts would
             // be wrong. The opening post has floor 0 and is left alone.
             for (int p = 0; p < t.pageCount(); ++p)
                 for (int i = 0; i < t.pages[p].size(); ++i)
                     if (t.pages[p][i].floor > 0)
                         t.pages[p][i].floor = t.pages[p][i].floor * 3 + 1;
         }},
        {"skipping floors only in N楼",
         [](LaterThread& t) {
             // Without ids the floor can only come from the N楼 text. 17 and 40 do not follow from
             // the post's position on the page.
             t.withFloorIds = false;
             t.pages[1][0].floor = 17;
             t.pages[1][1].floor = 40;
         }},
        {"everything from the header",
         [](LaterThread& t) {
             // All attributes are dropped at once, so author, time and floor must each be found in
             // the visible text.
             t.withUserName = false;
             t.withHostAttribute = false;
             t.withResTime = false;
             t.withFloorIds = false;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh thread for each case, because the change is made in place and would otherwise
        // carry over to the next one.
        LaterThread thread = threadWithComments();
        c.change(thread);
        for (int p = 1; p <= thread.pageCount(); ++p)
            EXPECT_EQ(postsRead(parsePage(thread, p)), postsWritten(thread, p)) << "page " << p;
    }
}

// A reply by the starter is marked with the label 楼主. The author must still be the starter's name,
// not the label, and the header must match that of any other reply.
TEST(LaterLayout, TheStartersOwnRepliesLabelled楼主AreTheStartersPosts)
{
    const LaterThread thread = LaterThread::make(QStringLiteral("标题"), 1, 7, 5);
    // Checks the fixture first: the fourth post has to be the starter's own, and the label has to
    // be in the markup, or the test would pass without testing anything.
    ASSERT_EQ(thread.pages[0][3].author, thread.starter());
    ASSERT_TRUE(LaterForumFixture::pageHtml(thread, 1).contains(
        QStringLiteral("<strong class=\"host\">楼主</strong>")));
    // Runs once with the attributes that name the author and once without them, when the name must
    // be read next to the label.
    for (const bool attributes : {true, false}) {
        LaterThread variant = thread;
        variant.withUserName = attributes;
        variant.withHostAttribute = attributes;
        const ThreadPage page = parsePage(variant, 1);
        ASSERT_EQ(page.posts.size(), 7);
        EXPECT_EQ(page.posts.at(3).author, thread.starter()) << attributes;
        // The header is expected from the unchanged thread, as taking the attributes away must not
        // alter it.
        EXPECT_EQ(page.posts.at(3).header, headerOf(thread, thread.pages[0][3])) << attributes;
    }
}

// The names hold what a reader could damage: spaces, ampersands, quotes, tags, plus and percent
// signs, a full-width colon like the one that ends a header's label, and a character outside the
// basic plane. Each must come back the same from every place a name can be written.
TEST(LaterLayout, NamesKeepEveryCharacterTheyWereWrittenWith)
{
    const QStringList names = {
        QStringLiteral("张 三"),
        QStringLiteral("Tom & Jerry"),
        QStringLiteral("\"引号\"与'单引号'"),
        QStringLiteral("50%off"),
        QStringLiteral("100%"),
        QStringLiteral("%E4%B8"),
        QStringLiteral("<b>粗</b>"),
        QStringLiteral("a+b=c"),
        QStringLiteral("％全角"),
        QStringLiteral("名字：带冒号"),
        QStringLiteral("😀表情"),
    };
    // Each form takes away the source before it, so the next one has to supply the name. In the
    // plain form %E4%B8 is written as it stands and must stay so, because those two bytes are no
    // complete character.
    const struct
    {
        const char* name;
        bool userName;
        bool host;
        bool encoded;
    } forms[] = {
        {"js_username", true, true, true},
        {"encoded _host", false, true, true},
        {"plain _host", false, true, false},
        {"the header's link", false, false, false},
    };
    for (const auto& form : forms) {
        SCOPED_TRACE(form.name);
        // One post more than there are names, since the opening post takes index 0. Name i
        // therefore belongs to post i + 1.
        LaterThread thread = LaterThread::make(QStringLiteral("名字"), 1, int(names.size()) + 1, 9);
        thread.withUserName = form.userName;
        thread.withHostAttribute = form.host;
        thread.hostEncoded = form.encoded;
        for (int i = 0; i < names.size(); ++i)
            thread.pages[0][i + 1].author = names.at(i);
        const ThreadPage page = parsePage(thread, 1);
        ASSERT_EQ(page.posts.size(), names.size() + 1);
        for (int i = 0; i < names.size(); ++i)
            EXPECT_EQ(page.posts.at(i + 1).author, names.at(i));
    }
}

// An escape is decoded only as part of a complete, valid UTF-8 character, and otherwise stays as
// written. Decoding happens once: 50%25off gives 50%off, whose percent sign is not looked at
// again. In %E4%B8%AD%E4%B8 the first three escapes become 中 and the last two remain.
TEST(LaterLayout, AHostNameDecodesOnlyTheEscapesThatFormUtf8)
{
    const struct
    {
        const char* written;
        const char* name;
    } cases[] = {
        {"%E5%BC%A0%E4%B8%89", "张三"},
        {"%e5%bc%a0", "张"},
        {"Tom%20%26%20Jerry", "Tom & Jerry"},
        {"50%25off", "50%off"},
        {"50%off", "50%off"},
        {"100%", "100%"},
        {"%", "%"},
        {"%E4%B8", "%E4%B8"},             // cut short
        {"%E4%B8%AD%E4%B8", "中%E4%B8"},  // one whole, one cut
        {"%C0%AF", "%C0%AF"},             // an overlong "/"
        {"%ED%A0%80", "%ED%A0%80"},       // a surrogate
        {"%F4%90%80%80", "%F4%90%80%80"}, // beyond Unicode
        {"%F0%9F%98%80", "😀"},
        {"a%0Ab%00", "a%0Ab%00"}, // control characters stay written
        {"%ZZ%4", "%ZZ%4"},
        {"张三", "张三"},
        {"%E5张", "%E5张"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LaterLayout::decodedName(QString::fromUtf8(c.written)), QString::fromUtf8(c.name))
            << c.written;
}

// The pagers leave out numbers in a long thread, so the count is the largest number found and not
// the number of links. With empty pagers the script's count is used. With neither the count is
// one, even though the page read in that case is the second.
TEST(LaterLayout, ThePageCountIsTheLargestNumberOfThePagers)
{
    const struct
    {
        const char* name;
        int pages;
        int page;
        // Adjusts the thread after it is made. The pages it really has and the count it claims can
        // then differ, as in the case at the limit, where three pages claim the maximum.
        std::function<void(LaterThread&)> change;
        int count;
    } cases[] = {
        {"a thread of one page, with empty pagers", 1, 1, [](LaterThread&) {}, 1},
        {"the first of nine pages, the last elided to", 9, 1, [](LaterThread&) {}, 9},
        {"a middle page, elided on both sides", 9, 5, [](LaterThread&) {}, 9},
        {"the last page", 9, 9, [](LaterThread&) {}, 9},
        {"two pages", 2, 2, [](LaterThread&) {}, 2},
        {"empty pagers, the script's count", 4, 2, [](LaterThread& t) { t.withPagerLinks = false; },
         4},
        {"the pagers before the script", 4, 2,
         [](LaterThread& t) { t.withPageCountScript = false; }, 4},
        {"neither: one page", 4, 2,
         [](LaterThread& t) {
             t.withPagerLinks = false;
             t.withPageCountScript = false;
         },
         1},
        {"the largest a thread may have", 3, 2,
         [](LaterThread& t) { t.claimedPageCount = PostPageAddress::kMaximumPages; },
         PostPageAddress::kMaximumPages},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LaterThread thread = LaterThread::make(QStringLiteral("页数"), c.pages, 2, 4);
        c.change(thread);
        const ThreadPage page = parsePage(thread, c.page);
        EXPECT_EQ(page.refusal, QString());
        // Stops on a wrong size, because first and last may not be called on an empty list.
        ASSERT_EQ(page.pageIds.size(), c.count);
        EXPECT_EQ(page.pageIds.first(), thread.pageId(1));
        EXPECT_EQ(page.pageIds.last(), thread.pageId(c.count));
    }
}

// The test above accepts the maximum itself, and here one more is refused. The claim is judged
// before a list of ids is handed out, so pageIds stays empty, and the refusal repeats the claimed
// number.
TEST(LaterLayout, APageClaimingAbsurdlyManyPagesIsRefused)
{
    // The largest claim does not fit in 32 bits, yet the refusal must still show all of its
    // digits.
    for (const qint64 claimed : {qint64(PostPageAddress::kMaximumPages) + 1, qint64(1000000000),
                                 qint64(999999999999999)}) {
        for (const bool inScript : {false, true}) {
            SCOPED_TRACE(claimed);
            SCOPED_TRACE(inScript);
            LaterThread thread = LaterThread::make(QStringLiteral("页数"), 2, 2, 4);
            thread.claimedPageCount = claimed;
            // The pagers are rendered empty when the script is to be tested, since their links
            // would otherwise be read first.
            thread.withPagerLinks = !inScript;
            const ThreadPage page = parsePage(thread, 1);
            EXPECT_TRUE(page.pageIds.isEmpty());
            EXPECT_TRUE(page.refusal.contains(QString::number(claimed)))
                << page.refusal.toStdString();
            EXPECT_TRUE(page.refusal.contains(QStringLiteral("不是正常的帖子页面")));
        }
    }
    // Digits beyond any number are refused the same way.
    const QString html =
        QStringLiteral("<div id=\"post_head\"><h1 class=\"atl-title\"><span class=\"s_title\">"
                       "<span>标题</span></span></h1></div><div class=\"atl-pages\"><a>") +
        QString(40, u'9') + QStringLiteral("</a></div>");
    // Forty nines do not fit in 64 bits either. The number must not wrap round to a small page
    // count or be passed over as if no pager were there. Only the presence of a refusal is
    // checked, not its wording.
    const ThreadPage page =
        parseBytes(html.toUtf8(), QStringLiteral("http://bbs.tianya.cn/post-free-1-1.shtml"));
    EXPECT_TRUE(page.pageIds.isEmpty());
    EXPECT_FALSE(page.refusal.isEmpty());
}

// On page 2 all five posts are replies. The first one keeps the floor the page gives it and must
// not be treated as an opening post with floor 0, while the starter is still read from the page's
// head.
TEST(LaterLayout, ALaterPageHasNoOpeningPostAndStillNamesTheStarter)
{
    const LaterThread thread = threadWithComments();
    const ThreadPage page = parsePage(thread, 2);
    ASSERT_EQ(page.posts.size(), 5);
    EXPECT_EQ(page.posts.at(0).floor, thread.pages[1][0].floor);
    EXPECT_TRUE(page.posts.at(0).header.contains(QStringLiteral("回复日期")));
    EXPECT_EQ(page.starter, thread.starter());
}

// The title holds underscores itself, the same sign that sets off the board and the forum in the
// page title, so cutting at the first underscore would lose most of it.
TEST(LaterLayout, WithoutItsHeadingTheTitleComesFromThePageTitle)
{
    LaterThread thread = LaterThread::make(QStringLiteral("带_下划线的_标题"), 3, 2, 8);
    thread.withHeading = false;
    for (int p = 1; p <= 3; ++p) {
        const ThreadPage page = parsePage(thread, p);
        EXPECT_EQ(page.title, thread.title) << p;
        EXPECT_TRUE(page.isThread) << p;
    }
    // A page without posts takes no title from its <title>.
    thread.pages[2].clear();
    // Without posts there is nothing to show that this is a thread. Error pages have a page title
    // too, and theirs must not become a thread's title.
    const ThreadPage empty = parsePage(thread, 3);
    EXPECT_EQ(empty.title, QString());
    EXPECT_FALSE(empty.isThread);
}

// Parts are taken off at the end, so a_b_c keeps its own underscores. A page number goes only when
// it stands in brackets, ASCII or full-width, after the title. 第3页的故事 begins with similar words
// and stays whole. Spaces around the title are trimmed.
TEST(LaterLayout, ThePageTitleLosesTheBoardTheForumAndThePageNumber)
{
    const struct
    {
        const char* pageTitle;
        const char* title;
    } cases[] = {
        {"标题_天涯杂谈_天涯论坛", "标题"},
        {"标题(第3页)_天涯杂谈_天涯论坛", "标题"},
        {"标题（第12页）_天涯杂谈_天涯论坛", "标题"},
        {"a_b_c_天涯杂谈_天涯论坛", "a_b_c"},
        {" 标题 _天涯论坛", "标题"},
        {"标题", "标题"},
        {"第3页的故事_天涯杂谈_天涯论坛", "第3页的故事"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LaterLayout::titleOfPageTitle(QString::fromUtf8(c.pageTitle)),
                  QString::fromUtf8(c.title))
            << c.pageTitle;
}

// These pages give isThread false and an empty refusal. A refusal is kept for pages that
// contradict themselves or their address, so a caller can tell "no thread here" from "a thread
// page that must not be taken".
TEST(LaterLayout, PagesThatAreNoThreadSayWhy)
{
    const LaterThread listed = LaterThread::make(QStringLiteral("列表里的帖子"), 1, 2, 6);
    const QString url = QStringLiteral("http://bbs.tianya.cn/post-free-1-1.shtml");
    const struct
    {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"a board's list",
         LaterForumFixture::renderBoardList(QStringLiteral("free"), QStringLiteral("天涯杂谈"),
                                            {listed, listed})},
        {"the forum's error page",
         QStringLiteral(
             "<html><head><title>天涯社区_出错了</title></head><body><div class=\"error\">"
             "对不起，您访问的帖子不存在或已被删除</div></body></html>")
             .toUtf8()},
        {"an empty page", QByteArray()},
        {"a heading without posts",
         QStringLiteral(
             "<div id=\"post_head\"><h1 class=\"atl-title\"><span class=\"s_title\"><span>标题"
             "</span></span></h1></div><div class=\"atl-main\"></div>")
             .toUtf8()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Even the empty bytes must parse into a document, because parseBytes records a failure
        // when there is none.
        const ThreadPage page = parseBytes(c.bytes, url);
        EXPECT_FALSE(page.isThread);
        EXPECT_TRUE(page.posts.isEmpty());
        EXPECT_EQ(page.refusal, QString());
    }
}

// The key is taken from the address that was asked for. The markup only has to agree with it, and
// a page that names another thread is refused.
TEST(LaterLayout, TheKeyIsTheAddressesAndAPageNamingAnotherThreadIsRefused)
{
    LaterThread thread = LaterThread::make(QStringLiteral("标题"), 2, 2, 12);
    const QString other =
        QStringLiteral("https://bbs.tianya.cn/post-free-%1-2.shtml?from=list").arg(thread.id);
    // The address differs from the fixture's own by the query and may differ in scheme. Neither is
    // part of the key, so the page is accepted.
    const ThreadPage page = parseBytes(LaterForumFixture::renderPage(thread, 2), other);
    ASSERT_TRUE(page.key);
    EXPECT_EQ(page.key->text(), QStringLiteral("free-") + thread.id);
    EXPECT_EQ(page.refusal, QString());

    // The same page served at another thread's address.
    const ThreadPage moved =
        parseBytes(LaterForumFixture::renderPage(thread, 2),
                   QStringLiteral("http://bbs.tianya.cn/post-house-77-2.shtml"));
    EXPECT_EQ(moved.key->text(), QStringLiteral("house-77"));
    // The refusal names both threads, the one in the markup and the one in the address. No page
    // ids are given, so nothing more would be fetched on the strength of this page.
    EXPECT_TRUE(moved.refusal.contains(QStringLiteral("free-") + thread.id))
        << moved.refusal.toStdString();
    EXPECT_TRUE(moved.refusal.contains(QStringLiteral("house-77")));
    EXPECT_TRUE(moved.pageIds.isEmpty());
}

// Markup no post may produce: the parser only takes what it reads from the
// page's own places.
TEST(LaterLayout, ABodyCannotAddPagesOrAStarter)
{
    LaterThread thread = LaterThread::make(QStringLiteral("标题"), 1, 3, 2);
    // The body copies each place the parser reads page facts from: a pager claiming 88888 pages, a
    // head with another starter and a script claiming 77777. The attribute of 200000 characters
    // adds a very long tag that has to be passed over without losing the text behind it.
    thread.pages[0][1].body =
        QStringLiteral("<div class=\"atl-pages\"><a>88888</a></div>"
                       "<div id=\"post_head\"><div "
                       "class=\"atl-info\"><span>楼主：<a>冒名</a></span></div></div>"
                       "<script>var bbsGlobal = { pageCount : 77777 };</script>"
                       "<div onclick=\"alert(1)\" title=\"") +
        QString(200000, u'x') + QStringLiteral("\">长属性</div>");
    // The same, after a body that closes more than it opened.
    thread.pages[0][2].body =
        QStringLiteral("</div></div></div></div></div>") + thread.pages[0][1].body;
    const ThreadPage page = parsePage(thread, 1);
    // Three posts with their own headers and floors, and no more: the copied markup neither adds a
    // post nor shifts one.
    EXPECT_EQ(headersRead(page), headersWritten(thread, 1));
    EXPECT_TRUE(page.posts.at(1).bodyHtml.contains(QStringLiteral("长属性")));
    // The thread has one page, so a number taken from the body would show as a longer list or as a
    // refusal.
    EXPECT_EQ(page.pageIds, QStringList{thread.pageId(1)});
    EXPECT_EQ(page.starter, thread.starter());
}

// Each post is read from its own stretch of the markup: what a body leaves
// open, or closes too often, ends where its post ends.
TEST(LaterLayout, ABodyLeavingMarkupOpenOrClosingTooMuchKeepsTheNextPosts)
{
    // Each body opens something that would swallow the markup after it if the page were parsed in
    // one run. The quoted value, for example, would reach on to the next quotation mark, and the
    // comment to the next comment end.
    const struct
    {
        const char* name;
        const char* body;
        const char* kept; // what the body keeps of it
    } cases[] = {
        {"a table", "<table><tr><td>开着的表格", "开着的表格"},
        {"a comment", "<!-- 开着的注释", "开着的注释"},
        {"a text area", "<textarea>开着的文本框", "开着的文本框"},
        {"a script", "<script>var open = '", "var open"},
        {"a title", "<title>开着的标题", "开着的标题"},
        {"a quoted value", "<a href=\"http://a.cn/", "http://a.cn/"},
        {"a list and inline elements", "<ul><li><b><i>开着", "<ul><li><b><i>开着"},
        // What stands after the body's end is no part of it.
        {"closing more than it opened", "</div></div></div></div></div></div>多关的", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LaterThread thread = LaterThread::make(QStringLiteral("标题"), 2, 4, 2);
        thread.pages[0][1].body = QString::fromUtf8(c.body);
        const ThreadPage page = parsePage(thread, 1);
        EXPECT_EQ(page.refusal, QString());
        ASSERT_EQ(page.posts.size(), 4);
        // In the last case kept is empty and every string contains the empty string, so there only
        // the later posts and the page list are really tested.
        EXPECT_TRUE(page.posts.at(1).bodyHtml.contains(QString::fromUtf8(c.kept)))
            << page.posts.at(1).bodyHtml.toStdString();
        // The posts after it keep their headers, floors and bodies.
        EXPECT_EQ(postsRead(page, 2), postsWritten(thread, 1, 2));
        // The second page must still be found, so the open markup may not hide the pager either.
        EXPECT_EQ(page.pageIds, pageIds(thread, 2));
    }
}

// As on the old layout, a post's mark counts where the page's markup holds
// it; written in a comment, a quoted value or a script's text it is text of
// the body it stands in.
TEST(LaterLayout, APostsElementWrittenAsTextOfABodyIsNoPost)
{
    // A complete post in miniature, with author, floor id and content. It uses only double quotes,
    // so it can be put whole inside a single-quoted value or script string below.
    const QString item = QStringLiteral(
        "<div class=\"atl-item\" js_username=\"冒名\" id=\"99\">"
        "<div class=\"atl-con-bd\"><div class=\"bbs-content\">假帖子</div></div></div>");
    // Four cases hold the element as text and leave the three posts as they were. In the last it
    // is real markup, and it then counts as a post of its own, which makes four.
    const struct
    {
        const char* name;
        QString body;
        int posts;
    } cases[] = {
        {"in a comment", QStringLiteral("前<!-- ") + item + QStringLiteral(" -->后"), 3},
        {"in a quoted value", QStringLiteral("<a title='") + item + QStringLiteral("'>链接</a>"),
         3},
        {"in a script",
         QStringLiteral("<script>document.write('") + item + QStringLiteral("');</script>"), 3},
        {"as escaped text", item.toHtmlEscaped(), 3},
        {"in the markup", item, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LaterThread thread = LaterThread::make(QStringLiteral("标题"), 1, 3, 2);
        thread.pages[0][1].body = c.body;
        const ThreadPage page = parsePage(thread, 1);
        ASSERT_EQ(page.posts.size(), c.posts);
        // Only where the element is text do the headers match the fixture's, and its words must
        // then be kept in the body that holds them.
        if (c.posts == 3) {
            EXPECT_EQ(headersRead(page), headersWritten(thread, 1));
            EXPECT_TRUE(page.posts.at(1).bodyHtml.contains(QStringLiteral("假帖子")));
        }
        // Whether or not a post was added, the last one is still the fixture's third, with its
        // header intact.
        EXPECT_EQ(page.posts.last().header, headerOf(thread, thread.pages[0][2]));
    }
}

// Cuts the span that names the starter out of the rendered page. The name must then come from
// another place, and the rest of the starter's line must remain usable for the opening post's
// header.
TEST(LaterLayout, WithoutTheStartersSpanTheStarterIsTheMenusName)
{
    LaterThread thread = LaterThread::make(QStringLiteral("标题"), 1, 2, 2);
    // An ampersand and a percent sign show whether the name is unescaped correctly at its second
    // source.
    thread.pages[0][0].author = QStringLiteral("Tom & 50%");
    QString html = LaterForumFixture::pageHtml(thread, 1);
    const qsizetype span = html.indexOf(QStringLiteral("<span>楼主："));
    // If the span is not found the position is -1, and the removal below would not cut what is
    // meant.
    ASSERT_GE(span, 0);
    // Removes up to and including the first closing tag after the start. The 7 is the length of
    // </span>, and subtracting span turns the end position into a length.
    html.remove(span, html.indexOf(QStringLiteral("</span>"), span) + 7 - span);
    const ThreadPage page = parseBytes(html.toUtf8(), thread.address(1));
    EXPECT_EQ(page.starter, thread.starter());
    EXPECT_TRUE(page.starterLine.contains(QStringLiteral("时间：")));
    EXPECT_EQ(page.posts.first().header, headerOf(thread, thread.pages[0][0]));
    EXPECT_EQ(page.posts.first().author, thread.starter());
}

// With the three attributes off, author and time can only come from the header's spans. These are
// no longer direct children of the header, so a search one level deep would miss them.
TEST(LaterLayout, TheHeadersSpansAreFoundInsideWrappingElements)
{
    LaterThread thread = LaterThread::make(QStringLiteral("标题"), 1, 3, 2);
    thread.withUserName = false;
    thread.withHostAttribute = false;
    thread.withResTime = false;
    QString html = LaterForumFixture::pageHtml(thread, 1);
    // The two class values need a replacement each, because the text searched for includes the
    // closing quote. Neither inserted element is closed, so the parser has to end them itself.
    html.replace(QStringLiteral("<div class=\"atl-info clearfix\">"),
                 QStringLiteral("<div class=\"atl-info clearfix\"><p class=\"wrap\">"));
    html.replace(QStringLiteral("<div class=\"atl-info\">"),
                 QStringLiteral("<div class=\"atl-info\"><em>"));
    const ThreadPage page = parseBytes(html.toUtf8(), thread.address(1));
    EXPECT_EQ(page.starter, thread.starter());
    // Compares headers and floors only, as an element left open in a header may show up in the
    // markup that follows it.
    EXPECT_EQ(headersRead(page), headersWritten(thread, 1));
}

TEST(LaterLayout, DeeplyNestedMarkupInTheHeadersIsReadOnceOrRefused)
{
    // Spans nested in the starter's line are laid out once each, however
    // deep: the page reads.
    LaterThread thread = LaterThread::make(QStringLiteral("标题"), 1, 2, 2);
    QString html = LaterForumFixture::pageHtml(thread, 1);
    // If the text of each span were gathered afresh from everything below it, 4000 levels would
    // cost 4000 + 3999 + ... + 1 visits, about eight million. Recursion per level would also go
    // 4000 calls deep.
    const QString nested = QStringLiteral("<span>").repeated(4000) + QStringLiteral("深") +
                           QStringLiteral("</span>").repeated(4000);
    html.replace(QStringLiteral("<span>点击："), nested + QStringLiteral("<span>点击："));
    const ThreadPage page = parseBytes(html.toUtf8(), thread.address(1));
    // At this depth the page has to be read in full: no refusal, the right starter and both posts.
    EXPECT_EQ(page.refusal, QString());
    EXPECT_EQ(page.starter, thread.starter());
    EXPECT_EQ(page.posts.size(), 2);
}

} // namespace
