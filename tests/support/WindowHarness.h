#pragma once

#include "support/FakePrompts.h"
#include "support/NewLibrary.h"
#include "support/TempDir.h"

#include "app/InstanceLock.h"
#include "app/MainWindow.h"
#include "app/Settings.h"
#include "app/ViewerSlot.h"
#include "app/WindowActions.h"

#include <QSettings>
#include <QTest>

#include <memory>

// A library on disk, the settings naming it and the real main window on top,
// its dialogs answered from a script.
struct WindowHarness
{
    WindowHarness()
        : library(newLibraryFile(dir.path(QStringLiteral("lib.mdb")))),
          store(dir.path(QStringLiteral("s.ini")), QSettings::IniFormat), settings(store),
          lock(dir.path(QStringLiteral("run")))
    {
        store.setValue(QStringLiteral("cfg/dbPath"), library);
        window = std::make_unique<MainWindow>(settings, lock, &prompts);
    }

    // Starts and shows the window as the program does, makes it the active
    // one (nothing else would activate it without a window manager) and
    // waits for the post viewer, which the window makes once it is painted
    // and has shown the library.
    bool start()
    {
        window->showLibraryAfterFirstPaint();
        if (!window->start())
            return false;
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            return false;
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window.get()))
            return false;
        return QTest::qWaitFor([this] { return window->viewerSlot().madeViewer() != nullptr; },
                               60000);
    }

    // A new window on the same settings, as at the next start of the program.
    void restart()
    {
        window.reset();
        window = std::make_unique<MainWindow>(settings, lock, &prompts);
    }

    WindowActions& actions() const { return window->actions(); }

    TempDir dir;
    QString library;
    QSettings store;
    Settings settings;
    InstanceLock lock;
    FakePrompts prompts;
    std::unique_ptr<MainWindow> window;
};
