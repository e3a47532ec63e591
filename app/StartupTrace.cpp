/*
 * Prints a line to standard error at each stage of the window's start and quits once the viewer
 * has loaded or is found missing. The object hangs on the window as an event filter and as a
 * receiver of signals from the window and its viewer slot. The slot's signal leads to a connection
 * to the viewer's own load signal.
 */
#include "app/StartupTrace.h"

#include "app/MainWindow.h"
#include "app/ViewerSlot.h"
#include "viewer/EmbeddedViewer.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

#include <cstdio>
#include <utility>

namespace {
const char* const kVariable = "VELMORA_STARTUP_TRACE";
} // namespace

void StartupTrace::install(MainWindow& window)
{
    if (!qEnvironmentVariableIsSet(kVariable))
        return;
    // The window owns it as its parent. It must be connected before window.viewer() below can make
    // the viewer.
    new StartupTrace(window);
    if (qEnvironmentVariable(kVariable) == QLatin1String("eager-viewer"))
        window.viewer();
}

StartupTrace::StartupTrace(MainWindow& window) : QObject(&window)
{
    window.installEventFilter(this);
    ViewerSlot* slot = &window.viewerSlot();
    connect(slot, &ViewerSlot::viewerMade, this, [this, slot] { viewerMade(slot->madeViewer()); });
    connect(&window, &MainWindow::libraryShown, this, [] { mark("filled"); });
    connect(slot, &ViewerSlot::viewerMissing, this, [] {
        mark("viewer missing");
        QCoreApplication::quit();
    });
}

void StartupTrace::mark(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::fflush(stderr);
}

bool StartupTrace::eventFilter(QObject* watched, QEvent* event)
{
    // The window's children are painted after it in the same pass; the
    // mark waits for the pass to end.
    if (event->type() == QEvent::Paint && !mPainted) {
        mPainted = true;
        QTimer::singleShot(0, this, [] { mark("painted"); });
    }
    return QObject::eventFilter(watched, event);
}

void StartupTrace::viewerMade(EmbeddedViewer* viewer)
{
    mark("viewer made");
    // The viewer's class is its plugin's: its signal is known by name.
    connect(viewer->widget(), SIGNAL(loadFinished(bool)), this, SLOT(viewerLoaded()));
}

void StartupTrace::viewerLoaded()
{
    // Later page loads find mReady set and are ignored.
    if (std::exchange(mReady, true))
        return;
    mark("viewer ready");
    QCoreApplication::quit();
}
