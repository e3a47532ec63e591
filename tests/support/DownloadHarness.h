/*
 * Sets up a fresh library and a local server acting as HTTP proxy, so that downloads of real
 * thread addresses are answered from fixture pages. A test registers pages with serve(), runs
 * download() or follow(), then checks the recorded signals and the rows in the library. Both ways
 * of running share the same record, which starts anew with each run, while the library keeps its
 * rows from one run to the next.
 */
#pragma once

#include "TableRows.h"
#include "TempDir.h"
#include "fixture/FixtureServer.h"
#include "fixture/ForumFixture.h"

#include "download/ThreadDownload.h"
#include "store/Database.h"
#include "store/Library.h"

#include <QNetworkProxy>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

// A library file, the fixture forum behind a loopback proxy, and downloads
// run on them with everything they report recorded.
class DownloadHarness
{
public:
    // What threadKnown told.
    struct Known
    {
        qint32 threadId = 0;
        QString title;
        QString starter;
        bool isNew = false;
    };

    DownloadHarness()
    {
        // The file must exist before reopen() can open it, and the server must be started before
        // its port is read for the proxy.
        libraryPath = dir.path(QStringLiteral("library.mdb"));
        EXPECT_TRUE(Library::create(libraryPath).ok());
        reopen();
        EXPECT_TRUE(server.start());
        options.proxy =
            QNetworkProxy(QNetworkProxy::HttpProxy, server.proxyHost(), server.serverPort());
        options.timeoutMs = 20000;
    }

    void reopen()
    {
        // Destroys the old Library before the file is opened again; assigning alone would have
        // both alive at once. References to the old object or its database end here.
        library.reset();
        StoreError error;
        library = Library::open(libraryPath, &error);
        EXPECT_TRUE(library) << error.message.toStdString();
    }

    // Serves every page of the thread at its real address.
    void serve(const FixtureThread& thread)
    {
        // The same zero-based index picks the page's body and its address, so the two stay in
        // step.
        for (int page = 0; page < thread.pageIds.size(); ++page) {
            FixtureServer::Response response;
            response.contentType = "text/html";
            response.body = ForumFixture::renderPage(thread, page);
            server.setResponse(thread.address(page), response);
        }
    }

    // Runs a download of the address to its end; what it reported is kept
    // in the fields below (cleared first).
    DownloadResult download(const QString& address)
    {
        ThreadDownload run(address, *library, options);
        return follow(run);
    }

    // Accepts a run that was already started, but records only what it signals from here on. The
    // handlers capture this harness and stay connected as long as the run lives, so the harness
    // must outlive it. Following one run twice would record its signals twice.
    DownloadResult follow(ThreadDownload& run)
    {
        opened.clear();
        known.clear();
        warnings.clear();
        notices.clear();
        storedPages.clear();
        QObject::connect(&run, &ThreadDownload::progress,
                         [this](int, int, const QString& address) { opened.append(address); });
        QObject::connect(
            &run, &ThreadDownload::threadKnown,
            [this](qint32 id, const QString& title, const QString& starter, bool isNew) {
                known.append(Known{id, title, starter, isNew});
            });
        QObject::connect(&run, &ThreadDownload::warning,
                         [this](const QString& text) { warnings.append(text); });
        QObject::connect(&run, &ThreadDownload::notice,
                         [this](const QString& text) { notices.append(text); });
        QObject::connect(&run, &ThreadDownload::pageStored,
                         [this](int index, const QString& table, const QString& block) {
                             storedPages.append(index);
                             lastTable = table;
                             lastBlock = block;
                         });
        // Set up before start(), so that an end reported from within start() is caught as well.
        QSignalSpy finished(&run, &ThreadDownload::finished);
        if (!run.isRunning())
            run.start();
        // wait() looks for a further signal, not one already recorded; without the isEmpty() test,
        // a run that had already finished would use up the whole minute and fail.
        if (finished.isEmpty() && !finished.wait(60000)) {
            ADD_FAILURE() << "the download did not end";
            return {};
        }
        EXPECT_EQ(finished.size(), 1);
        EXPECT_FALSE(run.isRunning());
        pageIndex = run.pageIndex();
        return finished.constFirst().constFirst().value<DownloadResult>();
    }

    qint64 count(const QString& sql, const QVariantList& params = {})
    {
        // No row gives -1, which stays distinct from a count of 0.
        Query q = library->database().query(sql, params);
        return q.eof() ? -1 : q.integer(0);
    }
    qint64 topicCount() { return count(QStringLiteral("SELECT count(*) FROM tblTopics")); }
    qint64 postCount() { return count(QStringLiteral("SELECT count(*) FROM tblArticles")); }

    // Stored posts as "pageId|header|content", in stored order.
    QStringList posts()
    {
        QStringList rows;
        Query q = library->database().query(QStringLiteral(
            "SELECT FPosturl, FPostTitle, FPostContent, ID FROM tblArticles ORDER BY ID"));
        // A new query already stands on its first row, so the row is read before next() is called.
        for (; !q.eof(); q.next())
            rows.append(q.text(0) + QLatin1Char('|') + q.text(1) + QLatin1Char('|') + q.text(2));
        return rows;
    }

    // Stored posts as "floor|header|body" (the body trimmed), in stored order.
    QStringList postsWithFloors()
    {
        QStringList rows;
        Query q = library->database().query(
            QStringLiteral("SELECT Floor, FPostTitle, FPostContent FROM tblArticles ORDER BY ID"));
        for (; !q.eof(); q.next())
            rows.append(q.text(0) + QLatin1Char('|') + q.text(1) + QLatin1Char('|') + q.text(2).trimmed());
        return rows;
    }

    QStringList rows(const QString& table) { return tableRows(library->database(), table); }

    // Declared before the library: members are destroyed in reverse order, so the Library goes
    // before its folder object does.
    TempDir dir;
    QString libraryPath;
    std::unique_ptr<Library> library;
    FixtureServer server;
    ThreadDownload::Options options;

    QStringList opened;
    QList<Known> known;
    QStringList warnings;
    QStringList notices;
    QList<int> storedPages;
    // Table and block from the latest pageStored signal; read them only when storedPages is not
    // empty.
    QString lastTable;
    QString lastBlock;
    // Taken from the run once it has finished; -1 until then.
    int pageIndex = -1;
};
