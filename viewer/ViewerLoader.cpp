/*
 * Turns a list of candidate paths into one viewer factory and asks it for a new widget on each
 * make() call. The functions share one state object: usePluginFile() and useFactory() change it,
 * and make() reads it, a linked-in factory taking precedence over the plugin. The first make()
 * that needs the plugin runs load(), and its success or failure is remembered until
 * usePluginFile() clears it.
 */
#include "viewer/ViewerLoader.h"

#include "viewer/EmbeddedViewer.h"
#include "viewer/SharedGraphicsContext.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPluginLoader>

namespace {

struct LoaderState
{
    QString pluginFile;
    ViewerFactory* builtIn = nullptr;
    // Once loaded (or found wanting) the answer stays for the run.
    bool tried = false;
    ViewerFactory* loaded = nullptr;
    ViewerLoader::Made failure;
};

// Built on first use, so a call made during another file's static initialisation finds it ready.
LoaderState& state()
{
    static LoaderState loader;
    return loader;
}

ViewerLoader::Made load(const QStringList& files)
{
    ViewerLoader::Made made;
    made.problem = ViewerLoader::Made::Problem::Missing;
    made.file = files.value(0);
    for (const QString& file : files) {
        // A path with no file is passed over, but the first file that exists ends the search even
        // if it fails to load.
        if (!QFileInfo(file).isFile())
            continue;
        made.file = file;
        // The engine looks for the shared context as its library loads.
        SharedGraphicsContext::ensure();
        // This object's destructor does not unload the library, so the factory pointer stays valid
        // after load() returns.
        QPluginLoader loader(file);
        QObject* instance = loader.instance();
        if (auto* factory = qobject_cast<ViewerFactory*>(instance)) {
            state().loaded = factory;
            made.problem = ViewerLoader::Made::Problem::None;
            return made;
        }
        made.problem = ViewerLoader::Made::Problem::Broken;
        made.detail = instance ? QStringLiteral("not a viewer plugin") : loader.errorString();
        loader.unload();
        return made;
    }
    return made;
}

} // namespace

namespace ViewerLoader {

QStringList pluginFiles()
{
    if (!state().pluginFile.isEmpty())
        return {state().pluginFile};
    const QDir programFolder(QCoreApplication::applicationDirPath());
    const QString name = QStringLiteral(VELMORA_VIEWER_PLUGIN_NAME);
    return {programFolder.filePath(name),
            QDir::cleanPath(programFolder.filePath(QStringLiteral(VELMORA_VIEWER_INSTALL_FOLDER "/") + name))};
}

void usePluginFile(const QString& path)
{
    LoaderState& loader = state();
    loader.pluginFile = path;
    loader.tried = false;
    loader.loaded = nullptr;
}

void useFactory(ViewerFactory* factory)
{
    state().builtIn = factory;
}

Made make(QWidget* parent)
{
    LoaderState& loader = state();
    ViewerFactory* factory = loader.builtIn;
    if (!factory) {
        if (!loader.tried) {
            loader.tried = true;
            loader.failure = load(pluginFiles());
        }
        if (!loader.loaded)
            return loader.failure;
        factory = loader.loaded;
    }
    Made made;
    made.viewer = factory->makeViewer(parent);
    return made;
}

} // namespace ViewerLoader
