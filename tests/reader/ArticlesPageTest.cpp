// The post view page, compared character for character with the page the
// viewer has always been given.
#include "ReaderLibrary.h"

#include "reader/ArticlesPage.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// What one post must give on the page. Header and body are put into the expected block as they
// are, so both have to be in page form already.
struct Post
{
    qint64 id;
    QString header; // header text as shown (already cut and escaped)
    QString body;
    // Decides the header's colour, whether the link to mark the post is hidden and, in the saved
    // file, where the anchor goes.
    bool read;
};

// Spelled out here and not taken from ArticlesPage, so that a change of one character there shows.
// The link's fields are parted by "|": the post's id, which the script puts in, then topic, name
// and the two flags as the words True or False. The name must come percent-encoded already.
QString expectedHead(qint32 topic, const QString& encodedName, const QString& showAll,
                     const QString& withStarter)
{
    return QStringLiteral(" <head><script language='JavaScript' type='text/javascript'>") +
           QStringLiteral(" function showstyle(s){") +
           QStringLiteral(" document.getElementById(s).style.backgroundColor='#FFF';") +
           QStringLiteral(" document.getElementById('s'+s).style.display='none';") +
           QStringLiteral(" window.location.href=\"zorv://Showstyle|\"+s+\"|") +
           QString::number(topic) + QStringLiteral("|") + encodedName + QStringLiteral("|") +
           showAll + QStringLiteral("|") + withStarter + QStringLiteral("/\";") +
           QStringLiteral(" }") + QStringLiteral("</script></head>");
}

// The number n is the place within the view, from 1, not the post's id. Uneven spellings, such as
// </DIV> and the missing space before style in the unread form, belong to the page being compared
// and must stay.
QString expectedBlock(const Post& p, int n)
{
    const QString id = QString::number(p.id);
    QString b = QStringLiteral("<div style='border: 1px solid #EDEDED; margin-top: 10px;'>");
    // This id is the one showstyle turns white; an unread post starts out grey.
    b += QStringLiteral("<div id='") + id +
         (p.read ? QStringLiteral("' style='height: 40px;'>")
                 : QStringLiteral("'style='height: 40px;background-color: #ABABAB;'>"));
    b += QStringLiteral("<div style='width:90%;color:green; border-color: #090; padding: 10px 0 "
                        "10px;text-align: center;float: left;'>") +
         p.header + QStringLiteral("</DIV>");
    b += QStringLiteral("<div style='width:1%;float: right;padding: 10px 0 10px;color:red;'>") +
         QString::number(n) + QStringLiteral("</div>");
    // The "s" before the id makes the element that showstyle hides, so both ids have to agree with
    // the script in the head. For a read post it is hidden from the start.
    b += QStringLiteral("<div id='s") + id +
         (p.read ? QStringLiteral("' style='display:none;width:4%;float: left;padding: 12px 0px "
                                  "10px 0;color: #999;cursor: pointer;font-size: 12px;'><a "
                                  "href=\"javascript:showstyle('")
                 : QStringLiteral("' style='width:4%;float: left;padding: 12px 0px 10px 0;color: "
                                  "#999;cursor: pointer;font-size: 12px;'><a "
                                  "href=\"javascript:showstyle('")) +
         id + QStringLiteral("');\" >已读</a></div>");
    b += QStringLiteral("</div>");
    b += QStringLiteral("<div style='clear: both'> </div>");
    b += QStringLiteral("<div style='border-color: #090; background-color: #FBFBFB; padding: 10px "
                        "0 10px;'>") +
         p.body + QStringLiteral("</DIV>");
    b += QStringLiteral("</div>");
    return b;
}

// Takes the title already escaped and adds nothing to it.
QString expectedTitle(const QString& escapedTitle)
{
    return QStringLiteral("<div style='color:red; text-align: center;'><h3>") + escapedTitle +
           QStringLiteral("</h3></DIV>");
}

