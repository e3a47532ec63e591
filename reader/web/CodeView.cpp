#include "reader/web/CodeView.h"

#include "app/StatusLine.h"
#include "reader/ViewerStatus.h"
#include "reader/web/CodeViewPage.h"
#include "reader/web/CommandLinkSchemeHandler.h"
#include "reader/web/LocalFileGuard.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QWebEngineProfile>

namespace {

// An empty white page without margin or border, no context menu, no text
// selection, ready to be rewritten in place.
const QString kInitialPage = QStringLiteral(
    "<head><style type='text/css'>body{border:0px; overflow:hidden; "
    "margin:0px;background-color:#FFFFFF;}</style></head><body oncontextmenu='return false;' "
    "onselectstart='return false;'></body>");
const QString kFrameStart = QStringLiteral(
    "<html><head><style type='text/css'>body{border:0px;margin:0px;background-color:#FFFFFF;}"
    "</style></head><body oncontextmenu='return false;' onselectstart='return false;'>");
const QString kFrameEnd = QStringLiteral("</body></html>");

QString scriptString(const QString& text)
{
    // A JSON array holds the text as a valid script literal.
    return QString::fromUtf8(QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact)) +
           QStringLiteral("[0]");
}

} // namespace

CodeView::CodeView(QWidget* parent)
    : QWebEngineView(parent), mProfile(new QWebEngineProfile(this)),
      mSchemeHandler(new CommandLinkSchemeHandler(this)), mPage(nullptr)
{
    setObjectName(QStringLiteral("CodeView"));
    mProfile->installUrlSchemeHandler(QByteArrayLiteral("zorv"), mSchemeHandler);
    mFileGuard = new LocalFileGuard(this);
    mProfile->setUrlRequestInterceptor(mFileGuard);
    mPage = new CodeViewPage(mProfile, this);
    setPage(mPage);
    setContextMenuPolicy(Qt::NoContextMenu);
    setBaseFolder(QCoreApplication::applicationDirPath());

    connect(mPage, &CodeViewPage::commandLink, this, &CodeView::commandLinkRequested,
            Qt::QueuedConnection);
    connect(mPage, &QWebEnginePage::loadStarted, this, [this] { mLoading = true; });
    connect(mPage, &QWebEnginePage::loadProgress, this, [this](int progress) {
        if (mStatus)
            ViewerStatus::ProgressChange(*mStatus, progress, 100);
    });
    connect(mPage, &QWebEnginePage::linkHovered, this, [this](const QString& text) {
        if (mStatus)
            ViewerStatus::StatusTextChange(*mStatus, text);
    });
    connect(mPage, &QWebEnginePage::loadFinished, this, &CodeView::onLoadFinished);
    connect(mPage, &QWebEnginePage::renderProcessTerminated, this, [this] {
        mLoading = false;
        mHasDocument = false;
    });
}

CodeView::~CodeView()
{
    // The page goes before the profile it uses.
    delete mPage;
    mPage = nullptr;
}

void CodeView::setBaseFolder(const QString& folder)
{
    mBaseUrl = QUrl::fromLocalFile(QDir(folder).absolutePath() + QLatin1Char('/'));
    // The help page's pictures lie below the program's folder.
    mFileGuard->setAllowedFolder(folder);
}

void CodeView::onLoadFinished()
{
    mLoading = false;
    // The browser reports a finished load here rather than with a status text.
    if (mStatus)
        ViewerStatus::StatusTextChange(*mStatus, ViewerStatus::kFinishedText);
}

void CodeView::SetWebBrowserHTML(const QString& html)
{
    if (!mHasDocument) {
        // The document gets a real origin (the base folder), which the page's
        // command links need to be caught.
        mLoading = true;
        mPage->setHtml(kInitialPage, mBaseUrl);
        waitUntilReady();
        mHasDocument = true;
    }
    // A page still loading would replace what is written now.
    waitUntilReady();
    mPage->runJavaScript(
        QStringLiteral("document.open();document.write(%1);document.write(%2);"
                       "document.write(%3);document.close();")
            .arg(scriptString(kFrameStart), scriptString(html), scriptString(kFrameEnd)));
}

void CodeView::navigateToFile(const QString& path)
{
    mLoading = true;
    mHasDocument = true;
    setVisible(true);
    mPage->load(QUrl::fromLocalFile(path));
}

void CodeView::runScript(const QString& script)
{
    mPage->runJavaScript(script);
}

void CodeView::waitUntilReady()
{
    if (!mLoading)
        return;
    QEventLoop loop;
    connect(mPage, &QWebEnginePage::loadFinished, &loop, &QEventLoop::quit);
    connect(mPage, &QWebEnginePage::renderProcessTerminated, &loop, &QEventLoop::quit);
    while (mLoading)
        loop.exec();
}
