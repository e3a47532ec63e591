/*
 * Builds the web page the viewer shows and turns messages from its injected script into Qt
 * signals. The constructor picks a random channel prefix, shuts off engine features and installs
 * the script, whose source is given that prefix. What the script writes to the console comes back
 * through javaScriptConsoleMessage, which drops lines without the prefix and emits a signal for
 * each kind it knows. Navigation, new windows and script dialogs are refused in the overrides.
 */
#include "viewer/PostViewerPage.h"

#include "viewer/ViewerScript.h"

#include <QRandomGenerator>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>

namespace {

const QString kMarkMessage = QStringLiteral("mark:");
const QString kOpenMessage = QStringLiteral("open:");
const QString kMenuMessage = QStringLiteral("menu:");
const QString kScriptName = QStringLiteral("velmora-viewer");

// Joins four 32-bit random numbers in hexadecimal without padding, so the length varies up to 32
// digits. No digit is a colon, so the colon the constructor appends marks the token's end.
QString randomToken()
{
    QString token;
    for (int i = 0; i < 4; ++i)
        token += QString::number(QRandomGenerator::system()->generate(), 16);
    return token;
}

} // namespace

PostViewerPage::PostViewerPage(QWebEngineProfile* profile, QObject* parent)
    : QWebEnginePage(profile, parent),
      mChannel(QStringLiteral("velmora-") + randomToken() + QLatin1Char(':'))
{
    QWebEngineSettings* s = settings();
    // Local pages may show pictures of the program's folder; RequestGuard
    // decides which files, and keeps frames, other files and the web out.
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    s->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    s->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
    s->setAttribute(QWebEngineSettings::NavigateOnDropEnabled, false);
    s->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
    s->setAttribute(QWebEngineSettings::HyperlinkAuditingEnabled, false);
    s->setAttribute(QWebEngineSettings::DnsPrefetchEnabled, false);
    s->setAttribute(QWebEngineSettings::ScreenCaptureEnabled, false);
    s->setAttribute(QWebEngineSettings::WebRTCPublicInterfacesOnly, true);

    // Installs the script for the first time; mChannel must be set by then, because the script's
    // source is built from it.
    setDark(false);
}

void PostViewerPage::setDark(bool dark)
{
    mDark = dark;
    QWebEngineScriptCollection& collection = scripts();
    // The dark flag is baked into the source text, so the old script has to go first, or both
    // would run in the next page. find() returns its own list, which removal leaves intact.
    for (const QWebEngineScript& old : collection.find(kScriptName))
        collection.remove(old);
    QWebEngineScript script;
    script.setName(kScriptName);
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(false);
    script.setSourceCode(viewerScript());
    collection.insert(script);
}

QString PostViewerPage::viewerScript() const
{
    return ViewerScript::source(mChannel, mDark);
}

QWebEnginePage* PostViewerPage::createWindow(WebWindowType)
{
    return nullptr; // a new window is never opened, and the page stays
}

// Reloads, history steps, form submissions and redirects have other types and are refused as well.
bool PostViewerPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame)
{
    Q_UNUSED(url);
    // Only the program opens pages (a typed address, as the browser sees
    // it); read-mark links and web links arrive through the viewer script,
    // which knows whether the user clicked them.
    return isMainFrame && type == NavigationTypeTyped;
}

void PostViewerPage::javaScriptAlert(const QUrl&, const QString&) {}

bool PostViewerPage::javaScriptConfirm(const QUrl&, const QString&)
{
    return false;
}

// False counts as cancelled; the result string stays untouched.
bool PostViewerPage::javaScriptPrompt(const QUrl&, const QString&, const QString&, QString*)
{
    return false;
}

void PostViewerPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString& message,
                                            int, const QString&)
{
    if (!message.startsWith(mChannel))
        return;
    const QString body = message.mid(mChannel.size());
    if (body.startsWith(kMarkMessage))
        emit commandLink(body.mid(kMarkMessage.size()));
    else if (body.startsWith(kOpenMessage))
        emit webLink(QUrl(body.mid(kOpenMessage.size()), QUrl::StrictMode));
    else if (body.startsWith(kMenuMessage)) {
        // "menu:42:10.5:20" gives post 42 at (10.5, 20); a wrong field count or an unreadable
        // number drops the message.
        const QStringList fields = body.mid(kMenuMessage.size()).split(QLatin1Char(':'));
        bool post = false, x = false, y = false;
        if (fields.size() != 3)
            return;
        const qint64 id = fields.at(0).toLongLong(&post);
        const QPointF point(fields.at(1).toDouble(&x), fields.at(2).toDouble(&y));
        if (post && x && y)
            emit postMenu(id, point);
    }
}