// The page as one string without line breaks between its parts. A null title leaves the heading
// out, whereas an empty one that is not null would still give an empty heading.
QString expectedText(const QString& head, const QString& title, const QList<Post>& posts)
{
    QString page =
        QStringLiteral("<html>") + head + QStringLiteral("<body oncontextmenu='return false;'>");
    if (!title.isNull())
        page += expectedTitle(title);
    for (int i = 0; i < posts.size(); ++i)
        page += expectedBlock(posts.at(i), i + 1);
    return page + QStringLiteral("</body></html>");
}

// The saved form of the same page. It differs from the string form by the byte order mark, a CRLF
// after each part, and the anchor "u" before the first unread post.
QByteArray expectedFile(const QString& head, const QString& title, const QList<Post>& posts)
{
    QString page = QStringLiteral("<html>\r\n") + head + QStringLiteral("\r\n") +
                   QStringLiteral("<body oncontextmenu='return false;'>\r\n");
    if (!title.isNull())
        page += expectedTitle(title) + QStringLiteral("\r\n");
    bool anchored = false;
    for (int i = 0; i < posts.size(); ++i) {
        // Only the first unread post is marked: with the first post read and the second unread,
        // the anchor stands before block 2 and nowhere else.
        if (!anchored && !posts.at(i).read) {
            page += QStringLiteral("<a name='u'></a>");
            anchored = true;
        }
        page += expectedBlock(posts.at(i), i + 1) + QStringLiteral("\r\n");
    }
    page += QStringLiteral("</body>\r\n</html>\r\n");
    // The mark is put before the converted bytes, so it is exactly the three bytes of UTF-8's byte
    // order mark.
    return QByteArrayLiteral("\xEF\xBB\xBF") + page.toUtf8();
}

// Opened without the text flag, so that CRLF is not changed on reading and the comparison is of
// the true bytes. A file that does not open fails the test and gives empty bytes.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

// A thread with a starter, a second author, a post without a date marker and
// read and unread posts in between.
class ArticlesPageTest : public ::testing::Test
{
protected:
    // The views are expected to list posts in the order added here. The post of the other thread
    // is added between p2 and p3, so a view that did not keep to its thread would show it in the
    // middle.
    void SetUp() override
    {
        topic = lib.addThread(QStringLiteral("A & B <i>title</i>"), QStringLiteral("楼主"));
        other = lib.addThread(QStringLiteral("Other thread"), QStringLiteral("楼主"));
        p1 = lib.addPost(topic, QStringLiteral("楼主"), QStringLiteral("<p>first</p>"), true);
        p2 = lib.addPost(topic, QStringLiteral("路人"), QStringLiteral("<b>second</b>"), false);
        lib.addPost(other, QStringLiteral("楼主"), QStringLiteral("elsewhere"), false);
        // Has neither a true nor a false read flag; the page must treat it as unread.
        p3 = lib.addPost(topic, QStringLiteral("楼主"), QStringLiteral("third"), std::nullopt);
        // Names the starter but has no date marker. The views by author are expected to leave it
        // out, and only the view of all posts shows it. Its second "回复" tests where the header is
        // cut.
        p4 = lib.addRaw(topic, QStringLiteral("作者：楼主 无日期 回复 <x> 回复 tail"),
                        QStringLiteral("no date"), false);
        p5 = lib.addPost(topic, QStringLiteral("楼主"), QStringLiteral("fifth"), false);
    }

    // Works out the expected header from the stored title: cut before the last "回复", then escaped.
    // The "&" has to be replaced first, or the "&" of a fresh "&lt;" would be escaped again.
    QString h(qint64 post)
    {
        Query row =
            lib.db().query(QStringLiteral("SELECT FPostTitle FROM tblArticles WHERE ID=?"), {post});
        QString t = row.text(0);
        t = t.left(t.lastIndexOf(QStringLiteral("回复")));
        return t.replace(QLatin1Char('&'), QStringLiteral("&amp;"))
            .replace(QLatin1Char('<'), QStringLiteral("&lt;"))
            .replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    }

    ReaderLibrary lib;
    qint32 topic = 0, other = 0;
    qint64 p1 = 0, p2 = 0, p3 = 0, p4 = 0, p5 = 0;
    QStringList reports;
    // Gathers the reports in the fixture. A test that makes several calls has to clear the list
    // between them to tell whose report it is.
    ArticlesPage::FailureReport report = [this](const QString& t) { reports.append(t); };
};

