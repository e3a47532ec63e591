#pragma once

#include "export/ExportResult.h"

#include <QKeySequence>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class LibrarySession;
class Prompts;
class PostViewDisplay;
class StatusLine;
class QWidget;

// The window's export of the view on screen to an EPUB book or a text file:
// asks for the file, writes it with the progress in the status bar and says
// how it went. While it writes, the window takes no input but closing and
// the keys that quit, so that quitting can ask whether to stop it.
class ExportDisplay : public QObject
{
    Q_OBJECT
public:
    static QString title() { return tr("导出"); }
    static QString filter() { return tr("EPUB 电子书(*.epub)|*.epub|文本文件(*.txt)|*.txt|"); }
    static QString nothingShown() { return tr("请先在帖子列表中选择一个帖子，导出的是浏览区中显示的帖子。"); }

    // repaint, when set, shows the status bar at once: the export runs
    // while the window waits, and a long one should still show its progress.
    ExportDisplay(Prompts& prompts, LibrarySession& session, StatusLine& status, PostViewDisplay& display,
                  std::function<void()> repaint = {}, QObject* parent = nullptr);

    // The window whose input waits while an export runs, but for closing
    // it and quitKeys.
    void holdInputOf(QWidget* window, const QKeySequence& quitKeys);

    // Exports the view the viewer shows.
    void exportShownView();
    bool isRunning() const { return mRunning; }
    // Stops the export running after the post it is at: the file is not
    // written, and what was at its path stays as it was.
    void stop() { mStopAsked = true; }

signals:
    void finished(const ExportResult& result, const QString& path);

private:
    // The file the user chose, with the suffix of the chosen kind when it
    // has none; empty when cancelled, when it is the library in use, or
    // when it is not to be replaced.
    QString askForFile(const QString& title, bool* epub);
    void showProgress(int done, int total);

    Prompts& mPrompts;
    LibrarySession& mSession;
    StatusLine& mStatus;
    PostViewDisplay& mDisplay;
    std::function<void()> mRepaint;
    int mShownPercent = -1;
    QPointer<QWidget> mWindow;
    QKeySequence mQuitKeys;
    bool mRunning = false;
    bool mStopAsked = false;
};
