// The real viewer: a click on "已读" must reach the program with the exact
// read-mark address while the viewer keeps its page. A fresh view per test.
#include "HostilePostsTest.h"
#include "BuiltInViewer.h"
#include "LongViewTest.h"
#include "PendingWorkTest.h"
#include "PicturesOfflineTest.h"
#include "PageLookTest.h"
#include "PostBoxesTest.h"
#include "WebTest.h"

#include "app/InstanceLock.h"
#include "app/ReaderSelection.h"
#include "app/Settings.h"
#include "viewer/StatusLine.h"
#include "app/MainWindow.h"
#include "reader/PostPageWriter.h"
#include "reader/ReadMarkLink.h"
#include "store/Database.h"
#include "store/Library.h"
#include "viewer/PostViewer.h"
#include "viewer/ViewerSchemes.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>

#include <memory>

using WebTest::evaluate;
using WebTest::kPatience;

namespace {

// The name holds characters that mean something in addresses, scripts and attributes (a bar,
// slash, colon, percent sign, both quotes, backslash, space). If any step between the page's link
// and the program escaped one wrongly, the exact comparison in clickReadAndCheck would fail.
const PostView kView = PostView::authorOf(7, QStringLiteral("张三|/:%\"\\ 'x'"), true);
// The starter the pages' links name for a view of every post.
const QString kStarter = QStringLiteral("李四");

// A link that opens a window of its own; it stands outside the posts, which
// would lose its target.
const QString kPopupLink =
    QStringLiteral("<a id='popup' target='_blank' href='about:blank'>new</a>");

// Builds a page with posts 4 and 5. The tests wait for, click and inspect post 5's link, element
// "s5". The view passed in goes into the page head, so a caller using a view other than kView must
// hand the same one to clickReadAndCheck.
QString samplePage(const PostView& view = kView)
{
    return QStringLiteral("<html>") + PostPageWriter::head(view, kStarter) +
           PostPageWriter::kBodyOpen + PostPageWriter::titleBlock(QStringLiteral("标题")) +
           PostPageWriter::postBlock(4, PostHeading::of(QStringLiteral("作者：张三 回复日期：x"), 1),
                                     QStringLiteral("<p>one</p>"), true) +
           PostPageWriter::postBlock(5, PostHeading::of(QStringLiteral("作者：张三 回复日期：y"), 2),
                                     QStringLiteral("<p>two</p>"), false) +
           kPopupLink + QStringLiteral("</body></html>");
}

} // namespace