// The escaped form of the title given to the thread in SetUp; the two have to change together.
const QString kTitle = QStringLiteral("A &amp; B &lt;i&gt;title&lt;/i&gt;");

// Each view is compared in full as a string and as a file. With showAll set the name does not
// narrow the list; otherwise only that author's posts come, and withStarter adds the starter's.
// The added posts keep the thread's order: for the other author this gives p1, p2, p3, p5.
TEST_F(ArticlesPageTest, ViewsGiveTheExactPageInBothForms)
{
    struct Case
    {
        const char* name;
        ArticlesView view;
        // The name as UTF-8 bytes in percent form, three for each Chinese character; plain letters
        // stay as they are.
        QString encodedName;
        QList<qint64> posts;
    };
    const QList<Case> cases = {
        {"all posts, the dateless one included",
         {topic, QStringLiteral("楼主"), true, false},
         QStringLiteral("%E6%A5%BC%E4%B8%BB"),
         {p1, p2, p3, p4, p5}},
        {"starter only",
         {topic, QStringLiteral("楼主"), false, false},
         QStringLiteral("%E6%A5%BC%E4%B8%BB"),
         {p1, p3, p5}},
        {"a name with no posts",
         {topic, QStringLiteral("LOUZHU"), false, false},
         QStringLiteral("LOUZHU"),
         {}},
        {"one other author",
         {topic, QStringLiteral("路人"), false, false},
         QStringLiteral("%E8%B7%AF%E4%BA%BA"),
         {p2}},
        {"other author with the starter",
         {topic, QStringLiteral("路人"), false, true},
         QStringLiteral("%E8%B7%AF%E4%BA%BA"),
         {p1, p2, p3, p5}},
        {"unknown name with the starter",
         {topic, QStringLiteral("nobody"), false, true},
         QStringLiteral("nobody"),
         {p1, p3, p5}},
    };
    // Built inside the test because h reads the rows that SetUp has just stored.
    const QHash<qint64, Post> all = {
        {p1, {p1, h(p1), QStringLiteral("<p>first</p>"), true}},
        {p2, {p2, h(p2), QStringLiteral("<b>second</b>"), false}},
        {p3, {p3, h(p3), QStringLiteral("third"), false}},
        {p4, {p4, h(p4), QStringLiteral("no date"), false}},
        {p5, {p5, h(p5), QStringLiteral("fifth"), false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so that a report is put down to the view that caused it.
        reports.clear();
        QList<Post> posts;
        for (qint64 id : c.posts)
            posts.append(all.value(id));
        const QString head = expectedHead(
            topic, c.encodedName, c.view.showAll ? QStringLiteral("True") : QStringLiteral("False"),
            c.view.withStarter ? QStringLiteral("True") : QStringLiteral("False"));
        // A view without posts still shows its thread's title.
        const QString title = kTitle;

        EXPECT_EQ(ArticlesPage::build(lib.store(), c.view, report),
                  expectedText(head, title, posts));
        const QString path = lib.folder() + QStringLiteral("/TEMP.html");
        EXPECT_TRUE(ArticlesPage::save(lib.store(), c.view, path, report));
        EXPECT_EQ(readAll(path), expectedFile(head, title, posts));
        EXPECT_TRUE(reports.isEmpty()) << reports.join(QLatin1Char('\n')).toStdString();
    }
}

// The cut is at the last "回复" only, so the word may also occur earlier, in a name or in "回复日期",
// without losing text. The space before the cut stays.
TEST_F(ArticlesPageTest, HeaderStopsBeforeTheLastReplyAndKeepsAHeaderWithoutOne)
{
    EXPECT_EQ(ArticlesPage::headerText(QStringLiteral("作者：a 回复 b 回复日期：x 回复")),
              QStringLiteral("作者：a 回复 b 回复日期：x "));
    EXPECT_EQ(ArticlesPage::headerText(QStringLiteral("作者：a 发表日期：x")),
              QStringLiteral("作者：a 发表日期：x"));
    // Holds the helper h to a written-out value, since the page tests rely on it for their
    // expected headers.
    EXPECT_EQ(h(p4), QStringLiteral("作者：楼主 无日期 回复 &lt;x&gt; "));
}

// Five links are hidden, one for each post of this thread; the sixth post stored belongs to the
// other thread.
TEST_F(ArticlesPageTest, AllReadPageHasNoAnchorAndNoGreyHeader)
{
    lib.db().execute(QStringLiteral("UPDATE tblArticles SET FRead = 1"));
    const QString path = lib.folder() + QStringLiteral("/TEMP.html");
    ASSERT_TRUE(ArticlesPage::save(lib.store(), {topic, QString(), true, false}, path, report));
    const QByteArray file = readAll(path);
    EXPECT_FALSE(file.contains("<a name='u'>"));
    EXPECT_FALSE(file.contains("#ABABAB"));
    EXPECT_EQ(file.count("' style='display:none;width:4%"), 5);
}

// A quote or backslash would break the script's string, "|" would add a field to the link, and
// "</script>" would end the script. The "%" becomes %25, so that decoding gives back the same
// name.
TEST_F(ArticlesPageTest, NamesThatClashWithTheScriptOrTheLinkAreEncoded)
{
    const QString name = QStringLiteral("a\"b\\c|d/e:f%g</script>\n");
    const QString head = ArticlesPage::head({topic, name, false, true});
    EXPECT_TRUE(head.contains(
        QStringLiteral("|a%22b%5Cc%7Cd%2Fe%3Af%25g%3C%2Fscript%3E%0A|False|True/\";")));
}

// A failed query does not stop the page: save still returns true and writes one without title and
// posts. The start of the report tells which of the two calls failed; the rest of its text is not
// compared.
TEST_F(ArticlesPageTest, AQueryThatCannotRunIsReportedOnce)
{
    DbHelper closed; // no library open
    const QString path = lib.folder() + QStringLiteral("/TEMP.html");
    EXPECT_TRUE(ArticlesPage::save(closed, {topic, QString(), true, false}, path, report));
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports.at(0).startsWith(QStringLiteral("savefile-91-")));
    const QString head =
        expectedHead(topic, QString(), QStringLiteral("True"), QStringLiteral("False"));
    EXPECT_EQ(readAll(path), expectedFile(head, QString(), {}));

    reports.clear();
    EXPECT_EQ(ArticlesPage::build(closed, {topic, QString(), true, false}, report),
              expectedText(head, QString(), {}));
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports.at(0).startsWith(QStringLiteral("ArticlesShow-91-")));
}

