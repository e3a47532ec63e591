#pragma once

#include "app/Viewer.h"

#include <QUrl>
#include <QWebEngineView>

class CodeViewPage;
class CommandLinkSchemeHandler;
class LocalFileGuard;
class QWebEngineProfile;
class StatusLine;

// The post viewer CodeView: shows the help page, the post view pages and the
// links inside them. Page texts are written into its current document; page
// files are loaded. Command links ("zorv:") never load: they are handed to
// the program through commandLinkRequested.
class CodeView : public QWebEngineView, public Viewer
{
    Q_OBJECT
public:
    explicit CodeView(QWidget* parent = nullptr);
    ~CodeView() override;

    // The status bar that shows the viewer's progress and status texts.
    void setStatusLine(StatusLine* status) { mStatus = status; }
    // The folder the written pages' relative addresses resolve against.
    void setBaseFolder(const QString& folder);

    void SetWebBrowserHTML(const QString& html) override;
    void navigateToFile(const QString& path) override;
    void runScript(const QString& script) override;
    void waitUntilReady() override;

    bool hasDocument() const { return mHasDocument; }
    bool isLoading() const { return mLoading; }

signals:
    // The page tried to open a command link; delivered from the event loop,
    // never from inside the browser's own call.
    void commandLinkRequested(const QString& address);

private:
    void onLoadFinished();

    QWebEngineProfile* mProfile;
    LocalFileGuard* mFileGuard = nullptr;
    CommandLinkSchemeHandler* mSchemeHandler;
    CodeViewPage* mPage;
    StatusLine* mStatus = nullptr;
    QUrl mBaseUrl;
    bool mHasDocument = false;
    bool mLoading = false;
};
