#include "viewer/PostViewer.h"

#include "viewer/StatusLine.h"
#include "viewer/ViewerStatus.h"
#include "reader/PagePolicy.h"
#include "forum/PictureAddress.h"
#include "reader/PostWindow.h"
#include "viewer/CommandLinkSchemeHandler.h"
#include "viewer/PostViewerPage.h"
#include "viewer/PostWindowSchemeHandler.h"
#include "viewer/RequestGuard.h"
#include "viewer/ViewerPalette.h"
#include "viewer/ZoomSteps.h"
#include "reader/PageColours.h"
#include "widgets/PlainToolTip.h"

#include <QClipboard>
#include <QColor>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QRandomGenerator>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

#include <utility>

namespace {

// An empty page in the palette's colour without margin or border, no
// context menu, no text selection, ready to be rewritten in place; %1 is its
// policy, %2 its colour.
const QString kInitialPage = QStringLiteral(
    "<head>%1<style type='text/css'>body{border:0px; overflow:hidden; "
    "margin:0px;background-color:%2;}</style></head><body oncontextmenu='return false;' "
    "onselectstart='return false;'></body>");
const QString kFrameStart = QStringLiteral(
    "<html><head><style type='text/css'>body{border:0px;margin:0px;background-color:%1;"
    "color:%2;}</style></head><body oncontextmenu='return false;' onselectstart='return false;'>");
const QString kFrameEnd = QStringLiteral("</body></html>");

QString pageColour(PagePalette palette)
{
    return PageColours::of(palette).page;
}

QString randomNonce()
{
    QByteArray bytes(18, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes.data()),
                                          bytes.size() / int(sizeof(quint32)));
    return QString::fromLatin1(bytes.toBase64());
}

QString scriptString(const QString& text)
{
    // A JSON array holds the text as a valid script literal.
    return QString::fromUtf8(QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact)) +
           QStringLiteral("[0]");
}

} // namespace

PostViewer::PostViewer(QWidget* parent)
    : QWebEngineView(parent), mProfile(new QWebEngineProfile(this)),
      mSchemeHandler(new CommandLinkSchemeHandler(this)),
      mPictureHandler(new PictureSchemeHandler(this)), mPostsHandler(new PostWindowSchemeHandler(this)), mPage(nullptr), mNonce(randomNonce()),
      mOpenLink([](const QUrl& address) { QDesktopServices::openUrl(address); })
{
    setObjectName(QStringLiteral("postViewer"));
    mProfile->installUrlSchemeHandler(QByteArrayLiteral("zorv"), mSchemeHandler);
    mProfile->installUrlSchemeHandler(PictureAddress::kScheme.toLatin1(), mPictureHandler);
    mProfile->installUrlSchemeHandler(PostWindow::kScheme.toLatin1(), mPostsHandler);
    mGuard = new RequestGuard(this);
    mProfile->setUrlRequestInterceptor(mGuard);
    mPage = new PostViewerPage(mProfile, this);
    setPage(mPage);
    setContextMenuPolicy(Qt::NoContextMenu);
    setBaseFolder(QCoreApplication::applicationDirPath());

    connect(mPage, &PostViewerPage::commandLink, this, &PostViewer::commandLinkRequested,
            Qt::QueuedConnection);
    connect(mPage, &PostViewerPage::webLink, this, &PostViewer::openWebLink, Qt::QueuedConnection);
    connect(mPage, &QWebEnginePage::loadStarted, this, [this] { mLoading = true; });
    connect(mPage, &QWebEnginePage::loadProgress, this, [this](int progress) {
        if (mStatus)
            ViewerStatus::showProgress(*mStatus, progress, 100);
    });
    connect(mPage, &QWebEnginePage::linkHovered, this, [this](const QString& text) {
        if (mStatus)
            ViewerStatus::showStatusText(*mStatus, text);
    });
    connect(mPage, &QWebEnginePage::loadFinished, this, &PostViewer::onLoadFinished);
    connect(mPage, &PostViewerPage::postMenu, this, &PostViewer::onPostMenu,
            Qt::QueuedConnection);
    followPalette();
    connect(mPage, &QWebEnginePage::renderProcessTerminated, this,
            &PostViewer::onRenderProcessGone);
}

