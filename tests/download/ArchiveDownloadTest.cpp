// Threads read from the Web Archive: capture addresses, the newest capture
// of each page, pages never captured, the archive's 429s, its pictures, and
// the forum tried first when a kept thread is updated.
#include "DownloadHarness.h"
#include "fixture/ArchiveFixture.h"
#include "fixture/LaterForumFixture.h"
#include "fixture/PictureBytes.h"

#include "download/PictureCollector.h"
#include "net/ArchiveGate.h"
#include "reader/PostHeading.h"
#include "reader/PostPageWriter.h"
#include "store/PictureStore.h"
#include "support/ChineseLocale.h"
#include "translations/ProgramTranslation.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTranslator>

#include <gtest/gtest.h>

// Failure messages show texts as text.
static void PrintTo(const QString& value, std::ostream* os)
{
    *os << '"' << value.toStdString() << '"';
}

namespace {

using Status = DownloadResult::Status;

const QString kArchive = QStringLiteral("http://web.archive.org/");

std::string text(const DownloadResult& result)
{
    return result.message.toStdString();
}

QStringList postsOfPages(const LaterThread& thread, const QList<int>& pages)
{
    QStringList rows;
    for (int page : pages) {
        for (const LaterPost& post : thread.pages.at(page - 1))
            rows.append(QString::number(post.floor) + QLatin1Char('|') +
                        LaterForumFixture::headerOf(thread, post) + QLatin1Char('|') + post.body.trimmed());
    }
    return rows;
}

// A thread of four pages as the archive keeps it: page 1 and page 2 each
// captured twice (early, when the thread had two pages and page 2 half its
// posts, and late), page 3 never, page 4 once.
struct ArchivedThread
{
    LaterThread late = LaterThread::make(QStringLiteral("存档里的帖子"), 4, 10, 41);
    LaterThread early = late;

    explicit ArchivedThread(ArchiveFixture& archive, bool withShutdownNotice = true)
    {
        early.pages = {late.pages.at(0), late.pages.at(1).mid(0, 5)};
        archive.capture(QStringLiteral("20140301000000"), late.address(1),
                        LaterForumFixture::renderPage(early, 1));
        archive.capture(QStringLiteral("20140301000500"), late.address(2),
                        LaterForumFixture::renderPage(early, 2));
        archive.capture(QStringLiteral("20160501000000"), late.address(1),
                        LaterForumFixture::renderPage(late, 1));
        archive.capture(QStringLiteral("20160501000700"), late.address(2),
                        LaterForumFixture::renderPage(late, 2));
        archive.capture(QStringLiteral("20160501001000"), late.address(4),
                        LaterForumFixture::renderPage(late, 4));
        // The forum's shutdown notice, captured after the pages.
        if (withShutdownNotice)
            archive.captureRedirect(QStringLiteral("20230601000000"), late.address(1),
                                QStringLiteral("http://bbs.tianya.cn/notice.html"));
    }
};

class ArchiveDownload : public ::testing::Test
{
protected:
    ArchiveDownload()
    {
        h.options.archive = &gate;
        // Requests overlap only if the program lets them: every answer waits.
        h.server.setLatency(15);
    }

    // Only the archive's requests, in order.
    QStringList archiveRequests() const
    {
        QStringList asked;
        for (const QString& url : h.server.requests())
            if (url.startsWith(kArchive))
                asked.append(url);
        return asked;
    }

