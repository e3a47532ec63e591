// Hostile and broken pages through velmora-cli download, each in a process
// of its own: none may crash it, run away with its memory or keep it
// running, and each ends with one message that says what happened.
#include "MeasuredProcess.h"
#include "TempDir.h"
#include "fixture/FixtureServer.h"
#include "fixture/ForumFixture.h"

#include "store/Library.h"
#include "support/ChineseLocale.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>
#include <iostream>

namespace {

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's shadow memory and its quarantine of freed blocks count
// too; the bound that matters is kept by the plain build.
constexpr long kMemoryLimitKb = 1024 * 1024;
#else
constexpr long kMemoryLimitKb = 200 * 1024;
#endif
// Far beyond what any case needs, even on a slow machine; a run still going
// then is a hang.
constexpr int kKillAfterMs = 120000;

FixtureThread hostileThread()
{
    return FixtureThread::make(QStringLiteral("恶意网页测试帖"), {QStringLiteral("101")}, 3, 31);
}

// The lines in which the companion tells something: message boxes of the
// run and its own complaints; progress lines and "stored:" are not.
// The messages of a run, apart from the line that tells an old address is
// read at the later site (an old address that does not answer in time is).
QStringList messagesIn(const QString& err)
{
    QStringList messages;
    for (const QString& line : err.split(QRegularExpression(QStringLiteral("[\r\n]")), Qt::SkipEmptyParts)) {
        if (line.startsWith(QStringLiteral("Velmora System: 旧版地址 ")))
            continue;
        if (line.startsWith(QStringLiteral("Velmora System: ")) || line.startsWith(QStringLiteral("velmora-cli: ")))
            messages.append(line);
    }
    return messages;
}

struct Stored
{
    qint64 topics = -1;
    qint64 posts = -1;
    QStringList titles;
    QStringList starters;
};

Stored storedIn(const QString& path)
{
    Stored stored;
    const std::unique_ptr<Library> library = Library::open(path);
    if (!library)
        return stored;
    const auto threads = library->threads();
    if (!threads.ok())
        return stored;
    stored.topics = threads.value.size();
    stored.posts = 0;
    for (const ThreadSummary& summary : threads.value) {
        stored.posts += summary.posts;
        stored.titles.append(summary.thread.title);
        stored.starters.append(summary.thread.starter);
    }
    return stored;
}

struct HostileCase
{
    const char* name;
    // Serves the page; may change the library's path and the arguments.
    std::function<void(FixtureServer&, FixtureThread&, QString& library, QStringList& args)> prepare;
    int exitCode;
    QStringList said;  // texts the one message holds; no message when empty
    qint64 topics;     // -1: no library file at all
    qint64 posts;
    QString title;     // the stored title, when one is stored
};

void serveAs(FixtureServer& server, const FixtureThread& thread, const QByteArray& body,
             const QByteArray& contentType)
{
    FixtureServer::Response response;
    response.contentType = contentType;
    response.body = body;
    server.setResponse(thread.address(0), response);
}

// Serves the thread with its second post's body nested depth deep, with a
// header's mark at the bottom.
auto bodyNested(const QString& open, const QString& close, int depth)
{
    return [=](FixtureServer& server, FixtureThread& thread, QString&, QStringList&) {
        thread.pages[0][1].body = open.repeated(depth) + QStringLiteral("作者：深处") + close.repeated(depth);
        serveAs(server, thread, ForumFixture::renderPage(thread, 0), "text/html");
    };
}

// Serves the thread with markup inserted before its heading.
auto beforePosts(const QString& markup)
{
    return [=](FixtureServer& server, FixtureThread& thread, QString&, QStringList&) {
        QString html = ForumFixture::pageHtml(thread, 0);
        html.replace(QStringLiteral("<h1"), markup + QStringLiteral("<h1"));
        serveAs(server, thread, ForumFixture::toGbk(html), "text/html");
    };
}

// Chains of tables nested levels deep, each chain holding the header's mark
// at its bottom, and with a post's body in every level when withPosts.
QString tableChains(int chains, int levels, bool withPosts)
{
    const QString level = QStringLiteral("<table><tr><td>") +
                          (withPosts ? QStringLiteral("作者：套　回复日期：1<div class=\"post\">套</div>") : QString());
    const QString chain = level.repeated(levels) + QStringLiteral("作者：底") +
                          QStringLiteral("</td></tr></table>").repeated(levels);
    return chain.repeated(chains);
}

// The library's place in a folder "locked" beside it, made read-only by its
// mode; with a library in it already when withLibrary.
QString libraryInLockedFolder(const QString& library, bool withLibrary)
{
    const QString folder = QFileInfo(library).absolutePath() + QStringLiteral("/locked");
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("/library.mdb");
    if (withLibrary) {
        EXPECT_TRUE(Library::create(path).ok());
    }
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                      QFileDevice::ReadGroup | QFileDevice::ExeGroup);
    return path;
}

