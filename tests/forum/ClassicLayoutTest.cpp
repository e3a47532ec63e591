// Saved thread pages, written as the forum wrote them and sent as GBK, read
// through the program's decoder and parser into the value the download
// stores.
#include "forum/ClassicLayout.h"
#include "TestStrings.h"
#include "fixture/ForumFixture.h"
#include "forum/PageDecoder.h"
#include "html/HtmlDocument.h"

#include <gtest/gtest.h>

namespace {

// The file name, 2345, is the page id expected wherever a page has no usable list of its own.
const QString kUrl = QStringLiteral("http://www.tianya.cn/publicforum/content/free/1/2345.shtml");
const QString kDate = QStringLiteral("2009-1-1 10:00:00");
// Stands in the pages and in the expected bodies alike: the parser has to hand a body on with its
// original attribute untouched.
const QString kPicture = QStringLiteral("<img src=\"http://static.tianya.cn/img/loading.gif\" "
                                        "original=\"http://img3.laibafile.cn/p/m/1234.jpg\">");

// The page as the forum sends it: GBK bytes that name their charset.
ThreadPage parseSaved(const QString& body)
{
    const QString html = QStringLiteral("<html><head><meta http-equiv=\"Content-Type\" "
                                        "content=\"text/html; charset=gb2312\">"
                                        "<title>帖子_天涯杂谈_天涯社区</title></head><body>\n") +
                         body + QStringLiteral("\n</body></html>");
    // The content type given here names no charset, so the meta tag in the page is the only thing
    // that does.
    const QString text = PageDecoder::decode(ForumFixture::toGbk(html), "text/html");
    const HtmlParse parsed = HtmlDocument::parse(text);
    EXPECT_TRUE(parsed.document) << parsed.refusal.toStdString();
    return ClassicLayout().parse(*parsed.document, kUrl);
}

QString heading(const QString& title)
{
    // The board's name comes first and spaces surround the title, so pages built with this also
    // check that both are cut away.
    return QStringLiteral("<h1><span>『天涯杂谈』</span> ") + title + QStringLiteral(" </h1>\n");
}

QString pageList(const QString& value)
{
    // The value goes in unescaped between single quotes, so it must not contain one.
    return QStringLiteral("<input type='hidden' name='idArticleslist' value='") + value +
           QStringLiteral("'>\n");
}

QString writer(const QString& name)
{
    // arg() fills both places with the name, but only the link's text is part of the header as it
    // is read; the address is not.
    return QStringLiteral("<a href=\"/browse/Listwriter.asp?vwriter=%1&amp;idwriter=0&amp;key=0\" "
                          "target=\"_blank\">%1</a>")
        .arg(name);
}

// The starter's table, which is also the header of the first post; line is
// what follows the author mark.
QString starterTable(const QString& line)
{
    // The author mark is the text of a link and the colon comes with line, so 作者：楼主甲 exists only
    // once the text of both is joined. The line breaks around it must be trimmed, as kStarterText
    // has none.
    return QStringLiteral(
               "<table id=\"firstAuthor\" width=\"100%\" border=\"0\"><tr><td align=\"center\">\n"
               "<a href=\"/new/mypage/index.asp\">作者</a>") +
           line + QStringLiteral("\n</td></tr></table>\n");
}

QString starterLine(const QString& name)
{
    // For 楼主甲 this has to read as kStarterText, so the two must be changed together.
    return QStringLiteral("：") + writer(name) + QStringLiteral("　发表日期：") + kDate +
           QStringLiteral("　访问：120　回复：3");
}

QString replyHeader(const QString& nameMarkup)
{
    // Takes markup and not a plain name, so that a case can put spaces around the writer's link.
    return QStringLiteral("<table width=\"100%\" bgcolor=\"#f5f9fa\"><tr><td align=\"center\">\n"
                          "<font color=\"#000066\">作者：") +
           nameMarkup + QStringLiteral("　回复日期：") + kDate +
           QStringLiteral("</font>\n</td></tr></table>\n");
}

QString replyText(const QString& name)
{
    // The text that replyHeader(writer(name)) reads as once its tags are gone; the two have to
    // stay in step.
    return QStringLiteral("作者：") + name + QStringLiteral("　回复日期：") + kDate;
}

QString post(const QString& bodyHtml)
{
    // The line break stands after the closing tag and so outside the body. When one post is nested
    // in another, it becomes part of the outer body, which is why the expected value of that case
    // ends in one.
    return QStringLiteral("<div class=\"post\">") + bodyHtml + QStringLiteral("</div>\n");
}

QString body(const QString& words)
{
    return QStringLiteral("　　") + words + QStringLiteral("<br>") + kPicture;
}

const QString kStarterText =
    QStringLiteral("作者：楼主甲　发表日期：") + kDate + QStringLiteral("　访问：120　回复：3");

// A first page of the forum's layout around the given posts.
QString firstPage(const QString& posts)
{
    // The starter's table and post come before the given markup, so a body at the start of posts
    // finds a header already taken by another body. The list ends in a comma as the forum writes
    // it, and firstPageValue expects just the two ids before it.
    return heading(QStringLiteral("一个帖子")) + pageList(QStringLiteral("2345,2346,")) +
           starterTable(starterLine(QStringLiteral("楼主甲"))) +
           post(body(QStringLiteral("楼主的话"))) + posts;
}

ThreadPost starterPost()
{
    return {kStarterText, QStringLiteral("楼主甲"), body(QStringLiteral("楼主的话"))};
}

ThreadPost reply(const QString& name, const QString& words)
{
    return {replyText(name), name, body(words)};
}

ThreadPage firstPageValue(const QList<ThreadPost>& replies)
{
    // refusal is not set, so comparing with this value also checks that the page was not refused.
    // The starter's post is put in front, and callers list the replies alone.
    return ThreadPage{.isThread = true,
                      .title = QStringLiteral("一个帖子"),
                      .starter = QStringLiteral("楼主甲"),
                      .starterLine = kStarterText,
                      .pageIds = strings({"2345", "2346"}),
                      .posts = QList<ThreadPost>{starterPost()} + replies};
}

struct Case
{
    const char* name;
    // The markup inside the body element; parseSaved adds the head and the charset around it.
    QString page;
    ThreadPage expected;
};

void expectPage(const ThreadPage& actual, const ThreadPage& expected)
{
    // Compared field by field, so that a failure names the part that differs.
    EXPECT_EQ(actual.isThread, expected.isThread);
    EXPECT_EQ(actual.title, expected.title);
    EXPECT_EQ(actual.starter, expected.starter);
    EXPECT_EQ(actual.starterLine, expected.starterLine);
    EXPECT_EQ(actual.pageIds, expected.pageIds);
    EXPECT_EQ(actual.refusal, expected.refusal);
    // Fatal, because the loop below indexes both lists with the size of one. It leaves only this
    // function, so the remaining cases still run.
    ASSERT_EQ(actual.posts.size(), expected.posts.size());
    for (qsizetype i = 0; i < actual.posts.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(actual.posts.at(i).header, expected.posts.at(i).header);
        EXPECT_EQ(actual.posts.at(i).author, expected.posts.at(i).author);
        EXPECT_EQ(actual.posts.at(i).bodyHtml, expected.posts.at(i).bodyHtml);
    }
}

void expectCases(const QList<Case>& cases)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectPage(parseSaved(c.page), c.expected);
    }
}

} // namespace