    DownloadHarness h;
    ArchiveFixture archive{h.server};
    ArchiveGate gate{ArchiveGate::Pace{0, 0, 50, 60000, 6}};
};

TEST_F(ArchiveDownload, AThreadKeptOnlyThereIsStoredFromEachPagesNewestCaptureWithTheMissingPageNamed)
{
    const ArchivedThread thread(archive);
    // Typed as readers find it: the early capture of the first page.
    const QString typed = QStringLiteral("http://web.archive.org/web/2014/") + thread.late.address(1);

    const DownloadResult result = h.download(typed);

    EXPECT_EQ(result.status, Status::Incomplete) << text(result);
    EXPECT_EQ(result.missingPages, QList<int>{3});
    EXPECT_TRUE(result.message.contains(QStringLiteral("第3页没有存档"))) << text(result);
    EXPECT_EQ(result.pagesStored, 3);
    EXPECT_EQ(h.postsWithFloors(), postsOfPages(thread.late, {1, 2, 4}));
    // The bodies hold the forum's own addresses, and nothing of the
    // archive's page around them.
    for (const QString& row : h.postsWithFloors()) {
        EXPECT_FALSE(row.contains(QStringLiteral("web.archive.org"))) << row.toStdString();
        EXPECT_FALSE(row.contains(ArchiveFixture::kToolbar)) << row.toStdString();
        EXPECT_TRUE(row.contains(QStringLiteral("original=\"http://img3.laibafile.cn/"))) << row.toStdString();
    }
    // Every page was asked for in its own bytes, one request at a time;
    // the forum's pages are never asked as the archive shows them.
    for (const QString& url : archiveRequests()) {
        if (url.contains(QStringLiteral("/web/"))) {
            EXPECT_TRUE(url.contains(QStringLiteral("id_/"))) << url.toStdString();
        }
    }
    EXPECT_EQ(h.server.mostAtOnce(kArchive), 1);
    // The thread is kept under its capture, the title from the page.
    const QStringList topics = h.rows(QStringLiteral("tblTopics"));
    ASSERT_EQ(topics.size(), 1);
    EXPECT_TRUE(topics.constFirst().contains(
        QStringLiteral("http://web.archive.org/web/20160501000000/") + thread.late.address(1)))
        << topics.constFirst().toStdString();
}

TEST_F(ArchiveDownload, ALaterUpdateAsksTheForumFirstAndFillsThePageOnceItIsCaptured)
{
    const ArchivedThread thread(archive);
    const QString typed = QStringLiteral("http://web.archive.org/web/20160501000000/") + thread.late.address(1);
    ASSERT_EQ(h.download(typed).status, Status::Incomplete);
    archive.capture(QStringLiteral("20170101000000"), thread.late.address(3),
                    LaterForumFixture::renderPage(thread.late, 3));
    h.server.clearRequests();

    // The update goes by the address the library keeps, as every update does.
    const StoreResult<std::optional<ThreadRecord>> kept = h.library->thread(1);
    ASSERT_TRUE(kept.ok() && kept.value);
    const DownloadResult result = h.download(kept.value->address);

    EXPECT_EQ(result.status, Status::Done) << text(result);
    EXPECT_EQ(h.server.requests().value(0), thread.late.address(1)); // the forum first
    ASSERT_EQ(h.notices.size(), 1);
    EXPECT_TRUE(h.notices.constFirst().contains(QStringLiteral("网页存档"))) << h.notices.constFirst().toStdString();
    QStringList stored = h.postsWithFloors();
    std::sort(stored.begin(), stored.end());
    QStringList expected = postsOfPages(thread.late, {1, 2, 3, 4});
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(stored, expected);
    EXPECT_EQ(h.server.mostAtOnce(kArchive), 1);
}

TEST_F(ArchiveDownload, EachPageIsItsNewestCaptureWhetherOrNotTheListingAnswers)
{
    // Without the listing each page is asked for by the time nearest to
    // now, which is its newest capture unless a later capture holds no
    // page (the forum's shutdown notice): only the listing tells those
    // apart.
    struct Case
    {
        const char* name;
        int listingStatus;
        bool shutdownNotice;
    };
    for (const Case& c : {Case{"listing answers", 200, true}, Case{"listing down", 503, false}}) {
        SCOPED_TRACE(c.name);
        DownloadHarness h;
        ArchiveFixture archive(h.server);
        ArchiveGate gate(ArchiveGate::Pace{0, 0, 50, 60000, 6});
        h.options.archive = &gate;
        h.options.fromArchive = true;
        archive.setListingStatus(c.listingStatus);
        const ArchivedThread thread(archive, c.shutdownNotice);

        // A plain address of the forum, read from the archive.
        const DownloadResult result = h.download(thread.late.address(2));

        EXPECT_EQ(result.status, Status::Incomplete) << text(result);
        EXPECT_EQ(result.missingPages, QList<int>{3});
        EXPECT_EQ(h.postsWithFloors(), postsOfPages(thread.late, {1, 2, 4}));
    }
}

TEST_F(ArchiveDownload, A429IsWaitedOutAndTooLongAWaitEndsTheRunWithOneMessage)
{
    {
        const ArchivedThread thread(archive);
        archive.refuse(1, "0");
        const DownloadResult result =
            h.download(QStringLiteral("http://web.archive.org/web/2016/") + thread.late.address(1));
        EXPECT_EQ(result.status, Status::Incomplete) << text(result);
        const QStringList asked = archiveRequests();
        ASSERT_GE(asked.size(), 2);
        EXPECT_EQ(asked.at(0), asked.at(1)); // the refused request asked again
        EXPECT_EQ(h.server.mostAtOnce(kArchive), 1);
    }
    {
        DownloadHarness h;
        ArchiveFixture archive(h.server);
        ArchiveGate gate(ArchiveGate::Pace{0, 0, 50, 60000, 6});
        h.options.archive = &gate;
        const ArchivedThread thread(archive);
        archive.refuse(1, "3600"); // an hour: longer than anyone waits at the window
        const DownloadResult result =
            h.download(QStringLiteral("http://web.archive.org/web/2016/") + thread.late.address(1));
        EXPECT_EQ(result.status, Status::Failed) << text(result);
        EXPECT_TRUE(result.message.contains(ArchiveGate::gaveUpText())) << text(result);
        EXPECT_EQ(h.topicCount(), 0);
        // The next download through the same gate ends at once with the same
        // words rather than waiting for a turn that never comes.
        const qsizetype asked = archive.asked().size();
        const DownloadResult next =
            h.download(QStringLiteral("http://web.archive.org/web/2016/") + thread.late.address(1));
        EXPECT_EQ(next.status, Status::Failed) << text(next);
        EXPECT_TRUE(next.message.contains(ArchiveGate::gaveUpText())) << text(next);
        EXPECT_EQ(archive.asked().size(), asked);
    }
}

// The program's translation installed for a locale as the window and the
// companion install it, and taken away again.
struct InstalledLanguage
{
    explicit InstalledLanguage(const QLocale& locale)
        : translator(installProgramTranslation(*QCoreApplication::instance(), locale))
    {
    }
    ~InstalledLanguage()
    {
        if (translator) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
    }
    QTranslator* translator;
};

TEST_F(ArchiveDownload, ItsMessagesSpeakTheDesktopsLanguage)
{
    const ArchivedThread thread(archive);
    const LaterThread never = LaterThread::make(QStringLiteral("没人存档"), 2, 5, 43);
    const struct
    {
        const char* name;
        QLocale locale;
        QString missingPage; // a page the archive never captured
        QString failure;     // a thread it never captured at all
        QString readMark;    // the viewer's link that marks a post read
    } cases[] = {
        {"zh_CN", QLocale(QLocale::Chinese, QLocale::China),
         QStringLiteral("第3页没有存档，帖子的其余各页已保存。"), QStringLiteral("没有存档"),
         QStringLiteral(">已读</a>")},
        {"C", QLocale::c(),
         QStringLiteral(
             "Page 3: not in the Web Archive; the other pages of the thread have been saved."),
         QStringLiteral("not in the Web Archive"), QStringLiteral(">Read</a>")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const InstalledLanguage language(c.locale);
        const DownloadResult stored =
            h.download(QStringLiteral("http://web.archive.org/web/2014/") + thread.late.address(1));
        EXPECT_EQ(stored.status, Status::Incomplete) << text(stored);
        EXPECT_EQ(stored.message, c.missingPage);
        const DownloadResult failed =
            h.download(QStringLiteral("http://web.archive.org/web/2015/") + never.address(1));
        EXPECT_EQ(failed.status, Status::Failed) << text(failed);
        EXPECT_TRUE(failed.message.contains(c.failure)) << text(failed);
        // Nothing of the other language is left in either.
        const QRegularExpression chinese(QStringLiteral("[\\x{4e00}-\\x{9fff}]"));
        const bool inChineseText =
            failed.message.contains(chinese) && stored.message.contains(chinese);
        EXPECT_EQ(inChineseText, c.locale.language() == QLocale::Chinese) << text(failed);
        const QString block = PostPageWriter::postBlock(
            7, PostHeading::of(QStringLiteral("作者：路人　回复日期：2011-3-3"), 2),
            QStringLiteral("正文"), false);
        EXPECT_TRUE(block.contains(c.readMark)) << block.toStdString();
    }
}

TEST_F(ArchiveDownload, AnOldAddressNeverCapturedIsReadAtTheLaterSitesCaptures)
{
    const ArchivedThread thread(archive);
    const QString old = QStringLiteral("http://www.tianya.cn/publicforum/content/%1/1/%2.shtml")
                            .arg(thread.late.board, thread.late.id);
    h.options.fromArchive = true;

    const DownloadResult result = h.download(old);

    EXPECT_EQ(result.status, Status::Incomplete) << text(result);
    EXPECT_EQ(h.postsWithFloors(), postsOfPages(thread.late, {1, 2, 4}));
    EXPECT_EQ(h.notices.size(), 1);
}

TEST_F(ArchiveDownload, AThreadTheArchiveNeverCapturedStoresNothing)
{
    const LaterThread thread = LaterThread::make(QStringLiteral("没人存档"), 2, 5, 43);
    const DownloadResult result =
        h.download(QStringLiteral("http://web.archive.org/web/2015/") + thread.address(1));
    EXPECT_EQ(result.status, Status::Failed) << text(result);
    EXPECT_TRUE(result.message.contains(QStringLiteral("没有存档"))) << text(result);
    EXPECT_EQ(h.topicCount(), 0);
}

TEST_F(ArchiveDownload, PicturesComeFromTheirCapturesOneRequestAtATimeKeptUnderTheForumsAddresses)
{
    const ArchivedThread thread(archive);
    const QByteArray bytes = PictureBytes::jpeg(40, 30);
    PictureCollector collector(*h.library, h.options);
    collector.followLibrary();

    const QString typed = QStringLiteral("http://web.archive.org/web/2016/") + thread.late.address(1);
    // The first post's picture is captured; the others are not.
    const QString firstBody = thread.late.pages.at(0).at(0).body;
    const qsizetype at = firstBody.indexOf(QStringLiteral("original=\"")) + 10;
    const QString firstPicture = firstBody.mid(at, firstBody.indexOf(QLatin1Char('"'), at) - at);
    archive.capture(QStringLiteral("20160501000300"), firstPicture, bytes, "image/jpeg");

    ASSERT_EQ(h.download(typed).status, Status::Incomplete);
    if (collector.isBusy()) {
        QSignalSpy idle(&collector, &PictureCollector::idle);
        ASSERT_TRUE(idle.wait(60000));
    }

    EXPECT_EQ(h.server.mostAtOnce(kArchive), 1);
    EXPECT_GE(collector.storedCount(), 1);
    const QStringList pictures = h.rows(QStringLiteral("Pictures"));
    bool kept = false;
    for (const QString& row : pictures)
        kept = kept || (row.contains(firstPicture) && !row.contains(QStringLiteral("web.archive.org")));
    EXPECT_TRUE(kept);
    for (const QString& url : h.server.requests()) {
        EXPECT_FALSE(url.startsWith(QStringLiteral("http://img3.laibafile.cn"))) << url.toStdString();
        if (url.contains(QStringLiteral("laibafile"))) {
            EXPECT_TRUE(url.contains(QStringLiteral("im_/"))) << url.toStdString();
        }
    }
}

} // namespace

namespace {

struct CliOutcome
{
    int exitCode = -1;
    QString err;
};

// velmora-cli reaching the fixture's archive through it as its proxy, on a
// desktop of the locale named (Chinese unless told).
CliOutcome runCli(FixtureServer& server, const QStringList& args, const QString& locale = QString())
{
    QProcess process;
    QProcessEnvironment env = inChinese();
    if (!locale.isEmpty()) {
        env.insert(QStringLiteral("LC_ALL"), locale);
        env.insert(QStringLiteral("LANG"), locale);
    }
    env.insert(QStringLiteral("http_proxy"), QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort()));
    env.remove(QStringLiteral("no_proxy"));
    env.remove(QStringLiteral("NO_PROXY"));
    process.setProcessEnvironment(env);
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    process.start(QStringLiteral(VELMORA_CLI_PATH), args);
    loop.exec(); // the server answers from this loop
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardError())};
}

