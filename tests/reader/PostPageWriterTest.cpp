// The post view page, compared character for character with the page the
// viewer has always been given.
#include "ReaderLibrary.h"

#include "reader/PageScripts.h"
#include "reader/PageStyle.h"
#include "reader/PostPageWriter.h"
#include "reader/PostWindow.h"
#include "reader/ReadMarkLink.h"
#include "store/Library.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

struct Post
{
    qint64 id;
    QString heading; // the header row's author and date, as marked up
    QString body;
    bool read;
    int floor; // the post's number in its thread
};

QString sha256(const QString& text)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toBase64());
}

// The page's script, and around it what a page has gained: in front, the
// policy that lets only this script run and fetches nothing; after it, the
// style that keeps each post's body painting inside its own box. The script
// ends in the part that opens the page at the reader's place.
QString expectedHead(qint32 topic, const QString& encodedName, const QString& showAll,
                     const QString& withStarter,
                     const QString& pictures = QStringLiteral("velmora-picture:"))
{
    const QString script =
        QStringLiteral(" function showstyle(s){") +
        QStringLiteral(" document.getElementById(s).classList.remove('unread');") +
        QStringLiteral(" document.getElementById('s'+s).style.display='none';") +
        QStringLiteral(" window.location.href=\"zorv://Showstyle|\"+s+\"|") +
        QString::number(topic) + QStringLiteral("|") + encodedName + QStringLiteral("|") + showAll +
        QStringLiteral("|") + withStarter + QStringLiteral("/\";") + QStringLiteral(" }") +
        // Where the page opens; the viewer's tests show what it does.
        PageScripts::opening();
    const QString policy =
        QStringLiteral("<meta http-equiv=\"Content-Security-Policy\" content=\"default-src "
                       "'none'; script-src 'sha256-") +
        sha256(script) + QStringLiteral("' 'unsafe-hashes' 'sha256-") +
        sha256(QStringLiteral("return false;")) +
        QStringLiteral("'; style-src 'unsafe-inline'; img-src ") + pictures +
        QStringLiteral("; base-uri 'none'; form-action 'none'\">");
    return QStringLiteral(" <head>") + policy +
           QStringLiteral("<script language='JavaScript' type='text/javascript'>") + script +
           QStringLiteral("</script>") + PageStyle::sheet() + QStringLiteral("</head>");
}

QString expectedBlock(const Post& p)
{
    const QString id = QString::number(p.id);
    QString b = QStringLiteral("<div class='post'><div id='") + id +
                (p.read ? QStringLiteral("'>") : QStringLiteral("' class='unread'>"));
    b += QStringLiteral("<div id='s") + id +
         (p.read ? QStringLiteral("' style='display:none'>") : QStringLiteral("'>")) +
         QStringLiteral("<a href=\"javascript:showstyle('") + id +
         QStringLiteral("');\" >已读</a></div>");
    b += QStringLiteral("<div class='who'>") + p.heading + QStringLiteral("</div>");
    b += QStringLiteral("<div class='floor'>") + QString::number(p.floor) +
         QStringLiteral("</div>");
    b += QStringLiteral("</div><div>") + p.body + QStringLiteral("</div></div>");
    return b;
}

QString expectedTitle(const QString& escapedTitle)
{
    return QStringLiteral("<div class='title'><h3>") + escapedTitle + QStringLiteral("</h3></div>");
}

// The page's parts in order: the unread anchor stands before the first
// unread post.
QStringList expectedParts(const QString& head, const QString& title, const QList<Post>& posts)
{
    QStringList parts = {QStringLiteral("<html>"), head,
                         QStringLiteral("<body oncontextmenu='return false;'>")};
    if (!title.isNull())
        parts.append(expectedTitle(title));
    bool anchored = false;
    for (int i = 0; i < posts.size(); ++i) {
        QString block = expectedBlock(posts.at(i));
        if (!anchored && !posts.at(i).read) {
            block.prepend(QStringLiteral("<a name='u'></a>"));
            anchored = true;
        }
        parts.append(block);
    }
    parts.append(QStringLiteral("</body>"));
    parts.append(QStringLiteral("</html>"));
    return parts;
}

QString expectedText(const QString& head, const QString& title, const QList<Post>& posts)
{
    return expectedParts(head, title, posts).join(QString());
}

QByteArray expectedFile(const QString& head, const QString& title, const QList<Post>& posts)
{
    const QString page = expectedParts(head, title, posts).join(QStringLiteral("\r\n")) +
                         QStringLiteral("\r\n");
    return QByteArrayLiteral("\xEF\xBB\xBF") + page.toUtf8();
}

