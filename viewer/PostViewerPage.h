#pragma once

#include <QPointF>
#include <QWebEnginePage>

// The viewer's page: opens no windows, follows no link and no script away
// from the page the program showed, and hands the program the read-mark
// links and web links the user clicked in it.
class PostViewerPage : public QWebEnginePage
{
    Q_OBJECT
public:
    PostViewerPage(QWebEngineProfile* profile, QObject* parent = nullptr);

    // The viewer's own script, as the page runs it (again after a rewrite).
    QString viewerScript() const;
    // Whether pages are drawn dark; the pages loaded from now on take it.
    void setDark(bool dark);
    bool isDark() const { return mDark; }

signals:
    // The exact address of a read-mark link the user clicked.
    void commandLink(const QString& address);
    // A web address the user clicked in a post.
    void webLink(const QUrl& address);
    // The user asked for a context menu over a post, at a point in the
    // page's pixels within the window.
    void postMenu(qint64 postId, const QPointF& point);

protected:
    QWebEnginePage* createWindow(WebWindowType type) override;
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    // The viewer is silent: scripts of stored posts open no dialog boxes.
    void javaScriptAlert(const QUrl& securityOrigin, const QString& msg) override;
    bool javaScriptConfirm(const QUrl& securityOrigin, const QString& msg) override;
    bool javaScriptPrompt(const QUrl& securityOrigin, const QString& msg,
                          const QString& defaultValue, QString* result) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                  int lineNumber, const QString& sourceId) override;

private:
    // Starts the viewer script's messages; unknown to the pages, so that
    // nothing else can pass for them.
    QString mChannel;
    bool mDark = false;
};