TEST(ClassicLayout, PostsAreHeaderTablesFollowedByTheirBodies)
{
    const QString realHeader = replyHeader(writer(QStringLiteral("网友乙")));
    const QString realBody = post(body(QStringLiteral("回复")));
    // A header serves one body: the orphan after the starter's post does not get the starter's
    // header again, and the last body of the script case finds none either. The class has to be
    // exactly post, so an advertisement of class 'post ad' does not use up the header before the
    // real body. Spaces inside a header are kept as written, while the author loses those around
    // the name. A header whose author cannot be read still makes a post, with nullopt and not an
    // empty name.
    expectCases({
        {"starter and a reply", firstPage(realHeader + realBody),
         firstPageValue({reply(QStringLiteral("网友乙"), QStringLiteral("回复"))})},
        {"advertisement table holding the mark before the header",
         firstPage(
             QStringLiteral("<table class=\"ad\"><tr><td>作者推荐：<a href=\"/hot\">今日热帖</a>"
                            "</td></tr></table>\n") +
             realHeader + realBody),
         firstPageValue({reply(QStringLiteral("网友乙"), QStringLiteral("回复"))})},
        {"outer layout table around header and body",
         firstPage(QStringLiteral("<table class=\"layout\"><tr><td>") + realHeader + realBody +
                   QStringLiteral("</td></tr></table>\n")),
         firstPageValue({reply(QStringLiteral("网友乙"), QStringLiteral("回复"))})},
        {"advertisement block of class 'post ad' is no body",
         firstPage(realHeader + QStringLiteral("<div class=\"post ad\">广告：看帖也赚钱</div>\n") +
                   realBody),
         firstPageValue({reply(QStringLiteral("网友乙"), QStringLiteral("回复"))})},
        {"body nested in another body belongs to it",
         firstPage(realHeader +
                   post(QStringLiteral("外层的话") + post(QStringLiteral("引用的话")))),
         firstPageValue({{replyText(QStringLiteral("网友乙")), QStringLiteral("网友乙"),
                          QStringLiteral("外层的话<div class=\"post\">引用的话</div>\n")}})},
        {"body without a header is no post",
         firstPage(post(QStringLiteral("孤立的正文")) + realHeader + realBody),
         firstPageValue({reply(QStringLiteral("网友乙"), QStringLiteral("回复"))})},
        {"marks in scripts and comments make no header",
         firstPage(
             realHeader + realBody +
             QStringLiteral(
                 "<script type=\"text/javascript\">document.write('<table><tr><td>作者广告"
                 "</td></tr></table><div class=\"post\">广告</div>');</script>\n"
                 "<table><tr><td><!-- 作者：假的　回复日期：2009 -->广告位</td></tr></table>\n") +
             post(QStringLiteral("不是帖子"))),
         firstPageValue({reply(QStringLiteral("网友乙"), QStringLiteral("回复"))})},
        {"ideographic spaces and no-break spaces around names",
         firstPage(replyHeader(QStringLiteral("　") + writer(QStringLiteral("网友丙")) +
                               QStringLiteral("　")) +
                   post(body(QStringLiteral("一"))) +
                   replyHeader(writer(QStringLiteral("网友丁")) + QStringLiteral(" &nbsp;")) +
                   post(body(QStringLiteral("二")))),
         firstPageValue({{QStringLiteral("作者：　网友丙　　回复日期：") + kDate,
                          QStringLiteral("网友丙"), body(QStringLiteral("一"))},
                         {QStringLiteral("作者：网友丁  　回复日期：") + kDate,
                          QStringLiteral("网友丁"), body(QStringLiteral("二"))}})},
        {"header without a date label has no author",
         firstPage(QStringLiteral("<table><tr><td>作者：网友戊</td></tr></table>\n") + realBody),
         firstPageValue(
             {{QStringLiteral("作者：网友戊"), std::nullopt, body(QStringLiteral("回复"))}})},
    });
}