PostViewer::~PostViewer()
{
    // The page goes before the profile it uses.
    delete mPage;
    mPage = nullptr;
}

bool PostViewer::event(QEvent* event)
{
    // The page hands over an element's title as the view's tool tip just as
    // the post wrote it; shown as Qt shows tips, a title that looks like
    // markup would load the pictures it names from local files.
    if (event->type() == QEvent::ToolTipChange && !mEscapingToolTip) {
        mEscapingToolTip = true;
        setToolTip(plainToolTip(toolTip()));
        mEscapingToolTip = false;
    }
    if (event->type() == QEvent::PaletteChange)
        followPalette();
    // The page takes the keys through a widget of its own made inside the view.
    if (event->type() == QEvent::ChildAdded)
        if (QObject* child = static_cast<QChildEvent*>(event)->child(); child->isWidgetType())
            child->installEventFilter(this);
    return QWebEngineView::event(event);
}

bool PostViewer::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        if (tab &&
            !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
            leaveByTab(key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier));
            return true;
        }
    }
    return QWebEngineView::eventFilter(watched, event);
}

void PostViewer::leaveByTab(bool forward)
{
    // The window's focus chain passes through the view's own widgets right
    // after the view: they are skipped, and so is anything Tab does not stop at.
    QWidget* next = this;
    do {
        next = forward ? next->nextInFocusChain() : next->previousInFocusChain();
        if (next == this)
            return;
    } while (isAncestorOf(next) || !(next->focusPolicy() & Qt::TabFocus) || !next->isVisible() ||
             !next->isEnabled() || next->window() != window() || next->focusProxy());
    next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

void PostViewer::setBaseFolder(const QString& folder)
{
    mBaseUrl = QUrl::fromLocalFile(QDir(folder).absolutePath() + QLatin1Char('/'));
    // The help page's pictures lie below the program's folder.
    mGuard->setAllowedFolder(folder);
}

void PostViewer::setPictureSource(PictureSource source)
{
    mPictureHandler->setSource(std::move(source));
}

void PostViewer::sharePictureBudget(PictureBudget& budget)
{
    mPictureHandler->shareBudget(budget);
}

void PostViewer::setWebPictures(bool allowed)
{
    // The pages themselves still reach nothing remote: the picture scheme
    // fetches what the library lacks.
    mPictureHandler->setWebPictures(allowed);
}

bool PostViewer::webPictures() const
{
    return mPictureHandler->webPictures();
}

void PostViewer::openWebLink(const QUrl& address)
{
    const QString scheme = address.scheme();
    if (address.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")))
        mOpenLink(address);
}

void PostViewer::startInitialPage()
{
    // The document gets a real origin (the base folder), which the page's
    // command links need to be caught.
    mLoading = true;
    mHasDocument = true;
    mShowsFile = false;
    mPage->setHtml(
        kInitialPage.arg(PagePolicy::meta(PagePolicy::forNonce(mNonce)), pageColour(mPalette)),
        mBaseUrl);
}

void PostViewer::onLoadFinished()
{
    // The browser reports a finished load here rather than with a status text.
    if (mStatus)
        ViewerStatus::showStatusText(*mStatus, ViewerStatus::finishedText());
    // A page asked for while another loaded finishes with it; the browser
    // reports one end for both.
    if (mPage->isLoading())
        return;
    mLoading = false;
    // The engine may take a page's zoom from the one before or reset it.
    if (!qFuzzyCompare(mPage->zoomFactor(), mZoom))
        mPage->setZoomFactor(mZoom);
    if (mPendingHtml) {
        const QString html = *std::exchange(mPendingHtml, std::nullopt);
        write(html);
    }
    for (const QString& script : std::exchange(mPendingScripts, {}))
        mPage->runJavaScript(script);
}

void PostViewer::onRenderProcessGone()
{
    // No load finishes in a page that is gone; the next page starts afresh.
    mLoading = false;
    mHasDocument = false;
    dropPendingWork();
}

void PostViewer::dropPendingWork()
{
    mPendingHtml.reset();
    mPendingScripts.clear();
}

void PostViewer::showHtml(const QString& html)
{
    dropPendingWork();
    if (!mHasDocument || mShowsFile)
        startInitialPage();
    // A page still loading would replace what is written now.
    if (mLoading)
        mPendingHtml = html;
    else
        write(html);
}

void PostViewer::write(const QString& html)
{
    // Rewriting the document drops the viewer script's listeners: it runs
    // again before the new content arrives.
    mPage->runJavaScript(QStringLiteral("document.open();%1;document.write(%2);document.write(%3);"
                                        "document.write(%4);document.close();")
                             .arg(mPage->viewerScript(),
                                  scriptString(kFrameStart.arg(pageColour(mPalette),
                                                               PageColours::of(mPalette).text)),
                                  scriptString(PagePolicy::admitOwnScript(html, mNonce)),
                                  scriptString(kFrameEnd)));
}

void PostViewer::navigateToFile(const QString& path)
{
    dropPendingWork();
    mLoading = true;
    mHasDocument = true;
    mShowsFile = true;
    setVisible(true);
    mPage->load(QUrl::fromLocalFile(path));
}

void PostViewer::setPostWindow(std::shared_ptr<const PostWindow> window)
{
    mPostsHandler->setWindow(std::move(window));
}

void PostViewer::runScript(const QString& script)
{
    if (mLoading)
        mPendingScripts.append(script);
    else
        mPage->runJavaScript(script);
}

PagePalette PostViewer::pagePalette() const
{
    return mPalette;
}

void PostViewer::followPalette()
{
    const PagePalette palette = pagePaletteOf(this->palette());
    if (palette == mPalette && mPage->isDark() == (palette == PagePalette::Dark))
        return;
    mPalette = palette;
    const bool dark = palette == PagePalette::Dark;
    mPage->setDark(dark);
    // What shows before a page has painted, and around it.
    mPage->setBackgroundColor(QColor(pageColour(palette)));
    if (mHasDocument)
        runScript(QStringLiteral("window.__velmoraViewer && window.__velmoraViewer.setPalette(%1);")
                      .arg(dark ? QStringLiteral("true") : QStringLiteral("false")));
}

void PostViewer::showStoredPicture(const QString& address)
{
    if (!mHasDocument || address.isEmpty())
        return;
    // A page still loading may have asked for the picture before it was
    // stored: it looks again once loaded.
    runScript(QStringLiteral("window.__velmoraViewer && window.__velmoraViewer.pictureStored(%1);")
                  .arg(scriptString(PictureAddress::local(address))));
}

void PostViewer::applyZoom(qreal factor)
{
    if (qFuzzyCompare(factor, mZoom))
        return;
    mZoom = factor;
    mPage->setZoomFactor(factor);
    emit zoomFactorChanged(factor);
}

void PostViewer::zoomIn()
{
    applyZoom(ZoomSteps::larger(mZoom));
}

void PostViewer::zoomOut()
{
    applyZoom(ZoomSteps::smaller(mZoom));
}

void PostViewer::resetZoom()
{
    applyZoom(ZoomSteps::kNormal);
}

void PostViewer::onPostMenu(qint64 postId, const QPointF& point)
{
    // The page counts in its own pixels, which the zoom scales.
    const QPoint at = (point * mPage->zoomFactor()).toPoint();
    emit postMenuRequested(postId, mapToGlobal(at));
}

void PostViewer::copyPostText(qint64 postId)
{
    if (!mHasDocument || mLoading)
        return;
    mPage->runJavaScript(
        QStringLiteral("window.__velmoraViewer ? window.__velmoraViewer.postText(%1) : ''")
            .arg(postId),
        [](const QVariant& text) {
            const QString shown = text.toString();
            if (!shown.isEmpty())
                QGuiApplication::clipboard()->setText(shown);
        });
}

void PostViewer::markReadUpTo(qint64 postId)
{
    // Through the post's own "已读" link, so that the mark names the view
    // the page shows, as a click on it would.
    if (mHasDocument && !mLoading)
        mPage->runJavaScript(
            QStringLiteral("window.__velmoraViewer && window.__velmoraViewer.markFromProgram(%1);")
                .arg(postId));
}
