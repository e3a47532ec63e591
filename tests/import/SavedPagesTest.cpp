// Pages readers saved with their browsers, stored as their threads without
// the network: grouped by the board and id they name, in page order, with
// the pictures the browser kept beside them.
#include "DownloadHarness.h"
#include "fixture/ForumFixture.h"
#include "fixture/LaterForumFixture.h"
#include "fixture/PictureBytes.h"
#include "fixture/SavedPagesFixture.h"

#include "import/SavedPage.h"
#include "import/SavedPagesImport.h"
#include "support/ChineseLocale.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>

#include <gtest/gtest.h>

static void PrintTo(const QString& value, std::ostream* os)
{
    *os << '"' << value.toStdString() << '"';
}

namespace {

using Status = DownloadResult::Status;
using SavedPagesFixture::Browser;
using SavedPagesFixture::savePage;
using SavedPagesFixture::writeFile;

// The posts as the forum's pages hold them, but for the pictures: a saved
// page's picture points at the browser's copy, which the program takes back
// to the picture's own address.
QString postsOfPages(const LaterThread& thread, const QList<int>& pages)
{
    QStringList rows;
    for (int page : pages) {
        for (const LaterPost& post : thread.pages.at(page - 1))
            rows.append(QString::number(post.floor) + QLatin1Char('|') +
                        LaterForumFixture::headerOf(thread, post) + QLatin1Char('|') + post.body.trimmed());
    }
    static const QRegularExpression loading(QStringLiteral("src=\"[^\"]*imgloading.gif\" original=\"([^\"]*)\""));
    return rows.join(QLatin1Char('\n')).replace(loading, QStringLiteral("src=\"\\1\" original=\"\\1\""));
}

SavedPagesSummary import(DownloadHarness& h, const QStringList& paths)
{
    SavedPagesImport run(paths, *h.library);
    QSignalSpy finished(&run, &SavedPagesImport::finished);
    run.start();
    if (!finished.wait(60000)) {
        ADD_FAILURE() << "the import did not end";
        return {};
    }
    return finished.constFirst().constFirst().value<SavedPagesSummary>();
}

TEST(SavedPages, AFolderOfSavedPagesBecomesTheThreadWithThePicturesKeptBesideThem)
{
    for (const Browser browser : {Browser::Chrome, Browser::Firefox}) {
        SCOPED_TRACE(browser == Browser::Chrome ? "chrome" : "firefox");
        DownloadHarness h;
        const LaterThread thread = LaterThread::make(QStringLiteral("保存的帖子"), 3, 6, 51);
        const QString folder = h.dir.path(QStringLiteral("saved"));
        // Saved out of order, as a reader saves pages.
        for (int page : {3, 1, 2})
            savePage(folder, thread, page, browser);

        const SavedPagesSummary summary = import(h, {folder});

        ASSERT_EQ(summary.threads.size(), 1);
        EXPECT_EQ(summary.threads.constFirst().result.status, Status::Done)
            << summary.threads.constFirst().result.message.toStdString();
        EXPECT_EQ(h.postsWithFloors().join(QLatin1Char('\n')).toStdString(), postsOfPages(thread, {1, 2, 3}).toStdString());
        // Two pictures a page were kept by the browser; the loading picture is none.
        EXPECT_EQ(summary.threads.constFirst().pictures, 6);
        EXPECT_EQ(h.count(QStringLiteral("SELECT count(*) FROM Pictures WHERE Bytes IS NOT NULL")), 6);
        EXPECT_EQ(h.count(QStringLiteral("SELECT count(*) FROM Pictures WHERE Address LIKE '%_files%'")), 0);
        for (const QString& row : h.postsWithFloors())
            EXPECT_FALSE(row.contains(QStringLiteral("_files"))) << row.toStdString();
        // Nothing was asked of any server.
        EXPECT_TRUE(h.server.requests().isEmpty());
    }
}

TEST(SavedPages, PagesNotSavedAreNamedAndTheRestIsStored)
{
    DownloadHarness h;
    const LaterThread thread = LaterThread::make(QStringLiteral("缺页的帖子"), 4, 5, 52);
    const QString folder = h.dir.path(QStringLiteral("saved"));
    for (int page : {1, 2, 4})
        savePage(folder, thread, page, Browser::Chrome, 0);

    const SavedPagesSummary summary = import(h, {folder});

    ASSERT_EQ(summary.threads.size(), 1);
    const DownloadResult& result = summary.threads.constFirst().result;
    EXPECT_EQ(result.status, Status::Incomplete) << result.message.toStdString();
    EXPECT_EQ(result.missingPages, QList<int>{3});
    EXPECT_TRUE(result.message.contains(QStringLiteral("第3页没有保存"))) << result.message.toStdString();
    EXPECT_EQ(h.postsWithFloors().join(QLatin1Char('\n')).toStdString(), postsOfPages(thread, {1, 2, 4}).toStdString());
}

TEST(SavedPages, ThreadsAreToldApartByTheirBoardAndIdAndOtherFilesAreNamed)
{
    DownloadHarness h;
    const LaterThread first = LaterThread::make(QStringLiteral("第一个"), 2, 4, 53);
    LaterThread second = LaterThread::make(QStringLiteral("第一个"), 1, 4, 54); // the same title
    second.board = QStringLiteral("house");
    second.boardName = QStringLiteral("房产天地");
    const QString folder = h.dir.path(QStringLiteral("saved"));
    savePage(folder, first, 1, Browser::Chrome, 0);
    savePage(folder + QStringLiteral("/more"), first, 2, Browser::Firefox, 0);
    savePage(folder + QStringLiteral("/copy"), first, 2, Browser::Chrome, 0); // saved twice
    savePage(folder, second, 1, Browser::Firefox, 0);
    writeFile(folder + QStringLiteral("/notes.html"), "<html><body><p>我的笔记</p></body></html>");
    // A page a browser keeps among a page's parts is no page of its own.
    writeFile(folder + QStringLiteral("/x_files/ad.html"), "<html><body>ad</body></html>");

    const SavedPagesSummary summary = import(h, {folder});

    ASSERT_EQ(summary.threads.size(), 2);
    EXPECT_EQ(h.topicCount(), 2);
    for (const SavedThreadResult& thread : summary.threads)
        EXPECT_EQ(thread.result.status, Status::Done) << thread.result.message.toStdString();
    EXPECT_EQ(h.postCount(), 12);
    ASSERT_EQ(summary.skipped.size(), 1);
    EXPECT_TRUE(summary.skipped.constFirst().contains(QStringLiteral("notes.html")));
}

TEST(SavedPages, APictureOutsideThePagesFolderIsNeverRead)
{
    DownloadHarness h;
    const LaterThread thread = LaterThread::make(QStringLiteral("越界的图片"), 1, 3, 55);
    const QString folder = h.dir.path(QStringLiteral("saved/inner"));
    const QString page = savePage(folder, thread, 1, Browser::Chrome, 0);
    // A picture beside the folder, and the page pointing up at it.
    writeFile(h.dir.path(QStringLiteral("saved/secret.jpg")), PictureBytes::jpeg(30, 30));
    QFile file(page);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QString html = QString::fromUtf8(file.readAll());
    file.close();
    const qsizetype src = html.indexOf(QStringLiteral("imgloading.gif\""));
    ASSERT_GT(src, 0);
    html.replace(html.lastIndexOf(QStringLiteral("src=\""), src), src + 15 - html.lastIndexOf(QStringLiteral("src=\""), src),
                 QStringLiteral("src=\"../secret.jpg\""));
    writeFile(page, html.toUtf8());

    const SavedPagesSummary summary = import(h, {page});

    ASSERT_EQ(summary.threads.size(), 1);
    EXPECT_EQ(summary.threads.constFirst().result.status, Status::Done);
    EXPECT_EQ(summary.threads.constFirst().pictures, 0);
    EXPECT_EQ(h.count(QStringLiteral("SELECT count(*) FROM Pictures WHERE Bytes IS NOT NULL")), 0);
    for (const QString& row : h.postsWithFloors())
        EXPECT_FALSE(row.contains(QStringLiteral("secret"))) << row.toStdString();
}

TEST(SavedPages, AnOldLayoutPageSavedInItsGbkBytesIsRead)
{
    DownloadHarness h;
    const FixtureThread thread = FixtureThread::make(QStringLiteral("旧版保存"), {QStringLiteral("301")}, 4, 56);
    const QString folder = h.dir.path(QStringLiteral("saved"));
    const QByteArray from = thread.address(0).toLatin1();
    writeFile(folder + QStringLiteral("/旧版保存.htm"),
              "<!-- saved from url=(00" + QByteArray::number(from.size()) + ")" + from + " -->\r\n" +
                  ForumFixture::renderPage(thread, 0));

    const SavedPagesSummary summary = import(h, {folder});

    ASSERT_EQ(summary.threads.size(), 1);
    EXPECT_EQ(summary.threads.constFirst().result.status, Status::Done)
        << summary.threads.constFirst().result.message.toStdString();
    EXPECT_EQ(summary.threads.constFirst().title, thread.title);
    EXPECT_EQ(h.postCount(), 4);
}

TEST(SavedPages, TheCompanionSaysHowMuchWasStoredByItsExitStatus)
{
    struct Case
    {
        const char* name;
        QList<int> saved;
        int exitCode;
        const char* said;
    };
    const Case cases[] = {
        {"whole", {1, 2, 3}, 0, "stored: "},
        {"a page missing", {1, 3}, 2, "stored with pages missing: "},
        {"nothing of the forum", {}, 1, "no saved thread page"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const LaterThread thread = LaterThread::make(QStringLiteral("命令行导入"), 3, 3, 57);
        const QString folder = dir.path(QStringLiteral("saved"));
        QDir().mkpath(folder);
        for (int page : c.saved)
            savePage(folder, thread, page, Browser::Chrome, 1);
        QProcess process;
        process.setProcessEnvironment(inChinese());
        process.start(QStringLiteral(VELMORA_CLI_PATH),
                      {QStringLiteral("import-pages"), folder, QStringLiteral("--library"),
                       dir.path(QStringLiteral("lib.mdb"))});
        ASSERT_TRUE(process.waitForFinished(60000));
        const QString err = QString::fromUtf8(process.readAllStandardError());
        EXPECT_EQ(process.exitCode(), c.exitCode) << err.toStdString();
        EXPECT_TRUE(err.contains(QString::fromUtf8(c.said))) << err.toStdString();
    }
}

} // namespace
