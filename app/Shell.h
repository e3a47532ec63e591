#pragma once

#include "store/AuthorTreeModel.h"
#include "store/DbHelper.h"
#include "store/ThreadListModel.h"

#include <QHash>
#include <QObject>
#include <QString>

class Prompts;
class ReaderActions;
class StatusLine;
class Viewer;

// The state the main window shares between its panes and commands, without
// any widget: the open library, the author tree and thread list contents, the
// fields every part of the program reads, and the enabled state of commands.
// The window gives it its dialogs, status line and viewer; tests give fakes.
class Shell : public QObject
{
    Q_OBJECT
public:
    static inline const QString kCaption = QStringLiteral("Velmora");
    static inline const QString kSystemTitle = QStringLiteral("Velmora System");
    static inline const QString kLibraryFilter = QStringLiteral("MDB Files(*.mdb)|*.mdb|");
    static inline const QString kNoLibraryMessage =
        QStringLiteral("没有打开的天涯帖子库。\r\n请先用“打开”选择一个帖子库，或用“新建”新建一个。");

    Shell(Prompts& prompts, StatusLine& status, Viewer& viewer, QObject* parent = nullptr);

    Prompts& prompts() { return mPrompts; }
    StatusLine& status() { return mStatus; }
    Viewer& viewer() { return mViewer; }
    DbHelper& store() { return mStore; }
    AuthorTreeModel& tree() { return mTree; }
    ThreadListModel& list() { return mList; }

    // True when a library is open; otherwise tells the user that the command
    // needs one. Every command and handler that reads or writes the library
    // asks this first.
    bool requireLibrary();

    // The program's one file prompt: a dialog with the program's filter text;
    // remembers the chosen filter in mFilterIdx; "" when cancelled.
    QString GetOpenDLGName(const QString& filter, const QString& title, bool save,
                           const QString& file = QString());

    // The reader's procedures; set by the window once the reader exists.
    void setReader(ReaderActions* reader) { mReader = reader; }
    ReaderActions& reader(); // Fault ObjectNotSet when none was set

    // Enabled state of commands and controls, by name ("tBar2.M_DEL",
    // "mnuEditCode", "Ob0", "Combo1" …); the window mirrors it on its widgets.
    void setEnabled(const QString& name, bool enabled);
    bool isEnabled(const QString& name) const;

    // Fields shared across the program.
    QString mDbPath;
    bool mDbOpen = false;
    QString mHelpHtml;
    QString mThreadAddress = QStringLiteral("default.html");
    QString mDownloadTitle;
    qint16 mFilterIdx = 0;

    // Selection state of the author tree and the thread list.
    int mNodeIndex = 0;       // index of the selected tree node
    QString mNodeText;        // text of the selected starter node
    qint32 mCatID = 0;        // number in the selected node's key; 0 for the root
    int mItemIndex = 0;       // index of the selected list item
    qint32 mTopicID = 0;      // ID of the selected thread
    bool mThreadSelected = false; // a thread was clicked since the last tree click
    qint16 mMouseButton = 0;  // button of the last mouse-down on tree or list (1 = left)

signals:
    void enabledChanged(const QString& name, bool enabled);

private:
    Prompts& mPrompts;
    StatusLine& mStatus;
    Viewer& mViewer;
    ReaderActions* mReader = nullptr;
    DbHelper mStore;
    AuthorTreeModel mTree;
    ThreadListModel mList;
    QHash<QString, bool> mEnabled;
};
