#pragma once

#include <QObject>

class MainWindow;
class EmbeddedViewer;
class ViewerSlot;

// Start-up timing for bench/startup, off unless VELMORA_STARTUP_TRACE is set.
// Then the program writes a line to standard error when the main window has
// been painted for the first time ("painted"), when it has shown the
// library's starters after that paint ("filled"), when its post viewer exists
// ("viewer made") and when the viewer has loaded its first page ("viewer
// ready"), and ends after the last. With the value "eager-viewer" the viewer
// is also made before the window shows, the way the program started before
// it waited for the first paint: the bench's baseline.
class StartupTrace : public QObject
{
    Q_OBJECT
public:
    // Follows the window's start when the environment asks for a trace.
    static void install(MainWindow& window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void viewerLoaded();

private:
    explicit StartupTrace(MainWindow& window);
    void viewerMade(EmbeddedViewer* viewer);
    static void mark(const char* what);

    bool mPainted = false;
    bool mReady = false;
};
