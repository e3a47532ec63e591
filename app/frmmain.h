#pragma once

#include "app/QtPrompts.h"
#include "app/Viewer.h"

#include <QMainWindow>

#include <memory>

class AddressPane;
class AuthorTreePane;
class DownloadRun;
class InstanceLock;
class Settings;
class Shell;
class StatusPane;

// The main window: builds the panes, runs the start-up and wires the panes'
// events to the program's logic.
class frmmain : public QMainWindow
{
    Q_OBJECT
public:
    frmmain(Settings& settings, InstanceLock& lock, QWidget* parent = nullptr);
    ~frmmain() override;

    // The start-up sequence; false when the program must end without showing
    // the window.
    bool Load();
    // Closes the library and ends the program.
    void Exit();

    Shell& shell() { return *mShell; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Until the real viewer is in place, the page text is only kept.
    class KeptViewer : public Viewer
    {
    public:
        void SetWebBrowserHTML(const QString& html) override { shown = html; }
        void navigateToFile(const QString& path) override { shown = path; }
        QString shown;
    };

    Settings& mSettings;
    InstanceLock& mLock;
    QtPrompts mPrompts;
    KeptViewer mViewer;
    StatusPane* mStatus;
    std::unique_ptr<Shell> mShell;
    AuthorTreePane* mTree = nullptr;
    AddressPane* mAddress = nullptr;
    DownloadRun* mDownload = nullptr;
};
