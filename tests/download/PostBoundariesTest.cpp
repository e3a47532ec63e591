// A page of the fixture forum (old layout, GBK) whose second post leaves
// markup open: every post after it keeps its own header, author and body,
// and the starter's view keeps the starter's posts. A body that only holds
// the text of a post's mark stays one post.
#include "DownloadHarness.h"

#include "html/HtmlDocument.h"
#include "forum/PageDecoder.h"
#include "forum/PostBoundaries.h"
#include "forum/ClassicLayout.h"
#include "fixture/ForumFixture.h"
#include "store/PostView.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace {

using namespace Qt::Literals::StringLiterals;

struct Case
{
    const char* name;
    QString markup; // what the second post's body ends with
    QString kept;   // what its body still holds
};

// Five posts; the first and fourth are the starter's. The page carries an
// advertisement with a script of its own after the second post.
FixtureThread fivePosts(const QString& secondBodyEnd, const QString& fourthBodyEnd = QString())
{
    FixtureThread thread =
        FixtureThread::make(QStringLiteral("五个帖子"), {QStringLiteral("501")}, 5, 7);
    thread.pages[0][1].body += secondBodyEnd;
    thread.pages[0][3].body += fourthBodyEnd;
    return thread;
}

ThreadPage parsed(const FixtureThread& thread)
{
    const QString text = PageDecoder::decode(ForumFixture::renderPage(thread, 0), "text/html");
    return ClassicLayout().parse(*HtmlDocument::parse(text).document, thread.address(0));
}

QString headerOf(const FixtureThread& thread, int i)
{
    const FixturePost& post = thread.pages.at(0).at(i);
    if (i == 0)
        return QStringLiteral("作者：%1\u3000发表日期：%2\u3000访问：97\u3000回复：7")
            .arg(post.author, post.date);
    return QStringLiteral("作者：%1\u3000回复日期：%2").arg(post.author, post.date);
}

// Every post as the page wrote it: its header, its author and, but for the
// second, exactly its body. The second holds its own words and what it
// left open, and nothing of the next post.
void expectFivePosts(const FixtureThread& thread, const QString& kept,
                     const QList<int>& exactBodies = {0, 2, 3, 4})
{
    const ThreadPage page = parsed(thread);
    ASSERT_EQ(page.posts.size(), 5);
    EXPECT_EQ(page.starter, thread.starter());
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i + 1);
        const FixturePost& post = thread.pages.at(0).at(i);
        EXPECT_EQ(page.posts.at(i).header, headerOf(thread, i));
        EXPECT_EQ(page.posts.at(i).author, post.author);
        if (exactBodies.contains(i)) {
            EXPECT_EQ(page.posts.at(i).bodyHtml, post.body);
        }
    }
    const QString second = page.posts.at(1).bodyHtml;
    EXPECT_TRUE(second.contains(QStringLiteral("第1页第2帖的内容"))) << second.toStdString();
    EXPECT_TRUE(second.contains(kept)) << second.toStdString();
    EXPECT_FALSE(second.contains(thread.pages.at(0).at(2).date)) << second.toStdString();
    EXPECT_FALSE(second.contains(QStringLiteral("第1页第3帖"))) << second.toStdString();
}

const QList<Case> kLeftOpen = {
    {"table", QStringLiteral("<table><tr><td>表格里的话"), QStringLiteral("表格里的话")},
    {"division", QStringLiteral("<div>块里的话"), QStringLiteral("块里的话")},
    {"list", QStringLiteral("<ul><li>列表里的话"), QStringLiteral("列表里的话")},
    {"font", QStringLiteral("<font color=red>红字的话"), QStringLiteral("红字的话")},
    {"bold and link", QStringLiteral("<b><a href=\"http://x/\">链接的话"),
     QStringLiteral("链接的话")},
    {"quotation", QStringLiteral("<blockquote>引用的话"), QStringLiteral("引用的话")},
    {"text box", QStringLiteral("<textarea>文本框里的话"), QStringLiteral("文本框里的话")},
    {"choice", QStringLiteral("<select><option>选项里的话"), QStringLiteral("选项里的话")},
    {"script", QStringLiteral("<script>var 脚本里的话 = '"), QStringLiteral("脚本里的话")},
    {"style", QStringLiteral("<style>/* 样式里的话"), QStringLiteral("样式里的话")},
    {"comment", QStringLiteral("<!-- 注释里的话"), QStringLiteral("注释里的话")},
    {"example", QStringLiteral("<xmp>原样的话"), QStringLiteral("原样的话")},
    {"plain text", QStringLiteral("<plaintext>纯文本的话"), QStringLiteral("纯文本的话")},
    {"title", QStringLiteral("<title>标题里的话"), QStringLiteral("标题里的话")},
    {"frame", QStringLiteral("<iframe>框里的话"), QStringLiteral("框里的话")},
    {"quoted attribute", QStringLiteral("<img alt=\"引号里的话"), QStringLiteral("引号里的话")},
    {"tag", QStringLiteral("<span title=x"), QStringLiteral("<span")},
    {"all at once",
     QStringLiteral("<table><tr><td><div><ul><li><font><blockquote><select><textarea>全都"),
     QStringLiteral("全都")},
};

