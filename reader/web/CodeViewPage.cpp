#include "reader/web/CodeViewPage.h"

#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>

namespace {

const QString kLinkPrefix = QStringLiteral("velmora-command-link:");

// A "zorv" address cannot travel through a URL object intact, so the page
// itself catches the navigation, cancels it and passes the address on
// through the console, which the page object reads.
QString catchCommandLinks()
{
    return QStringLiteral("(function(){"
                          "if(!window.navigation)return;"
                          "window.navigation.addEventListener('navigate',function(e){"
                          "var u=e.destination.url;"
                          "if(u.slice(0,5).toLowerCase()!=='zorv:')return;"
                          "e.preventDefault();"
                          "console.log('%1'+u);"
                          "});"
                          "})();")
        .arg(kLinkPrefix);
}

} // namespace

CodeViewPage::CodeViewPage(QWebEngineProfile* profile, QObject* parent)
    : QWebEnginePage(profile, parent)
{
    QWebEngineSettings* s = settings();
    // Local pages may use local files; LocalFileGuard limits which.
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
    // Pictures in stored posts still come from the forum.
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
    s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    s->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);

    QWebEngineScript script;
    script.setName(QStringLiteral("velmora-command-links"));
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(true);
    script.setSourceCode(catchCommandLinks());
    scripts().insert(script);
}

QWebEnginePage* CodeViewPage::createWindow(WebWindowType)
{
    return nullptr; // a new window is never opened, and the page stays
}

bool CodeViewPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame)
{
    if (url.scheme() == QLatin1String("zorv")) {
        // Reached only where the page could not catch the link itself.
        if (url.isValid())
            emit commandLink(url.toString(QUrl::FullyEncoded));
        return false;
    }
    return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
}

void CodeViewPage::javaScriptAlert(const QUrl&, const QString&) {}

bool CodeViewPage::javaScriptConfirm(const QUrl&, const QString&)
{
    return false;
}

bool CodeViewPage::javaScriptPrompt(const QUrl&, const QString&, const QString&, QString*)
{
    return false;
}

void CodeViewPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString& message,
                                            int, const QString&)
{
    if (message.startsWith(kLinkPrefix))
        emit commandLink(message.mid(kLinkPrefix.size()));
}