// Each test drives the viewer made by init, except the window test, which works on the viewer
// inside its own MainWindow.
class PostViewerTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        mView = std::make_unique<PostViewer>();
        mView->resize(800, 600);
        mView->show();
    }
    // Runs after a failed test too, so page state and hidden links never carry over into the next
    // test.
    void cleanup() { mView.reset(); }

    void clickInThePageFileReachesTheProgram()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("TEMP.html"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The leading bytes are the UTF-8 byte order mark, which tells the browser how to decode
        // the Chinese text; the innerText comparison below depends on that.
        file.write("\xEF\xBB\xBF" + samplePage().toUtf8());
        file.close();

        MemoryStatusLine status;
        // Set before the navigation so that this load is reported to it.
        mView->setStatusLine(&status);
        mView->navigateToFile(path);
        QVERIFY(WebTest::loaded(*mView));
        // A finished load hides the progress bar it showed.
        QVERIFY(!status.progressShown);
        QCOMPARE(status.panel2, QStringLiteral("完毕"));
        QCOMPARE(
            evaluate(*mView, QStringLiteral("document.getElementById('s5').innerText")).toString(),
            QStringLiteral("已读"));
        clickReadAndCheck(QUrl::fromLocalFile(path).toString());

        // A page written after a page file runs its own script too, although
        // the file's policy admitted only the file's.
        const PostView other = PostView::allOf(8);
        // The click above left the old page's "s5" with display "none", so waiting for mere
        // existence would be met by the old page at once. Asking for an empty display as well
        // waits for the new page.
        mView->showHtml(samplePage(other));
        QTRY_VERIFY_WITH_TIMEOUT(
            evaluate(*mView, QStringLiteral("!!document.getElementById('s5') && "
                                            "document.getElementById('s5').style.display == ''"))
                .toBool(),
            kPatience);
        // The new page was built for another view, so the link must now name that view instead of
        // kView.
        clickReadAndCheck(evaluate(*mView, QStringLiteral("location.href")).toString(), other);
    }

    void clickInAWrittenPageReachesTheProgram()
    {
        mView->showHtml(samplePage());
        QVERIFY(mView->hasDocument());
        // The write runs after the initial page is there; wait for its result.
        QTRY_VERIFY_WITH_TIMEOUT(
            evaluate(*mView, QStringLiteral("!!document.getElementById('s5')")).toBool(),
            kPatience);
        // Taken before the click, so that clickReadAndCheck can show that following the read link
        // did not move the page.
        const QString before = evaluate(*mView, QStringLiteral("location.href")).toString();
        QVERIFY(before.startsWith(QStringLiteral("file:")));
        // The frame's own handlers still refuse the context menu and selection.
        QCOMPARE(evaluate(*mView, QStringLiteral("typeof document.body.onselectstart")).toString(),
                 QStringLiteral("function"));
        clickReadAndCheck(before);

        // Later pages are written in place: no navigation.
        QSignalSpy loads(mView->page(), &QWebEnginePage::loadStarted);
        // The spy is created once the first page is there, so it counts only loads begun from here
        // on. The count is read after "later" appears; read earlier, a zero could just mean that
        // the write had not happened yet.
        mView->showHtml(QStringLiteral("<p id='later'>later</p>"));
        QTRY_VERIFY_WITH_TIMEOUT(
            evaluate(*mView, QStringLiteral("!!document.getElementById('later')")).toBool(),
            kPatience);
        QCOMPARE(loads.size(), 0);
        QCOMPARE(evaluate(*mView, QStringLiteral("location.href")).toString(), before);
    }

    // A page file may show pictures from the program's folder (the help
    // page's), but may not reach other files on the disk.
    void pageFilesReachOnlyTheProgramsFolder()
    {
        QTemporaryDir program;
        QTemporaryDir elsewhere;
        // The width of 4 is what the checks below look for: an image that loaded reports a
        // naturalWidth of 4, a refused one 0.
        QImage picture(4, 3, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QDir(program.path()).mkpath(QStringLiteral("help"));
        const QString allowed = program.filePath(QStringLiteral("help/1.png"));
        const QString outside = elsewhere.filePath(QStringLiteral("secret.png"));
        QVERIFY(picture.save(allowed));
        // A valid picture as well, so a width of 0 can only come from the refusal and not from a
        // broken file.
        QVERIFY(picture.save(outside));
        // Climbing out of the program's folder is refused too.
        const QString climbing = program.path() + QStringLiteral("/help/../../") +
                                 QFileInfo(elsewhere.path()).fileName() +
                                 QStringLiteral("/secret.png");
        mView->setBaseFolder(program.path());

        // The page lies in the same folder as secret.png, so the test also shows that being next
        // to the page gives a file no access.
        const QString page = elsewhere.filePath(QStringLiteral("TEMP.html"));
        QFile file(page);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("<html><body><img id='a' src='%1'><img id='b' src='%2'>"
                                  "<img id='c' src='%3'></body></html>")
                       .arg(QUrl::fromLocalFile(allowed).toString(),
                            QUrl::fromLocalFile(outside).toString(), climbing)
                       .toUtf8());
        file.close();
        mView->navigateToFile(page);
        QVERIFY(WebTest::loaded(*mView));
        // Answers -1 while the image is still loading, 0 once it has failed, and the real width
        // once it has loaded. Keeping -1 apart from 0 matters: a picture that is merely slow must
        // not pass for a refused one.
        const auto width = [this](const char* id) {
            return evaluate(*mView,
                            QStringLiteral("(function(){var i=document.getElementById('%1');"
                                           "return i.complete ? i.naturalWidth : -1;})()")
                                .arg(QLatin1String(id)))
                .toInt();
        };
        QTRY_COMPARE_WITH_TIMEOUT(width("a"), 4, kPatience);
        QTRY_VERIFY_WITH_TIMEOUT(width("b") == 0 && width("c") == 0, kPatience);
    }

    void newWindowsAndDialogsAreRefused()
    {
        mView->showHtml(samplePage());
        QTRY_VERIFY_WITH_TIMEOUT(
            evaluate(*mView, QStringLiteral("!!document.getElementById('popup')")).toBool(),
            kPatience);
        // A refused window.open returns null to the script; an opened one would return a window
        // object.
        QCOMPARE(evaluate(*mView, QStringLiteral("window.open('about:blank') === null")).toBool(),
                 true);
        // No dialog box either: the script goes on at once.
        QCOMPARE(evaluate(*mView, QStringLiteral("alert('x'); confirm('y') ? 2 : 1")).toInt(), 1);
        // A link with a target of its own: nothing opens, and a later read
        // mark still arrives from the same page.
        evaluate(*mView, QStringLiteral("document.getElementById('popup').click(); 1"));
        clickReadAndCheck(evaluate(*mView, QStringLiteral("location.href")).toString());
    }

    // The whole reading path in the window: first activation, a click on a
    // thread, a click on "已读" in the page the viewer loaded.
    void windowMarksPostsReadFromThePage()
    {
        // Fills a library with one thread of four posts, lets a real MainWindow show it, and then
        // reads the marks back from the database. The expected result is that clicking the
        // starter's second post marks the starter's first two posts and nothing else.
        QTemporaryDir dir;
        const QString libraryPath = dir.filePath(QStringLiteral("lib.mdb"));
        QVERIFY(Library::create(libraryPath).ok());
        QList<qint64> starterPosts;
        {
            // Held in a scope of its own, so this connection is closed before the window opens the
            // same library.
            const std::unique_ptr<Library> filling = Library::open(libraryPath);
            QVERIFY(filling);
            Database& db = filling->database();
            db.execute(QStringLiteral(
                "INSERT INTO tblTopics (FTitle, CatID, FAuthor, Furl) VALUES "
                "('题目', 0, '楼主', 'http://www.tianya.cn/publicforum/content/free/1/5.shtml')"));
            const qint64 topic = db.lastInsertId();
            // Posts 0, 2 and 3 are by the starter and post 1 by a passer-by. The insert has no
            // author column: the passer-by's name stands only in the post title, so the author
            // list checked below has to be drawn from there.
            for (int i = 0; i < 4; ++i) {
                const QString author = i == 1 ? QStringLiteral("路人") : QStringLiteral("楼主");
                db.execute(
                    QStringLiteral("INSERT INTO tblArticles (FPostTitle, FPostContent, TopicID, "
                                   "FPosturl) VALUES (?, ?, ?, 'u')"),
                    {QStringLiteral("作者：%1  回复日期：2010-1-%2  回复").arg(author).arg(i + 1),
                     QStringLiteral("<p>%1</p>").arg(i), topic});
                // Holds the ids of posts 0, 2 and 3, in ascending order as they were inserted.
                if (i != 1)
                    starterPosts.append(db.lastInsertId());
            }
        }
        // Set before the window writes its page, because TEMP.html is expected in this folder
        // further down.
        qputenv("TEMP", QFile::encodeName(dir.path()));
        // An ini file in the temporary folder keeps the test away from the user's own settings.
        QSettings store(dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
        Settings settings(store);
        settings.setDbPath(libraryPath);
        InstanceLock lock(dir.path());

        // Declared after the settings and the lock it is given, so it is destroyed before them.
        MainWindow window(settings, lock);
        QVERIFY(window.start());
        window.show();
        window.selection().activate();
        QCOMPARE(window.selection().starterSelection().currentIndex(),
                 window.authorTree().starterIndex(0));
        // The 1 counts threads: the library holds one topic, although that topic has four posts.
        QCOMPARE(window.selection().titleText(),
                 QStringLiteral("Velmora Downloader\\楼主下共 1 篇帖子。 "));

        window.selection().selectThread(0);
        QVERIFY(WebTest::loaded(postViewer(window)));
        QCOMPARE(postViewer(window).page()->url(),
                 QUrl::fromLocalFile(dir.filePath(QStringLiteral("TEMP.html"))));
        QCOMPARE(window.selection().authors(),
                 (QStringList{QStringLiteral("楼主"), QStringLiteral("路人")}));

        // This is post 2 of the loop, with the passer-by's post 1 before it and the starter's post
        // 3 after it.
        const QString second = QString::number(starterPosts.at(1));
        QVERIFY(WebTest::userClick(postViewer(window), QStringLiteral("#s%1 a").arg(second)));
        // The click was on the second post's link, yet the first post's link must vanish too,
        // since marking reaches back over the starter's earlier posts.
        const QString first = QString::number(starterPosts.at(0));
        QTRY_COMPARE_WITH_TIMEOUT(
            evaluate(postViewer(window),
                     QStringLiteral("document.getElementById('s%1').style.display").arg(first))
                .toString(),
            QStringLiteral("none"), kPatience);
        // A fresh connection reads what was stored in the file, not what the window holds in
        // memory.
        const std::unique_ptr<Library> check = Library::open(libraryPath);
        QVERIFY(check);
        Query rows = check->database().query(
            QStringLiteral("SELECT ID FROM tblArticles WHERE FRead ORDER BY ID"));
        QList<qint64> marked;
        for (; !rows.eof(); rows.next())
            marked.append(rows.integer(0));
        // Expects the ids of posts 0 and 2. Post 1 stays unread although it lies between them,
        // being by another author, and post 3 because it comes after the click. The ORDER BY above
        // makes the two lists comparable.
        QCOMPARE(marked, starterPosts.mid(0, 2));
        qunsetenv("TEMP");
    }

private:
    // Clicks post 5's read link and checks both ends: the program gets the exact link, and the
    // page stays where it was with its look updated. The page must already show "s5", pageAddress
    // must be its address from before the click, and view must be the one the page was written
    // for.
    void clickReadAndCheck(const QString& pageAddress, const PostView& view = kView)
    {
        // Created before the click, since a spy records only signals sent after it exists.
        QSignalSpy links(mView.get(), &PostViewer::commandLinkRequested);
        QVERIFY(WebTest::userClick(*mView, QStringLiteral("#s5 a")));
        QVERIFY(links.wait(kPatience));
        QCOMPARE(links.at(0).at(0).toString(), ReadMarkLink::build(5, view, kStarter));
        // Parsing the received link must give back an equal view, so building and parsing are
        // checked against each other, special characters included.
        const auto mark = ReadMarkLink::parse(links.at(0).at(0).toString());
        QVERIFY(mark.has_value());
        QVERIFY(mark->view == view);

        QCOMPARE(evaluate(*mView, QStringLiteral("location.href")).toString(), pageAddress);
        QCOMPARE(evaluate(*mView, QStringLiteral("document.getElementById('s5').style.display"))
                     .toString(),
                 QStringLiteral("none"));
        // Browsers report a transparent background in this form, so the post must have no colour
        // of its own after the click.
        QCOMPARE(
            evaluate(*mView, QStringLiteral("getComputedStyle(document.getElementById('5')).backgroundColor"))
                .toString(),
            QStringLiteral("rgba(0, 0, 0, 0)"));
        // The check above asked the document for its address; this one asks the engine's page
        // object, which must not have moved to the link's address either.
        QCOMPARE(mView->page()->url().scheme(), QStringLiteral("file"));
    }

    std::unique_ptr<PostViewer> mView;
};

int main(int argc, char** argv)
{
    // Qt WebEngine accepts custom address schemes only before the application object exists, so
    // this call has to stay first.
    registerViewerSchemes();
    QApplication app(argc, argv);
    // Comes before any test runs, so it is in force when the window test builds its MainWindow.
    useBuiltInViewer();
    PostViewerTest viewer;
    HostilePostsTest hostile;
    PendingWorkTest pending;
    PicturesOfflineTest pictures;
    LongViewTest longView;
    PostBoxesTest boxes;
    PageLookTest look;
    // qExec returns the number of failed tests. The sums let every suite run even after an earlier
    // one has failed, and the exit code is zero only when none did.
    int failures = QTest::qExec(&viewer, argc, argv);
    failures += QTest::qExec(&boxes, argc, argv);
    failures += QTest::qExec(&look, argc, argv);
    failures += QTest::qExec(&longView, argc, argv);
    failures += QTest::qExec(&hostile, argc, argv);
    failures += QTest::qExec(&pictures, argc, argv);
    return failures + QTest::qExec(&pending, argc, argv);
}

#include "PostViewerTest.moc"
