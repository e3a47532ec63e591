#pragma once

#include <QString>
#include <QtGlobal>

// The post viewer as the logic sees it. The window's viewer is a Qt WebEngine
// view; tests and headless runs use a recording fake.
class Viewer
{
public:
    virtual ~Viewer() = default;
    // Shows an HTML fragment in place of what is shown (the help page, a
    // thread built in memory).
    virtual void showHtml(const QString& html) = 0;
    // Loads a page file.
    virtual void navigateToFile(const QString& path) = 0;
    // Runs a script in the shown document (redrawing posts marked read).
    virtual void runScript(const QString& script) { Q_UNUSED(script); }
    // Returns once the shown document has finished loading, letting the
    // window handle its events meanwhile.
    virtual void waitUntilReady() {}
};