const QString kLongTitle = QStringLiteral("一个很长的标题，").repeated(37) + QStringLiteral("完"); // 297 + 1 characters

} // namespace

TEST(HostilePages, EndWithOneClearMessageWithinTheirLimits)
{
    const QString address = hostileThread().address(0);
    const HostileCase cases[] = {
        {"div nested 20,000 deep", bodyNested(QStringLiteral("<div>"), QStringLiteral("</div>"), 20000),
         1, {address, QStringLiteral("嵌套")}, 0, 0, QString()},
        {"div nested 100,000 deep", bodyNested(QStringLiteral("<div>"), QStringLiteral("</div>"), 100000),
         1, {address, QStringLiteral("嵌套")}, 0, 0, QString()},
        {"span nested 100,000 deep", bodyNested(QStringLiteral("<span>"), QStringLiteral("</span>"), 100000),
         1, {address, QStringLiteral("嵌套")}, 0, 0, QString()},
        {"table nested 100,000 deep",
         bodyNested(QStringLiteral("<table><tr><td>"), QStringLiteral("</td></tr></table>"), 100000),
         1, {address, QStringLiteral("嵌套")}, 0, 0, QString()},
        {"100 chains of tables nested 1,100 deep that hold the header's mark",
         beforePosts(tableChains(100, 1100, false)), 0, {}, 1, 3, QStringLiteral("恶意网页测试帖")},
        {"a post in every level of tables nested 1,100 deep",
         beforePosts(tableChains(20, 1100, true)), 1, {address, QStringLiteral("过于复杂")}, 0, 0, QString()},
        {"server that sends a byte now and then",
         [](FixtureServer& s, FixtureThread& t, QString&, QStringList& args) {
             FixtureServer::Response response;
             response.body = ForumFixture::renderPage(t, 0);
             response.dripMs = 400;
             s.setResponse(t.address(0), response);
             args << QStringLiteral("--timeout") << QStringLiteral("3");
         },
         1, {address, QStringLiteral("3 秒内没有下载完")}, 0, 0, QString()},
        {"UTF-8 page labelled GBK",
         [](FixtureServer& s, FixtureThread& t, QString&, QStringList&) {
             serveAs(s, t, ForumFixture::pageHtml(t, 0).toUtf8(), "text/html; charset=gbk");
         },
         0, {}, 1, 3, QStringLiteral("恶意网页测试帖")},
        {"GBK page labelled Latin-1",
         [](FixtureServer& s, FixtureThread& t, QString&, QStringList&) {
             serveAs(s, t, ForumFixture::renderPage(t, 0), "text/html; charset=iso-8859-1");
         },
         1, {address, QStringLiteral("楼主"), QStringLiteral("编码")}, 0, 0, QString()},
        {"title of 298 characters",
         [](FixtureServer& s, FixtureThread& t, QString&, QStringList&) {
             t.title = kLongTitle;
             serveAs(s, t, ForumFixture::renderPage(t, 0), "text/html");
         },
         0, {QStringLiteral("255"), kLongTitle.left(255)}, 1, 3, kLongTitle.left(255)},
        {"new library in a read-only folder",
         [](FixtureServer& s, FixtureThread& t, QString& library, QStringList&) {
             serveAs(s, t, ForumFixture::renderPage(t, 0), "text/html");
             library = libraryInLockedFolder(library, false);
         },
         1, {QStringLiteral("/locked/library.mdb"), QStringLiteral("read-only")}, -1, -1, QString()},
        {"library in a folder made read-only",
         [](FixtureServer& s, FixtureThread& t, QString& library, QStringList&) {
             serveAs(s, t, ForumFixture::renderPage(t, 0), "text/html");
             library = libraryInLockedFolder(library, true);
         },
         1, {QStringLiteral("/locked/library.mdb"), QStringLiteral("read-only")}, 0, 0, QString()},
    };
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        FixtureServer server;
        ASSERT_TRUE(server.start());
        FixtureThread thread = hostileThread();
        QString library = dir.path(QStringLiteral("library.mdb"));
        QStringList args;
        c.prepare(server, thread, library, args);

        QProcessEnvironment env = inChinese();
        env.insert(QStringLiteral("http_proxy"), QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort()));
        env.remove(QStringLiteral("no_proxy"));
        env.remove(QStringLiteral("NO_PROXY"));
        const MeasuredRun run = runMeasured(QStringLiteral(VELMORA_CLI_PATH),
                                            QStringList{QStringLiteral("download"), thread.address(0),
                                                        QStringLiteral("--library"), library} + args,
                                            env.toStringList(), kKillAfterMs);
        // The folder goes with the test's own.
        QFile::setPermissions(QFileInfo(library).absolutePath(),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

        ASSERT_TRUE(run.started);
        EXPECT_FALSE(run.killed) << "still running after " << kKillAfterMs << " ms";
        EXPECT_EQ(run.signal, 0) << run.err.toStdString();
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
        EXPECT_LT(run.peakKb, kMemoryLimitKb);
        const QStringList messages = messagesIn(run.err);
        if (c.said.isEmpty()) {
            EXPECT_TRUE(messages.isEmpty()) << run.err.toStdString();
        } else {
            ASSERT_EQ(messages.size(), 1) << run.err.toStdString();
            for (const QString& text : c.said)
                EXPECT_TRUE(messages.constFirst().contains(text))
                    << text.toStdString() << " not in " << messages.constFirst().toStdString();
        }
        const Stored stored = storedIn(library);
        EXPECT_EQ(stored.topics, c.topics);
        EXPECT_EQ(stored.posts, c.posts);
        if (!c.title.isEmpty()) {
            EXPECT_EQ(stored.titles, QStringList{c.title});
            EXPECT_EQ(stored.starters, QStringList{thread.starter()});
        }
        std::cerr << c.name << ": " << run.elapsedMs << " ms, peak " << run.peakKb / 1024 << " MB\n";
    }
}