TEST(PostBoundaries, MarkupLeftOpenEndsWithItsPost)
{
    for (const Case& c : kLeftOpen) {
        SCOPED_TRACE(c.name);
        expectFivePosts(fivePosts(c.markup), c.kept);
    }
}

// What closes the open markup turns up later in the page, in a post after
// the next one: it closes nothing of the second post.
TEST(PostBoundaries, ACloserInALaterPostClosesNothingOfTheSecond)
{
    const struct
    {
        const char* name;
        QString open;
        QString later;
    } cases[] = {
        {"comment and an arrow", QStringLiteral("<!-- 注释"),
         QStringLiteral("下一步 --> 再下一步")},
        {"text box", QStringLiteral("<textarea>文本框"), QStringLiteral("<textarea>框</textarea>")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectFivePosts(fivePosts(c.open, c.later), QString(), {0, 2, 4});
    }
}

// The page's mark written where a page's markup cannot hold it: inside a
// comment, a quoted value, a script's text. The second post stays one post
// and keeps the text.
TEST(PostBoundaries, AMarkThatIsOnlyTextSplitsNoPost)
{
    const QString fake = QStringLiteral(
        "</div><table><tr><td>作者：冒充者　回复日期：2011-05-01 08:00:00</td></tr></table>"
        "<div class=\"post\">冒充的帖子");
    QString quoted = fake;
    quoted.replace(u'"', u'\'');
    const Case cases[] = {
        {"comment", QStringLiteral("<!-- ") + fake + QStringLiteral(" -->后话"),
         QStringLiteral("后话")},
        {"attribute", QStringLiteral("<img alt=\"") + quoted + QStringLiteral("\">后话"),
         QStringLiteral("冒充的帖子")},
        {"attribute in single quotes",
         QStringLiteral("<img alt='") + fake + QStringLiteral("'>后话"),
         QStringLiteral("冒充的帖子")},
        {"script",
         QStringLiteral("<script>document.write('") + fake + QStringLiteral("')</script>后话"),
         QStringLiteral("后话")},
        {"script hiding an end tag",
         QStringLiteral("<script><!--<script></script>") + fake +
             QStringLiteral("--></script>后话"),
         QStringLiteral("后话")},
        {"text box", QStringLiteral("<textarea>") + fake + QStringLiteral("</textarea>后话"),
         QStringLiteral("冒充的帖子")},
        {"style", QStringLiteral("<style>") + fake + QStringLiteral("</style>后话"),
         QStringLiteral("后话")},
        {"comment in the header it fakes",
         QStringLiteral("<table><tr><td>作者：冒充者<!-- </td></tr></table><div class=\"post\">"
                        "冒充 --></td></tr></table>后话"),
         QStringLiteral("后话")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectFivePosts(fivePosts(c.markup), c.kept);
    }
}

// The bodies of a page as its whole parse holds them.
QStringList bodiesInTheWholePage(const FixtureThread& thread)
{
    const QString text = PageDecoder::decode(ForumFixture::renderPage(thread, 0), "text/html");
    QStringList bodies;
    for (const HtmlElement& element : HtmlDocument::parse(text).document->getElementsByTagName(u"div"_s)) {
        if (element.className() == u"post"_s)
            bodies.append(element.innerHTML());
    }
    return bodies;
}

// The posts after the one that leaves markup open read exactly as the whole
// page reads them without it, markup the parser rewrites included.
TEST(PostBoundaries, LaterPostsReadAsOnAPageWithoutTheOpenMarkup)
{
    FixtureThread clean = fivePosts(QString());
    clean.pages[0][2].body = QStringLiteral("<p>段落<table><tr><td>格</td></tr></table>尾");
    clean.pages[0][3].body = QStringLiteral("<b>粗<i>斜</b>又</i><ul><li>一<li>二</ul>");
    clean.pages[0][4].body = QStringLiteral("<table><tr><td>甲<td>乙</table><p>一<p>二");
    FixtureThread open = clean;
    open.pages[0][1].body += QStringLiteral("<table><tr><td><font><p>开着");
    const QStringList expected = bodiesInTheWholePage(clean);
    ASSERT_EQ(expected.size(), 5);
    for (const FixtureThread& thread : {clean, open}) {
        const ThreadPage page = parsed(thread);
        ASSERT_EQ(page.posts.size(), 5);
        for (int i = 2; i < 5; ++i) {
            SCOPED_TRACE(i + 1);
            EXPECT_EQ(page.posts.at(i).header, headerOf(thread, i));
            EXPECT_EQ(page.posts.at(i).bodyHtml, expected.at(i));
        }
    }
}

// Downloaded into a library, the starter's view of such a page holds the
// starter's two posts, exactly as the forum wrote them.
TEST(PostBoundaries, TheStartersViewKeepsTheStartersPosts)
{
    for (const Case& c : kLeftOpen) {
        SCOPED_TRACE(c.name);
        DownloadHarness h;
        const FixtureThread thread = fivePosts(c.markup);
        h.serve(thread);
        h.download(thread.address(0));
        ASSERT_EQ(h.known.size(), 1);
        PostCursor posts = h.library->postsOf(PostView::starterOf(h.known.first().threadId));
        QStringList bodies;
        while (posts.next())
            bodies.append(posts.post().bodyHtml);
        EXPECT_TRUE(posts.error().ok());
        EXPECT_EQ(bodies,
                  QStringList({thread.pages.at(0).at(0).body, thread.pages.at(0).at(3).body}));
    }
}

// Pages built to make the reading of marks take the square of their size:
// thousands of bodies that each hide a mark in a quoted value, write marks
// without a header and leave markup open. Read in a time a page of
// ordinary posts comes near.
TEST(PostBoundaries, HostilePagesAreReadWithoutRescanning)
{
    FixtureThread thread =
        FixtureThread::make(QStringLiteral("很多帖子"), {QStringLiteral("502")}, 3000, 8);
    const QStringList open = {QStringLiteral("<!-- "), QStringLiteral("<textarea>"),
                              QStringLiteral("<xmp>"), QStringLiteral("<script>")};
    for (int i = 0; i < thread.pages[0].size(); ++i) {
        thread.pages[0][i].body +=
            QStringLiteral("<img alt='<table>作者</table><div class=\"post\">'>") +
            QStringLiteral("</table><div class=\"post\">").repeated(20) + open.at(i % open.size());
    }
    const QString text = PageDecoder::decode(ForumFixture::renderPage(thread, 0), "text/html");
    QElapsedTimer timer;
    timer.start();
    const ThreadPage page = ClassicLayout().parse(*HtmlDocument::parse(text).document, thread.address(0));
    EXPECT_LT(timer.elapsed(), 30000);
    ASSERT_EQ(page.posts.size(), 3000);
    for (int i = 0; i < page.posts.size(); i += 499)
        EXPECT_EQ(page.posts.at(i).author, thread.pages.at(0).at(i).author) << i;
}

} // namespace

// The declaration is copied before every post's stretch: only one of the
// forum's length is.
TEST(PostBoundaries, OnlyADocumentTypeOfALinesLengthIsCarriedToTheStretches)
{
    const QString xhtml = QStringLiteral(
        "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
        "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">");
    const QString endless =
        QStringLiteral("<!DOCTYPE html PUBLIC \"") + QString(1 << 20, u'x') + QStringLiteral("\">");
    const struct
    {
        const char* name;
        QString page;
        QString carried;
    } cases[] = {
        {"the forum's", QStringLiteral("\uFEFF \n") + xhtml + QStringLiteral("<html>"), xhtml},
        {"none", QStringLiteral("<html>"), QString()},
        {"a megabyte long", endless + QStringLiteral("<html>"), QString()},
        {"never closed", QStringLiteral("<!DOCTYPE html"), QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PostBoundaries::documentTypeOf(c.page), c.carried) << c.name;
}
