#pragma once

#include "viewer/EmbeddedViewer.h"
#include "viewer/PictureSchemeHandler.h"

#include <QStringList>
#include <QUrl>
#include <QWebEngineView>

#include <functional>
#include <optional>

class CommandLinkSchemeHandler;
class PostWindowSchemeHandler;
class PostViewerPage;
class RequestGuard;
class QWebEngineProfile;
class StatusLine;

// The post viewer: shows the help page, the post view pages and the
// links inside them. Page texts are written into its current document; page
// files are loaded. Only the program's own script runs in them. Command links
// ("zorv:") never load: one the user clicked is handed to the program through
// commandLinkRequested. A web link the user clicked opens in the user's
// browser; nothing else leaves the page.
// Nothing waits for a page: what is asked while one loads is kept and done
// when its load finishes. Pages are drawn in the window's palette and at the
// zoom the reader chose, both kept from page to page.
class PostViewer : public QWebEngineView, public EmbeddedViewer
{
    Q_OBJECT
public:
    explicit PostViewer(QWidget* parent = nullptr);
    ~PostViewer() override;

    QWidget* widget() override { return this; }
    void setStatusLine(StatusLine* status) override { mStatus = status; }
    void setBaseFolder(const QString& folder) override;
    void setWebPictures(bool allowed) override;
    bool webPictures() const;
    void setPictureSource(PictureSource source) override;
    void sharePictureBudget(PictureBudget& budget) override;
    // What opens a web link the user clicked; the desktop's browser unless
    // set.
    void setLinkOpener(std::function<void(const QUrl&)> opener) { mOpenLink = std::move(opener); }

    void showHtml(const QString& html) override;
    void navigateToFile(const QString& path) override;
    void setPostWindow(std::shared_ptr<const PostWindow> window) override;
    void runScript(const QString& script) override;

    PagePalette pagePalette() const override;
    void showStoredPicture(const QString& address) override;
    // Shows the pages at that factor of their own size (the factor the
    // window kept before the viewer was made).
    void applyZoom(qreal factor) override;
    void zoomIn() override;
    void zoomOut() override;
    void resetZoom() override;
    void copyPostText(qint64 postId) override;
    void markReadUpTo(qint64 postId) override;

    // A page is shown or on its way; none once the page's process died.
    bool hasDocument() const { return mHasDocument; }
    // A page the viewer asked for has not finished loading; what is shown or
    // run meanwhile waits for it.
    bool isLoading() const { return mLoading; }

signals:
    // The page tried to open a command link; delivered from the event loop,
    // never from inside the browser's own call.
    void commandLinkRequested(const QString& address);
    // The user asked for a context menu over a post of the shown page, at
    // a point on the screen; the window offers copyPostText and
    // markReadUpTo for it.
    void postMenuRequested(qint64 postId, const QPoint& globalPos);
    // The zoom factor changed (1.0 is the normal size).
    void zoomFactorChanged(qreal factor);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Tab and Shift+Tab in the page go on to the window's next or previous
    // control, as they do from any other control: the page's links (a
    // "read" link on every post) would otherwise hold the focus for as
    // many presses as there are posts.
    void leaveByTab(bool forward);
    void onLoadFinished();
    void onRenderProcessGone();
    void onPostMenu(qint64 postId, const QPointF& point);
    // Draws the pages in the window's palette, the shown one too.
    void followPalette();
    // Replaces the start page's content; the start page must be loaded.
    void write(const QString& html);
    // A new page replaces the shown one: what waited for the old is void.
    void dropPendingWork();
    void openWebLink(const QUrl& address);
    // A fresh document whose policy admits the program's scripts, for
    // pages written in place.
    void startInitialPage();

    QWebEngineProfile* mProfile;
    RequestGuard* mGuard = nullptr;
    CommandLinkSchemeHandler* mSchemeHandler;
    PictureSchemeHandler* mPictureHandler;
    PostWindowSchemeHandler* mPostsHandler;
    PostViewerPage* mPage;
    StatusLine* mStatus = nullptr;
    QUrl mBaseUrl;
    // Marks the program's scripts in pages written in place.
    QString mNonce;
    std::function<void(const QUrl&)> mOpenLink;
    bool mHasDocument = false;
    // The shown document was loaded from a page file: it carries that
    // page's policy, which a page written in place could not replace.
    bool mShowsFile = false;
    bool mLoading = false;
    // Set while the page's tool tip is replaced by its escaped form.
    bool mEscapingToolTip = false;
    PagePalette mPalette = PagePalette::Light;
    // The zoom the reader chose; kept for every page loaded after.
    qreal mZoom = 1.0;
    // Written into the start page once it has loaded; only the latest.
    std::optional<QString> mPendingHtml;
    // Run in the page being loaded once it has loaded, in order.
    QStringList mPendingScripts;
};