TEST(ClassicLayout, StarterIsReadFromItsLine)
{
    const QString posts = post(body(QStringLiteral("楼主的话")));
    // The post always follows the given markup, so an empty string leaves a body without a header,
    // which is no post. That is the case for which value() is called with isPost false.
    auto page = [&](const QString& starterMarkup) {
        return heading(QStringLiteral("一个帖子")) + pageList(QStringLiteral("2345,")) +
               starterMarkup + posts;
    };
    // The author starts as nullopt because the lines without a date label give none; withFa, the
    // one line that has the label, sets it afterwards.
    auto value = [](const QString& starter, const QString& line, bool isPost) {
        ThreadPage page{.isThread = true,
                        .title = QStringLiteral("一个帖子"),
                        .starter = starter,
                        .starterLine = line,
                        .pageIds = strings({"2345"}),
                        .posts = {}};
        if (isPost)
            page.posts.append({line, std::nullopt, body(QStringLiteral("楼主的话"))});
        return page;
    };
    ThreadPage withFa = value(QStringLiteral("头发长"),
                              QStringLiteral("作者：头发长　发表日期：") + kDate +
                                  QStringLiteral("　访问：120　回复：3"),
                              true);
    withFa.posts[0].author = QStringLiteral("头发长");
    // The starter and the post's author come from the same line by different rules. Without the
    // date label the starter still ends at a 发, here giving 头, while the author stays nullopt.
    const QString noLabel = QStringLiteral("作者：头发长　访问：120　回复：3");
    // With no 发 anywhere the starter has no end and comes out empty, yet the line itself is still
    // kept as starterLine and as the post's header.
    const QString noMark = QStringLiteral("作者：楼主甲　访问：120　回复：3");
    expectCases({
        {"name holding 发 before the date label",
         page(starterTable(starterLine(QStringLiteral("头发长")))), withFa},
        // Without its label the first 发 ends the name, wherever it is.
        {"name holding 发 without the date label",
         page(starterTable(QStringLiteral("：") + writer(QStringLiteral("头发长")) +
                           QStringLiteral("　访问：120　回复：3"))),
         value(QStringLiteral("头"), noLabel, true)},
        {"line without a date label cannot be read",
         page(starterTable(QStringLiteral("：") + writer(QStringLiteral("楼主甲")) +
                           QStringLiteral("　访问：120　回复：3"))),
         value(QString(), noMark, true)},
        {"page without the starter's table", page(QString()), value(QString(), QString(), false)},
    });
}