// The file form read back as the text form: without its byte order mark
// and line ends.
QString fileAsText(const QByteArray& file)
{
    QByteArray text = file;
    if (text.startsWith("\xEF\xBB\xBF"))
        text.remove(0, 3);
    return QString::fromUtf8(text).remove(QStringLiteral("\r\n"));
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

// A thread with a starter, a second author, a post without a date marker and
// read and unread posts in between.
class PostPageWriterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        topic = lib.addThread(QStringLiteral("A & B <i>title</i>"), QStringLiteral("楼主"));
        other = lib.addThread(QStringLiteral("Other thread"), QStringLiteral("楼主"));
        p1 = lib.addPost(topic, QStringLiteral("楼主"), QStringLiteral("<p>first</p>"), true);
        p2 = lib.addPost(topic, QStringLiteral("路人"), QStringLiteral("<b>second</b>"), false);
        lib.addPost(other, QStringLiteral("楼主"), QStringLiteral("elsewhere"), false);
        p3 = lib.addPost(topic, QStringLiteral("楼主"), QStringLiteral("third"), std::nullopt);
        p4 = lib.addRaw(topic, QStringLiteral("作者：楼主 无日期 回复 <x> 回复 tail"),
                        QStringLiteral("no date"), false);
        p5 = lib.addPost(topic, QStringLiteral("楼主"), QStringLiteral("fifth"), false);
    }

    // The author and date of a fixture post's header ("作者：NAME  回复日期：DATE
    // 回复"), marked up as the header row shows them; a header that names no
    // author shows whole.
    QString h(qint64 post)
    {
        Query row =
            lib.db().query(QStringLiteral("SELECT FPostTitle FROM tblArticles WHERE ID=?"), {post});
        const QString header = row.text(0);
        static const QRegularExpression fixture(
            QStringLiteral("^作者：(\\S+)  回复日期：(\\S+ \\S+)  回复$"));
        const QRegularExpressionMatch parts = fixture.match(header);
        if (!parts.hasMatch())
            return QStringLiteral("<span>") + PostPageWriter::escapeText(header) +
                   QStringLiteral("</span>");
        return QStringLiteral("<span>作者：") + parts.captured(1) +
               QStringLiteral("</span><span>回复日期：") + parts.captured(2) +
               QStringLiteral("</span>");
    }

    QString pagePath() const { return lib.folder() + QStringLiteral("/TEMP.html"); }

    ReaderLibrary lib;
    PostPageWriter writer{lib.library()};
    qint32 topic = 0, other = 0;
    qint64 p1 = 0, p2 = 0, p3 = 0, p4 = 0, p5 = 0;
};

const QString kTitle = QStringLiteral("A &amp; B &lt;i&gt;title&lt;/i&gt;");

