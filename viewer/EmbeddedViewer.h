#pragma once

#include "store/PictureStore.h"
#include "viewer/Viewer.h"

#include <QtPlugin>

#include <functional>
#include <optional>

class PictureBudget;
class QWidget;
class StatusLine;

// The post viewer as the window holds it: the Viewer, its widget and what the
// window gives it. The window links no browser engine: the viewer comes from
// a plugin (ViewerLoader), so this is all the window knows of it. The widget
// has the signals commandLinkRequested(QString), the link the user clicked,
// and postMenuRequested(qint64, QPoint), a post's menu asked for at a point
// on the screen, and loadFinished(bool).
class EmbeddedViewer : public Viewer
{
public:
    // The picture at a real address, from wherever the window keeps them;
    // none when it holds no bytes for it.
    using PictureSource = std::function<std::optional<StoredPicture>(const QString& address)>;

    virtual QWidget* widget() = 0;
    // The status bar that shows the viewer's progress and status texts.
    virtual void setStatusLine(StatusLine* status) = 0;
    // The folder the written pages' relative addresses resolve against.
    virtual void setBaseFolder(const QString& folder) = 0;
    // Whether pages may show pictures from the web.
    virtual void setWebPictures(bool allowed) = 0;
    // Where the pages' pictures come from: the library the window has open.
    virtual void setPictureSource(PictureSource source) = 0;
    // The budget the viewer's web pictures are fetched within.
    virtual void sharePictureBudget(PictureBudget& budget) = 0;
    // Shows the pages at that factor of their own size.
    virtual void applyZoom(qreal factor) = 0;
};

// What the viewer's plugin hands out: viewers, each a child of parent.
class ViewerFactory
{
public:
    virtual ~ViewerFactory() = default;
    virtual EmbeddedViewer* makeViewer(QWidget* parent) = 0;
};

#define VELMORA_VIEWER_FACTORY_IID "org.velmora.ViewerFactory/1"
Q_DECLARE_INTERFACE(ViewerFactory, VELMORA_VIEWER_FACTORY_IID)