TEST(ClassicLayout, PageListFallsBackToThePageItself)
{
    const QString rest = heading(QStringLiteral("一个帖子")) +
                         starterTable(starterLine(QStringLiteral("楼主甲"))) +
                         post(body(QStringLiteral("楼主的话")));
    auto value = [](const QStringList& ids) {
        // Apart from the list, rest is the first page without replies, so its value fits once the
        // ids are exchanged.
        ThreadPage page = firstPageValue({});
        page.pageIds = ids;
        return page;
    };
    // The list 3,1,,2, splits into five pieces. The last is dropped and the empty one in the
    // middle stays, so the ids after it keep their places. A list of one id has no closing piece
    // to drop. A list of nothing but spaces, ideographic ones included, counts as empty, and the
    // page's own id takes its place.
    expectCases({
        {"list in the forum's order, empty pieces kept", pageList(QStringLiteral("3,1,,2,")) + rest,
         value(strings({"3", "1", "", "2"}))},
        // The last id of a longer list is the empty one the forum ends it
        // with, and is never read, whatever it holds.
        {"list found by its id too",
         QStringLiteral("<input type='hidden' id='idArticleslist' value='7,8'>") + rest,
         value(strings({"7"}))},
        {"a list of one id", pageList(QStringLiteral("9")) + rest, value(strings({"9"}))},
        {"missing list", rest, value(strings({"2345"}))},
        {"empty list", pageList(QString()) + rest, value(strings({"2345"}))},
        {"blank list", pageList(QStringLiteral(" 　")) + rest, value(strings({"2345"}))},
    });
}

TEST(ClassicLayout, PageWithoutATitleIsNoThread)
{
    const QString rest = pageList(QStringLiteral("2345,")) +
                         starterTable(starterLine(QStringLiteral("楼主甲"))) +
                         post(body(QStringLiteral("楼主的话")));
    // Only isThread and the title change: starter, ids and posts are expected even of a page that
    // is no thread, so a caller has to check isThread and cannot go by missing posts.
    auto value = [](bool isThread, const QString& title) {
        ThreadPage page = firstPageValue({});
        page.isThread = isThread;
        page.title = title;
        page.pageIds = strings({"2345"});
        return page;
    };
    // The board ends at the first 』, so a title with such marks of its own keeps them. A heading
    // that holds only the board leaves an empty title, and that counts as having none.
    expectCases({
        {"no heading", rest, value(false, QString())},
        {"heading with the board only",
         QStringLiteral("<h1><span>『天涯杂谈』</span> </h1>") + rest, value(false, QString())},
        {"title holding 』 of its own", heading(QStringLiteral("说说『我』的事")) + rest,
         value(true, QStringLiteral("说说『我』的事"))},
        {"heading without a board", QStringLiteral("<h1> 只有标题 </h1>") + rest,
         value(true, QStringLiteral("只有标题"))},
        {"only the first heading counts",
         heading(QStringLiteral("第一个")) + QStringLiteral("<h1>『别处』第二个</h1>") + rest,
         value(true, QStringLiteral("第一个"))},
    });
}