// The folder "missing" is never made, while the library is open, so the file is the only thing
// that fails. The list is compared whole, which fixes the order of the two reports and rules out a
// third.
TEST_F(ArticlesPageTest, AFileThatCannotBeOpenedEndsAfterTwoReports)
{
    const QString path = lib.folder() + QStringLiteral("/missing/TEMP.html");
    EXPECT_FALSE(ArticlesPage::save(lib.store(), {topic, QString(), true, false}, path, report));
    EXPECT_EQ(reports, (QStringList{QStringLiteral("savefile-76-Path not found"),
                                    QStringLiteral("savefile-52-Bad file name or number")}));
}

// The old file, 100000 bytes long, is meant to outlast the short new page, so that writing over
// its start without emptying it would leave a tail of x.
TEST_F(ArticlesPageTest, AnOldPageFileIsReplaced)
{
    const QString path = lib.folder() + QStringLiteral("/TEMP.html");
    {
        // Lives only in this block, so that its bytes are written out and the file closed before
        // save opens the same path.
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(100000, 'x'));
    }
    ASSERT_TRUE(ArticlesPage::save(lib.store(), {topic, QStringLiteral("路人"), false, false}, path,
                                   report));
    const QByteArray file = readAll(path);
    EXPECT_FALSE(file.contains("xxx"));
    EXPECT_TRUE(file.startsWith("\xEF\xBB\xBF<html>\r\n"));
}

} // namespace
