#pragma once

#include <QWebEnginePage>

// The viewer's page: opens no windows, and hands every navigation to a "zorv"
// command link to the program instead of loading it.
class CodeViewPage : public QWebEnginePage
{
    Q_OBJECT
public:
    CodeViewPage(QWebEngineProfile* profile, QObject* parent = nullptr);

signals:
    // The exact address of a command link the page tried to open.
    void commandLink(const QString& address);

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
};
