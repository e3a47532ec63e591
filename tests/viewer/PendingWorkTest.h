#pragma once

#include "fixture/FixtureServer.h"

#include <QNetworkProxy>
#include <QObject>
#include <QTemporaryDir>

class PostViewer;

class PendingWorkTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void theProbeNoticesANestedLoop();
    void latestPageAskedWhileLoadingIsShown_data();
    void latestPageAskedWhileLoadingIsShown();
    void scriptAskedWhileLoadingRunsOnceInThatPage_data();
    void scriptAskedWhileLoadingRunsOnceInThatPage();
    void scriptForAReplacedPageDoesNotRun_data();
    void scriptForAReplacedPageDoesNotRun();
    void scriptWaitsForAPageStillLoading();
    void deadRenderProcessEndsPendingWork();

private:
    QString filePath(const QString& id) const;
    // Writes a page file holding one paragraph with that id, and returns its
    // path.
    QString pageFile(const QString& id);
    // A page file that never finishes loading: it shows a web picture the
    // server does not send (through the viewer's picture scheme, as pages
    // show pictures from the web).
    QString hangingPageFile(const QString& id);
    // Runs the requests ("file:ID html:ID script", one a word) back to back,
    // as the program's own code does, checking that none handles events.
    void request(PostViewer& viewer, const QString& requests);

    static inline const QString kNeverSent = QStringLiteral("http://img3.laibafile.cn/never.gif");

    FixtureServer mServer;
    QTemporaryDir mDir;
    QNetworkProxy mProxyBefore;
};