TEST_F(PostPageWriterTest, ViewsGiveTheExactPageInBothForms)
{
    struct Case
    {
        const char* name;
        PostView view;
        QString encodedName;
        QList<qint64> posts;
    };
    const QString starter = QStringLiteral("%E6%A5%BC%E4%B8%BB");
    const QList<Case> cases = {
        {"all posts, the dateless one included", PostView::allOf(topic), starter,
         {p1, p2, p3, p4, p5}},
        {"the starter's view", PostView::starterOf(topic), starter, {p1, p3, p5}},
        {"the starter by name", PostView::authorOf(topic, QStringLiteral("楼主")), starter,
         {p1, p3, p5}},
        {"a name with no posts", PostView::authorOf(topic, QStringLiteral("LOUZHU")),
         QStringLiteral("LOUZHU"), {}},
        {"one other author", PostView::authorOf(topic, QStringLiteral("路人")),
         QStringLiteral("%E8%B7%AF%E4%BA%BA"), {p2}},
        {"other author with the starter", PostView::authorOf(topic, QStringLiteral("路人"), true),
         QStringLiteral("%E8%B7%AF%E4%BA%BA"), {p1, p2, p3, p5}},
        {"unknown name with the starter", PostView::authorOf(topic, QStringLiteral("nobody"), true),
         QStringLiteral("nobody"), {p1, p3, p5}},
    };
    // Without floors from the forum, each post keeps its place among all
    // the thread's posts in every view: the starter's are 1, 3 and 5.
    const QHash<qint64, Post> all = {
        {p1, {p1, h(p1), QStringLiteral("<p>first</p>"), true, 1}},
        {p2, {p2, h(p2), QStringLiteral("<b>second</b>"), false, 2}},
        {p3, {p3, h(p3), QStringLiteral("third"), false, 3}},
        {p4, {p4, h(p4), QStringLiteral("no date"), false, 4}},
        {p5, {p5, h(p5), QStringLiteral("fifth"), false, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QList<Post> posts;
        for (qint64 id : c.posts)
            posts.append(all.value(id));
        const bool withStarter = c.view.kind == PostView::Kind::Author && c.view.withStarter;
        const QString head = expectedHead(
            topic, c.encodedName,
            c.view.kind == PostView::Kind::All ? QStringLiteral("True") : QStringLiteral("False"),
            withStarter ? QStringLiteral("True") : QStringLiteral("False"));
        // A view without posts still shows its thread's title.
        const BuiltPage built = writer.build(c.view);
        EXPECT_EQ(built.html, expectedText(head, kTitle, posts));
        EXPECT_TRUE(built.failure.ok()) << built.failure.message.toStdString();
        const PageWriteResult result = writer.writeFile(c.view, pagePath());
        EXPECT_TRUE(result.written);
        EXPECT_TRUE(result.failure.ok()) << result.failure.message.toStdString();
        EXPECT_EQ(readAll(pagePath()), expectedFile(head, kTitle, posts));
        // The thread the page shows comes with it.
        for (const ThreadRecord& thread : {built.thread, result.thread}) {
            EXPECT_EQ(thread.id, topic);
            EXPECT_EQ(thread.title, QStringLiteral("A & B <i>title</i>"));
            EXPECT_EQ(thread.starter, QStringLiteral("楼主"));
        }
    }
}

// The text form is the file form without its byte order mark and line ends,
// for every view, bodies that are made safe and headers that need escaping.
TEST_F(PostPageWriterTest, TheFileAndTheTextAreTheSamePage)
{
    lib.addRaw(topic, QStringLiteral("作者：楼主\u3000回复日期：2011-02-01 10:00:00\u3000<b>&</b>"),
               QStringLiteral("<script>alert(1)</script><img src=\"http://x/a.jpg\" "
                              "onerror=\"x()\">正文\u3000<table><tr><td>未闭合"),
               false);
    const QList<PostView> views = {
        PostView::allOf(topic), PostView::starterOf(topic),
        PostView::authorOf(topic, QStringLiteral("路人"), true),
        PostView::authorOf(topic, QStringLiteral("nobody")), PostView::allOf(other)};
    {
        PostPageWriter pageWriter(lib.library());
        for (const PostView& view : views) {
            SCOPED_TRACE(ReadMarkLink::viewFields(view, QString()).toStdString());
            const QString text = pageWriter.build(view).html;
            ASSERT_FALSE(text.contains(QStringLiteral("\r\n")));
            ASSERT_TRUE(pageWriter.writeFile(view, pagePath()).written);
            const QByteArray file = readAll(pagePath());
            EXPECT_TRUE(file.startsWith("\xEF\xBB\xBF<html>\r\n"));
            EXPECT_TRUE(file.endsWith("</body>\r\n</html>\r\n"));
            EXPECT_EQ(fileAsText(file), text);
            // The anchor stands once, before the first unread post.
            const qsizetype unread = text.indexOf(QStringLiteral("' class='unread'>"));
            EXPECT_EQ(text.count(QStringLiteral("<a name='u'></a>")), unread < 0 ? 0 : 1);
            if (unread >= 0) {
                EXPECT_LT(text.indexOf(QStringLiteral("<a name='u'></a>")), unread);
            }
        }
    }
}

TEST_F(PostPageWriterTest, AllReadPageHasNoAnchorAndNoGreyHeader)
{
    lib.db().execute(QStringLiteral("UPDATE tblArticles SET FRead = 1"));
    ASSERT_TRUE(writer.writeFile(PostView::allOf(topic), pagePath()).written);
    const QByteArray file = readAll(pagePath());
    EXPECT_FALSE(file.contains("<a name='u'>"));
    EXPECT_FALSE(file.contains("class='unread'"));
    EXPECT_EQ(file.count("' style='display:none'><a href"), 5);
}

TEST_F(PostPageWriterTest, NamesThatClashWithTheScriptOrTheLinkAreEncoded)
{
    const QString name = QStringLiteral("a\"b\\c|d/e:f%g</script>\n");
    const QString head =
        PostPageWriter::head(PostView::authorOf(topic, name, true), QStringLiteral("楼主"));
    EXPECT_TRUE(head.contains(
        QStringLiteral("|a%22b%5Cc%7Cd%2Fe%3Af%25g%3C%2Fscript%3E%0A|False|True/\";")));
    // The starter's name travels encoded the same way.
    EXPECT_TRUE(PostPageWriter::head(PostView::starterOf(topic), name)
                    .contains(QStringLiteral("|a%22b%5Cc%7Cd%2Fe%3Af%25g%3C%2Fscript%3E%0A|False|False/\";")));
}

// Posts that cannot be read leave a page without title and posts, and one
// report in the form of its page.
TEST_F(PostPageWriterTest, PostsThatCannotBeReadAreReportedOnce)
{
    lib.db().execute(QStringLiteral("ALTER TABLE tblArticles RENAME TO gone"));
    const QString head = expectedHead(topic, QStringLiteral("%E6%A5%BC%E4%B8%BB"),
                                      QStringLiteral("True"), QStringLiteral("False"));
    const PageWriteResult result = writer.writeFile(PostView::allOf(topic), pagePath());
    EXPECT_TRUE(result.written);
    EXPECT_EQ(result.failure.kind, PageFailure::Kind::Library);
    EXPECT_EQ(result.failure.libraryKind, StoreError::Kind::Engine);
    EXPECT_TRUE(result.failure.message.contains(QStringLiteral("tblarticles"), Qt::CaseInsensitive))
        << result.failure.message.toStdString();
    EXPECT_EQ(readAll(pagePath()), expectedFile(head, QString(), {}));

    const BuiltPage built = writer.build(PostView::allOf(topic));
    EXPECT_EQ(built.html, expectedText(head, QString(), {}));
    EXPECT_EQ(built.failure.kind, result.failure.kind);
    EXPECT_EQ(built.failure.libraryKind, result.failure.libraryKind);
    EXPECT_EQ(built.failure.message, result.failure.message);
}

TEST_F(PostPageWriterTest, FilesThatCannotBeWrittenSayWhy)
{
    struct Case
    {
        const char* name;
        QString path;
        PageFailure::Kind kind;
        QString message;
    };
    QFile readOnlyFolder(lib.folder() + QStringLiteral("/plain"));
    ASSERT_TRUE(readOnlyFolder.open(QIODevice::WriteOnly));
    readOnlyFolder.close();
    const QList<Case> cases = {
        {"a missing folder", lib.folder() + QStringLiteral("/missing/TEMP.html"),
         PageFailure::Kind::PathNotFound, QStringLiteral("Path not found")},
        {"a file where the folder should be", lib.folder() + QStringLiteral("/plain/TEMP.html"),
         PageFailure::Kind::PathNotFound, QStringLiteral("Path not found")},
        {"a folder in the page's place", lib.folder(), PageFailure::Kind::AccessDenied,
         QStringLiteral("Path/File access error")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const PageWriteResult& result :
             {writer.writeFile(PostView::allOf(topic), c.path),
              writer.writeViewerFile(PostView::allOf(topic), c.path)}) {
            EXPECT_FALSE(result.written);
            EXPECT_EQ(result.failure.kind, c.kind);
            EXPECT_EQ(result.failure.message, c.message);
        }
    }
}

TEST_F(PostPageWriterTest, DevicesGetTheFileFormOrSayWhyNot)
{
    ASSERT_TRUE(writer.writeFile(PostView::starterOf(topic), pagePath()).written);
    QBuffer buffer;
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    const PageWriteResult written = writer.writeTo(PostView::starterOf(topic), buffer);
    EXPECT_TRUE(written.written);
    EXPECT_TRUE(written.failure.ok());
    EXPECT_EQ(written.thread.id, topic);
    EXPECT_EQ(buffer.data(), readAll(pagePath()));

    QBuffer closed;
    const PageWriteResult notOpen = writer.writeTo(PostView::starterOf(topic), closed);
    EXPECT_FALSE(notOpen.written);
    EXPECT_EQ(notOpen.failure.kind, PageFailure::Kind::NotOpen);
    EXPECT_EQ(notOpen.failure.message, QStringLiteral("Bad file name or number"));

    // A device that takes nothing more: the page is cut, and said so once.
    QByteArray none;
    QBuffer full(&none);
    ASSERT_TRUE(full.open(QIODevice::ReadOnly));
    const PageWriteResult cut = writer.writeTo(PostView::starterOf(topic), full);
    EXPECT_FALSE(cut.written);
    EXPECT_EQ(cut.failure.kind, PageFailure::Kind::DiskFull);
    EXPECT_EQ(cut.failure.message, QStringLiteral("Disk full"));
}

TEST_F(PostPageWriterTest, AnOldPageFileIsReplaced)
{
    {
        QFile old(pagePath());
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(100000, 'x'));
    }
    ASSERT_TRUE(writer.writeFile(PostView::authorOf(topic, QStringLiteral("路人")), pagePath()).written);
    const QByteArray file = readAll(pagePath());
    EXPECT_FALSE(file.contains("xxx"));
    EXPECT_TRUE(file.startsWith("\xEF\xBB\xBF<html>\r\n"));
}

// A link someone put in the page's place goes; what it named stays as it was.
TEST_F(PostPageWriterTest, ALinkInThePagesPlaceIsNotWrittenThrough)
{
    const QString victim = lib.folder() + QStringLiteral("/victim.txt");
    {
        QFile file(victim);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("keep me");
    }
    ASSERT_TRUE(QFile::link(victim, pagePath()));
    ASSERT_TRUE(writer.writeFile(PostView::allOf(topic), pagePath()).written);
    EXPECT_EQ(readAll(victim), QByteArray("keep me"));
    EXPECT_FALSE(QFileInfo(pagePath()).isSymLink());
    EXPECT_TRUE(readAll(pagePath()).startsWith("\xEF\xBB\xBF<html>\r\n"));
}

// The viewer's page: a view of up to the whole-page limit is the page
// writeFile writes; a longer one holds a window of its posts, which comes
// with the page, and the thread's title.
TEST_F(PostPageWriterTest, TheViewersPageOfALongViewHoldsAWindowOfItsPosts)
{
    const PageWriteResult whole = writer.writeFile(PostView::allOf(topic), pagePath());
    const QByteArray wholeFile = readAll(pagePath());
    const PageWriteResult shortView = writer.writeViewerFile(PostView::allOf(topic), pagePath());
    EXPECT_TRUE(shortView.written);
    EXPECT_TRUE(shortView.failure.ok());
    EXPECT_FALSE(shortView.window);
    EXPECT_EQ(shortView.thread.title, whole.thread.title);
    EXPECT_EQ(readAll(pagePath()), wholeFile);

    const qint32 longTopic = lib.addThread(QStringLiteral("长帖 & <b>"), QStringLiteral("楼主"));
    for (int i = 0; i <= PostWindow::kWholePageLimit; ++i)
        lib.addPost(longTopic, i % 2 ? QStringLiteral("路人") : QStringLiteral("楼主"),
                    QStringLiteral("第%1楼").arg(i), i < 10);
    const PageWriteResult longView = writer.writeViewerFile(PostView::allOf(longTopic), pagePath());
    EXPECT_TRUE(longView.written);
    EXPECT_TRUE(longView.failure.ok()) << longView.failure.message.toStdString();
    ASSERT_TRUE(longView.window);
    EXPECT_EQ(longView.window->size(), PostWindow::kWholePageLimit + 1);
    EXPECT_EQ(longView.window->starter(), QStringLiteral("楼主"));
    EXPECT_EQ(longView.thread.id, longTopic);
    const QString page = fileAsText(readAll(pagePath()));
    EXPECT_TRUE(page.contains(QStringLiteral("data-total='301'")));
    EXPECT_TRUE(page.contains(QStringLiteral("data-source='velmora-posts:") +
                              longView.window->token() + QLatin1Char('/')));
    EXPECT_TRUE(page.contains(expectedTitle(QStringLiteral("长帖 &amp; &lt;b&gt;"))));
    EXPECT_EQ(page.count(QStringLiteral("<div id='s")), PostWindow::kOpeningPosts);

    // The starter's posts alone are few enough for a whole page.
    const PageWriteResult starters =
        writer.writeViewerFile(PostView::starterOf(longTopic), pagePath());
    EXPECT_TRUE(starters.written);
    EXPECT_FALSE(starters.window);
    EXPECT_EQ(fileAsText(readAll(pagePath())).count(QStringLiteral("<div id='s")),
              PostWindow::kWholePageLimit / 2 + 1);
}

// A thread the library does not hold gives a page without a title, and no
// thread with it.
TEST_F(PostPageWriterTest, AThreadTheLibraryDoesNotHoldComesBackEmpty)
{
    const qint32 missing = other + 1000;
    const BuiltPage built = writer.build(PostView::allOf(missing));
    EXPECT_TRUE(built.failure.ok()) << built.failure.message.toStdString();
    EXPECT_EQ(built.thread.id, 0);
    EXPECT_EQ(built.thread.title, QString());
    EXPECT_TRUE(built.html.contains(expectedTitle(QString())));
    EXPECT_FALSE(built.html.contains(QStringLiteral("<div id='s")));
}

} // namespace
