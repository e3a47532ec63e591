#pragma once

#include "FakePrompts.h"
#include "FakeViewer.h"
#include "TempDir.h"
#include "fixture/FixtureServer.h"
#include "fixture/ForumFixture.h"

#include "app/ReaderActions.h"
#include "app/Shell.h"
#include "app/StatusLine.h"
#include "download/AddressBox.h"
#include "download/DownloadRun.h"

#include <QNetworkProxy>
#include <QSignalSpy>

#include <gtest/gtest.h>

// Stands in for the reader: records the calls and builds a page that names
// the thread and how many of its posts are stored.
class FakeReader : public ReaderActions
{
public:
    explicit FakeReader(Shell& shell) : mShell(shell) {}
    void SelectAuthorNode(int index) override { selectedNodes.append(index); }
    void SelectThreadItem(int) override {}
    void AutoSizeColumns() override {}
    void TreeClick() override { ++treeClicks; }
    void SaveArticlesPage(qint32, const QString&, bool, bool) override {}
    QString BuildArticlesPage(qint32 topicId, const QString& author, bool showAll,
                              bool withStarter) override
    {
        builds.append(QStringLiteral("%1|%2|%3|%4").arg(topicId).arg(author).arg(showAll).arg(withStarter));
        return QStringLiteral("<html>thread %1 by %2</html>").arg(topicId).arg(author);
    }

    int treeClicks = 0;
    QList<int> selectedNodes;
    QStringList builds;

private:
    Shell& mShell;
};

// A library, a shell with fakes, a download run and the fixture forum behind
// a loopback proxy.
class DownloadHarness
{
public:
    DownloadHarness()
        : shell(prompts, status, viewer), reader(shell), run(shell, box)
    {
        shell.setReader(&reader);
        libraryPath = dir.path(QStringLiteral("library.mdb"));
        EXPECT_FALSE(DbHelper::CreateLibrary(libraryPath, {}).isEmpty());
        EXPECT_TRUE(shell.store().OpenLibrary(libraryPath));
        shell.mDbOpen = true;
        EXPECT_TRUE(server.start());
        run.WebBrowser1().setProxy(
            QNetworkProxy(QNetworkProxy::HttpProxy, server.proxyHost(), server.serverPort()));
        run.WebBrowser1().setTimeout(20000);
    }

    // Serves every page of the thread at its real address.
    void serve(const FixtureThread& thread)
    {
        for (int page = 0; page < thread.pageIds.size(); ++page) {
            FixtureServer::Response response;
            response.contentType = "text/html";
            response.body = ForumFixture::renderPage(thread, page);
            server.setResponse(thread.address(page), response);
        }
    }

    // Types the address, presses the button and waits until the run holds
    // no pending request; true when it ended by showing the thread.
    bool download(const QString& address)
    {
        QSignalSpy stopped(&run, &DownloadRun::runStopped);
        box.setText(address);
        run.Start();
        if (!stopped.wait(60000)) {
            ADD_FAILURE() << "the run did not stop";
            return false;
        }
        return stopped.constFirst().constFirst().toBool();
    }

    qint64 count(const QString& sql, const QVariantList& params = {})
    {
        Query q = shell.store().library().query(sql, params);
        return q.eof() ? -1 : q.integer(0);
    }
    qint64 topicCount() { return count(QStringLiteral("SELECT count(*) FROM tblTopics")); }
    qint64 postCount() { return count(QStringLiteral("SELECT count(*) FROM tblArticles")); }

    // Stored posts as "pageId|header|content", in stored order.
    QStringList posts()
    {
        QStringList rows;
        Query q = shell.store().library().query(
            QStringLiteral("SELECT FPosturl, FPostTitle, FPostContent, ID FROM tblArticles ORDER BY ID"));
        for (; !q.eof(); q.next())
            rows.append(q.text(0) + QLatin1Char('|') + q.text(1) + QLatin1Char('|') + q.text(2));
        return rows;
    }

    TempDir dir;
    QString libraryPath;
    FakePrompts prompts;
    MemoryStatusLine status;
    FakeViewer viewer;
    Shell shell;
    FakeReader reader;
    MemoryAddressBox box;
    DownloadRun run;
    FixtureServer server;
};
