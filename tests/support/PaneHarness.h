/*
 * Takes a download from the address bar through to the stored rows, with a local server in place
 * of the forum. The constructor creates and opens a library, then starts the server and makes it
 * the HTTP proxy of the downloads, so that requests for forum addresses go to it. A test calls
 * serve to set the pages, then download, then count to look at the result.
 */
#pragma once

#include "TempDir.h"
#include "WindowParts.h"
#include "fixture/FixtureServer.h"
#include "fixture/ForumFixture.h"

#include "app/AddressBar.h"
#include "app/DownloadDisplay.h"
#include "store/Database.h"
#include "store/Library.h"

#include <QNetworkProxy>
#include <QSignalSpy>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

// The window's pieces around a library and the fixture forum.
struct PaneHarness : WindowParts
{
    PaneHarness()
    {
        libraryPath = dir.path(QStringLiteral("library.mdb"));
        EXPECT_TRUE(Library::create(libraryPath).ok());
        EXPECT_TRUE(session.open(libraryPath).ok());
        EXPECT_TRUE(server.start());
        // The server must be running by now, since its port is read here.
        downloads.options().proxy =
            QNetworkProxy(QNetworkProxy::HttpProxy, server.proxyHost(), server.serverPort());
        downloads.options().timeoutMs = 20000;
    }

    void serve(const FixtureThread& thread)
    {
        for (int page = 0; page < thread.pageIds.size(); ++page) {
            FixtureServer::Response response;
            response.body = ForumFixture::renderPage(thread, page);
            server.setResponse(thread.address(page), response);
        }
    }

    // Types the address, presses Enter and waits for the outcome.
    DownloadResult download(const QString& address)
    {
        // Made before the key press, so that an early finish is not missed.
        QSignalSpy finished(&downloads, &DownloadDisplay::finished);
        pane.setText(address);
        QTest::keyClick(pane.addressEdit(), Qt::Key_Return);
        if (!finished.wait(60000)) {
            ADD_FAILURE() << "the download did not end";
            return {};
        }
        return finished.constFirst().constFirst().value<DownloadResult>();
    }

    qint64 count(const QString& sql)
    {
        Query q = session.library()->database().query(sql);
        // -1 means the query gave no row, as distinct from a count of 0.
        return q.eof() ? -1 : q.integer(0);
    }

    TempDir dir;
    QString libraryPath;
    DownloadDisplay downloads{prompts, session, status, selection, display};
    AddressBar pane{prompts, session, downloads};
    FixtureServer server;
};