TEST(ArchiveCli, TheCompanionSaysByItsStatusWhatTheArchiveHeld)
{
    TempDir dir;
    FixtureServer server;
    ASSERT_TRUE(server.start());
    ArchiveFixture archive(server);
    const ArchivedThread thread(archive);
    const QString library = dir.path(QStringLiteral("lib.mdb"));
    const QStringList common = {QStringLiteral("--library"), library, QStringLiteral("--archive-pace"),
                                QStringLiteral("0"), QStringLiteral("--no-pictures")};

    // The forum does not answer: the companion names the option.
    CliOutcome run = runCli(server, QStringList{QStringLiteral("download"), thread.late.address(1)} + common);
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("--from-archive"))) << run.err.toStdString();

    // From the archive: stored, with the page never captured named.
    run = runCli(server, QStringList{QStringLiteral("download"), thread.late.address(1),
                                     QStringLiteral("--from-archive")} + common);
    EXPECT_EQ(run.exitCode, 2) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("stored with pages missing: 存档里的帖子 (第3页"))) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("第3页没有存档"))) << run.err.toStdString();
    EXPECT_EQ(server.mostAtOnce(QStringLiteral("http://web.archive.org/")), 1);

    // Once the page is captured, the update by its capture address stores it.
    archive.capture(QStringLiteral("20170101000000"), thread.late.address(3),
                    LaterForumFixture::renderPage(thread.late, 3));
    run = runCli(server, QStringList{QStringLiteral("download"),
                                     QStringLiteral("http://web.archive.org/web/2016/") + thread.late.address(1)} +
                             common);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
}

