#pragma once

#include "viewer/EmbeddedViewer.h"

#include <QStringList>
#include <QWidget>

#include <optional>

class PictureBudget;
class QLabel;
class StatusLine;

// The post viewer's place in the window. Making the web engine costs most
// of a second, so the window is painted first: the viewer is made (its
// plugin loaded, the first time) one turn of the event loop after the slot's
// first paint, or at once when something needs it. When the plugin is
// missing or will not load, the slot says so in the viewer's place. Until then the slot shows the viewer's white background, and
// what it is asked to show or run is kept and done once the viewer exists,
// by the viewer's own rules for a page still loading: the latest page wins,
// and the scripts asked for after it run in order.
class ViewerSlot : public QWidget, public Viewer
{
    Q_OBJECT
public:
    explicit ViewerSlot(QWidget* parent = nullptr);

    // Passed on to the viewer; kept for it until it exists.
    void setStatusLine(StatusLine* status);
    void setBaseFolder(const QString& folder);
    void setWebPictures(bool allowed);
    void setPictureSource(EmbeddedViewer::PictureSource source);
    void sharePictureBudget(PictureBudget& budget);

    void showHtml(const QString& html) override;
    void navigateToFile(const QString& path) override;
    void runScript(const QString& script) override;
    void setPostWindow(std::shared_ptr<const PostWindow> window) override;
    // The palette the viewer draws pages in; the window's own until it exists.
    PagePalette pagePalette() const override;
    void showStoredPicture(const QString& address) override;
    void copyPostText(qint64 postId) override;
    void markReadUpTo(qint64 postId) override;

    // The size the viewer shows its pages at, as a factor of their own size;
    // kept for a viewer not made yet, in the viewer's steps (ZoomSteps).
    void zoomIn();
    void zoomOut();
    void resetZoom();
    qreal zoom() const { return mZoom; }

    // The viewer, made now if it does not exist yet; null when it could
    // not be made.
    EmbeddedViewer* viewer();
    // The viewer; null until it is made.
    EmbeddedViewer* madeViewer() const { return mViewer; }
    // What the slot shows when the viewer could not be made; empty otherwise.
    QString problem() const;

signals:
    // The slot, and the window with it, has been painted for the first
    // time; emitted once, just after that paint.
    void firstPainted();
    // The viewer exists and has been given what waited for it.
    void viewerMade();
    // The viewer could not be made; the slot shows why.
    void viewerMissing();
    // The viewer's command link the user clicked.
    void commandLinkRequested(const QString& address);
    // The reader asked for a post's menu at a point on the screen.
    void postMenuRequested(qint64 postId, const QPoint& globalPos);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Page
    {
        bool file;
        QString content; // the HTML, or the page file's path
    };

    void makeViewer();
    void showProblem(const QString& text);
    void setZoom(qreal factor);
    // Shown by the viewer, or kept for it in place of any page kept before.
    void showPage(const Page& page);

    EmbeddedViewer* mViewer = nullptr;
    QLabel* mProblem = nullptr;
    qreal mZoom = 1.0;
    bool mPainted = false;
    StatusLine* mStatus = nullptr;
    std::optional<QString> mBaseFolder;
    std::optional<bool> mWebPictures;
    EmbeddedViewer::PictureSource mPictureSource;
    PictureBudget* mPictureBudget = nullptr;
    std::shared_ptr<const PostWindow> mPostWindow;
    std::optional<Page> mPendingPage;
    QStringList mPendingScripts;
};