TEST(HostilePages, ThreadWithACutTitleIsFoundAgainByItAndUpdated)
{
    TempDir dir;
    FixtureServer server;
    ASSERT_TRUE(server.start());
    FixtureThread thread = FixtureThread::make(kLongTitle, {QStringLiteral("201"), QStringLiteral("202")}, 2, 32);
    auto serve = [&] {
        for (int page = 0; page < thread.pageIds.size(); ++page) {
            FixtureServer::Response response;
            response.body = ForumFixture::renderPage(thread, page);
            server.setResponse(thread.address(page), response);
        }
    };
    auto download = [&] {
        QProcessEnvironment env = inChinese();
        env.insert(QStringLiteral("http_proxy"), QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort()));
        env.remove(QStringLiteral("no_proxy"));
        env.remove(QStringLiteral("NO_PROXY"));
        return runMeasured(QStringLiteral(VELMORA_CLI_PATH),
                           {QStringLiteral("download"), thread.address(0), QStringLiteral("--library"),
                            dir.path(QStringLiteral("library.mdb"))},
                           env.toStringList(), kKillAfterMs);
    };
    serve();
    const MeasuredRun first = download();
    EXPECT_EQ(messagesIn(first.err).size(), 1) << first.err.toStdString();
    thread.addPages({QStringLiteral("203")}, 2, 32);
    serve();
    const MeasuredRun second = download();
    // Found under its cut title: no second thread, and no second notice.
    EXPECT_TRUE(messagesIn(second.err).isEmpty()) << second.err.toStdString();
    EXPECT_EQ(second.exitCode, 0) << second.err.toStdString();

    const Stored stored = storedIn(dir.path(QStringLiteral("library.mdb")));
    EXPECT_EQ(stored.titles, QStringList{kLongTitle.left(255)});
    EXPECT_EQ(stored.posts, 2 + 2 + 2);
}