TEST(ArchiveCli, TheCompanionSpeaksTheDesktopsLanguage)
{
    const struct
    {
        const char* locale;
        QString summary; // its own line, around the core's words
        QString missingPage;
    } cases[] = {
        {"zh_CN.UTF-8", QStringLiteral("stored with pages missing: 存档里的帖子 (第3页没有下载)"),
         QStringLiteral("第3页没有存档，帖子的其余各页已保存。")},
        {"C", QStringLiteral("stored with pages missing: 存档里的帖子 (Page 3 not downloaded)"),
         QStringLiteral(
             "Page 3: not in the Web Archive; the other pages of the thread have been saved.")},
        {"en_US.UTF-8",
         QStringLiteral("stored with pages missing: 存档里的帖子 (Page 3 not downloaded)"),
         QStringLiteral(
             "Page 3: not in the Web Archive; the other pages of the thread have been saved.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        TempDir dir;
        FixtureServer server;
        ASSERT_TRUE(server.start());
        ArchiveFixture archive(server);
        const ArchivedThread thread(archive);
        const CliOutcome run =
            runCli(server,
                   {QStringLiteral("download"), thread.late.address(1),
                    QStringLiteral("--from-archive"), QStringLiteral("--library"),
                    dir.path(QStringLiteral("lib.mdb")), QStringLiteral("--archive-pace"),
                    QStringLiteral("0"), QStringLiteral("--no-pictures")},
                   QString::fromLatin1(c.locale));
        EXPECT_EQ(run.exitCode, 2) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(c.summary)) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(c.missingPage)) << run.err.toStdString();
    }
}

} // namespace
