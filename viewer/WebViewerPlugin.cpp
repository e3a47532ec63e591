// The post viewer on Qt WebEngine as a plugin the window loads after its
// first paint, so that the program starts without the engine's libraries.
#include "viewer/EmbeddedViewer.h"
#include "viewer/PostViewer.h"
#include "viewer/ViewerSchemes.h"

#include <QObject>

class WebViewerPlugin : public QObject, public ViewerFactory
{
    Q_OBJECT
    // VELMORA_VIEWER_FACTORY_IID, written out: moc reads it as it stands.
    Q_PLUGIN_METADATA(IID "org.velmora.ViewerFactory/1")
    Q_INTERFACES(ViewerFactory)
public:
    WebViewerPlugin()
    {
        // The plugin is loaded before any of the engine's objects is made,
        // which is when its schemes must become known.
        registerViewerSchemes();
    }

    EmbeddedViewer* makeViewer(QWidget* parent) override { return new PostViewer(parent); }
};

#include "WebViewerPlugin.moc"
