#pragma once

#include <QString>
#include <QStringList>

class EmbeddedViewer;
class QWidget;
class ViewerFactory;

// Finds the post viewer's plugin and makes viewers from it. The program
// links no browser engine, so that its window shows without waiting for
// one: the plugin, and the engine with it, is loaded when the first viewer
// is made. It is looked for beside the program (the build tree) and in the
// program's library folder (the installed layout).
namespace ViewerLoader {

struct Made
{
    enum class Problem { None, Missing, Broken };

    EmbeddedViewer* viewer = nullptr;
    Problem problem = Problem::None;
    // The file that was tried (the first place looked in when none was
    // found), and what the system said of a file that would not load.
    QString file;
    QString detail;
};

// The places the plugin is looked for, in order.
QStringList pluginFiles();
// Makes the viewers from this file instead (a test's plugin, or a file that
// is not there).
void usePluginFile(const QString& path);
// Makes the viewers with a factory linked into the program instead of the
// plugin (tests that look into the viewer); none goes back to the plugin.
void useFactory(ViewerFactory* factory);

// A viewer, a child of parent, or why there is none. The plugin is loaded
// once; a plugin that failed is not tried again.
Made make(QWidget* parent);

} // namespace ViewerLoader