TEST(ClassicLayout, FixtureForumPagesReadAsTheyAreStored)
{
    // Four posts a page, which the size check and the inner loop below count on.
    const FixtureThread thread = FixtureThread::make(
        QStringLiteral("一个三页的帖子"),
        {QStringLiteral("101"), QStringLiteral("102"), QStringLiteral("103")}, 4, 1);
    // One page of each kind: the first, with the starter's table, and a later one, which holds
    // replies alone.
    for (int p = 0; p < 2; ++p) {
        SCOPED_TRACE(p);
        const QString text = PageDecoder::decode(ForumFixture::renderPage(thread, p), "text/html");
        const ThreadPage page =
            ClassicLayout().parse(*HtmlDocument::parse(text).document, thread.address(p));
        const QString starterText =
            QStringLiteral("作者：%1\u3000发表日期：%2\u3000访问：291\u3000回复：21")
                .arg(thread.starter(), thread.pages.at(0).at(0).date);
        EXPECT_TRUE(page.isThread);
        EXPECT_EQ(page.title, thread.title);
        // A later page has no starter's table, so starter and starterLine are empty there. Code
        // that stores a thread has to take them from the first page.
        EXPECT_EQ(page.starter, p == 0 ? thread.starter() : QString());
        EXPECT_EQ(page.starterLine, p == 0 ? starterText : QString());
        // Both pages carry the whole list, so any one of them is enough to find the others.
        EXPECT_EQ(page.pageIds, strings({"101", "102", "103"}));
        ASSERT_EQ(page.posts.size(), 4);
        for (int i = 0; i < 4; ++i) {
            const FixturePost& expected = thread.pages.at(p).at(i);
            const ThreadPost& actual = page.posts.at(i);
            // The opening post has the starter's line as its header, with 发表日期 and the counts; the
            // others have a reply header with 回复日期.
            EXPECT_EQ(actual.header, p == 0 && i == 0 ? starterText
                                                      : QStringLiteral("作者：%1\u3000回复日期：%2")
                                                            .arg(expected.author, expected.date));
            EXPECT_EQ(actual.author, expected.author);
            // The body has to survive the way through GBK bytes, decoder and parser without a
            // change.
            EXPECT_EQ(actual.bodyHtml, expected.body);
        }
    }
}

TEST(ClassicLayout, FileNameIsBetweenTheLastSlashAndTheLastDot)
{
    // The dot is looked for after the last slash: in the address without an extension the last dot
    // belongs to the host name and must not end the file name. Only the last dot counts, so
    // 2345.1.shtml gives 2345.1, and an address ending in a slash gives an empty name.
    const struct
    {
        const char* address;
        const char* name;
    } cases[] = {
        {"http://www.tianya.cn/publicforum/content/free/1/2345.shtml", "2345"},
        {"http://www.tianya.cn/publicforum/content/free/1/2345.1.shtml", "2345.1"},
        {"http://www.tianya.cn/publicforum/content/free/1/2345", "2345"},
        {"http://www.tianya.cn/publicforum/content/free/1/", ""},
        {"2345.shtml", "2345"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ClassicLayout::fileNameOf(QString::fromUtf8(c.address)),
                  QString::fromUtf8(c.name))
            << c.address;
    // A page's id in its thread's list is its file name.
    EXPECT_EQ(ClassicLayout().pageIdOf(kUrl), QStringLiteral("2345"));
}

// A page built so that reading its posts would take the square of its size
// (headers nested in headers, each with its post) is refused with its
// reason, and none of its posts is read; the rest of the page still is.
TEST(ClassicLayout, PageOfHeadersNestedInHeadersIsRefused)
{
    // The tables are opened one inside the other and closed together at the end, so each contains
    // the text of all those within it. Read in full, 1100 levels would mean 1100 × 1101 / 2 =
    // 605,550 header texts, and 30 levels only 465.
    const auto nestedHeaders = [](int levels) {
        return QStringLiteral("<table><tr><td>作者：套　回复日期：1<div class=\"post\">套</div>")
                   .repeated(levels) +
               QStringLiteral("</td></tr></table>").repeated(levels);
    };
    const ThreadPage refused = parseSaved(firstPage(nestedHeaders(1100)));
    // This refusal comes from ClassicLayout: parseSaved has already checked that HtmlDocument
    // accepted the page.
    EXPECT_EQ(refused.refusal,
              QStringLiteral("网页的结构过于复杂（表格层层相套），不是正常的帖子页面"));
    // The starter's own post is missing too, although it stands before the nested tables, so a
    // refused page never yields part of its posts.
    EXPECT_TRUE(refused.posts.isEmpty());
    EXPECT_EQ(refused.title, QStringLiteral("一个帖子"));
    EXPECT_EQ(refused.starter, QStringLiteral("楼主甲"));
    EXPECT_EQ(refused.pageIds, strings({"2345", "2346"}));

    // Headers nested a few levels deep are read as posts.
    const ThreadPage read = parseSaved(firstPage(nestedHeaders(30)));
    EXPECT_EQ(read.refusal, QString());
    // The starter's post and one for each of the 30 levels. The limit lies somewhere between 30
    // and 1100 levels, and this test does not fix where.
    EXPECT_EQ(read.posts.size(), 31);
}
