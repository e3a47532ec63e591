#pragma once

#include "store/PostView.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class AuthorTreeModel;
class CommandStates;
class Library;
class LibrarySession;
class PostPageWriter;
class Prompts;
class StatusLine;
class ThreadListModel;
class Viewer;

// The reader's behaviour behind the author tree, the thread list, the viewer's
// filters and its command links, without any widget: the window's panes pass
// their events in and mirror what it changes (the tree, the list, the command
// states, and this object's label text, options and author box). It keeps
// what the user selected; the window's commands read it from here.
class ReaderController : public QObject
{
    Q_OBJECT
public:
    static constexpr int kDeleteKey = 46;
    static constexpr int kF5Key = 116;
    static constexpr int kLeftButton = 1;

    // The tree is filled anew whenever the session opens a library.
    ReaderController(Prompts& prompts, LibrarySession& session, AuthorTreeModel& tree,
                     ThreadListModel& list, StatusLine& status, Viewer& viewer,
                     CommandStates& states, QObject* parent = nullptr);

    // Procedures the other commands call.
    // Selects tree node index (the root when the index is above the node
    // count), runs the tree click and focuses the tree.
    void SelectAuthorNode(int index);
    // Selects list item index, focuses the list and runs the item click.
    void SelectThreadItem(int index);
    void AutoSizeColumns();
    // The tree's click behaviour for the selected node.
    void TreeClick();
    // Renders a view of a thread into the page file and lets the viewer load it.
    void SaveArticlesPage(const PostView& view);
    // Builds the same page in memory and returns it.
    QString BuildArticlesPage(const PostView& view);
    // Shows the open library's starters in the tree.
    void fillAuthorTree();
    // The selected thread, at list item `item`, is gone from the library: the
    // item leaves the list, the commands on it are disabled, and the starter
    // is selected again with the first of the threads left.
    void threadDeleted(int item);

    // What the user selected.
    int nodeIndex() const { return mNodeIndex; }           // the selected tree node
    const QString& nodeText() const { return mNodeText; }  // its text, for a starter
    qint32 categoryId() const { return mCategoryId; }      // its key's number; 0 for the root
    int itemIndex() const { return mItemIndex; }           // the list item clicked last
    qint32 threadId() const { return mThreadId; }          // the thread clicked last
    // A thread was clicked since the last tree click.
    bool threadSelected() const { return mThreadSelected; }
    // The button of the last mouse-down on the tree or the list (1 = left).
    int mouseButton() const { return mMouseButton; }

    // What the window gives the views: the help page a tree click shows, the
    // title of the last download for the status line, and whether pages may
    // show pictures from the web.
    const QString& helpHtml() const { return mHelpHtml; }
    void setHelpHtml(const QString& html) { mHelpHtml = html; }
    const QString& downloadTitle() const { return mDownloadTitle; }
    void setDownloadTitle(const QString& title) { mDownloadTitle = title; }
    void setWebPictures(bool allowed) { mWebPictures = allowed; }

    // Events of the window and its panes.
    void Activate();
    void ListItemClick(int index);
    void ListColumnClick(int column); // 1-based column index
    void ListDblClick();
    void ListKeyUp(int keyCode);
    void TreeKeyUp(int keyCode);
    void TreeMouseDown(int button);
    void ListMouseDown(int button);

    // The viewer's filters: the options Ob(0) "显示全部" and Ob(1) "只看楼主",
    // and the author box Combo1.
    void ObClick(int index);
    void Combo1Click();
    void Combo1KeyDown(int keyCode);
    int selectedOption() const { return mOption; } // -1 before the first choice
    const QStringList& authors() const { return mAuthors; }
    const QString& authorText() const { return mAuthorText; }
    void setAuthorText(const QString& text);

    // Shows a thread as a click on it would (its starter, the thread, the
    // starter's posts; every post with showAll), after the first activation's
    // own choice; tells the user when the library holds no such thread.
    // The ID as the user wrote it.
    void ShowThread(const QString& id, bool showAll);

    // The viewer's navigation filter: true when the address must not load.
    bool BeforeNavigate(const QString& address);

    const QString& codesText() const { return mCodesText; }
    bool sortToggle() const { return mSortToggle; }
    // The page file the views are written to.
    QString pageFilePath();
    void setPageFilePath(const QString& path) { mPageFile = path; }

    // Runs a handler from a widget's event: a failure the handler does not
    // deal with itself is shown instead of ending the program.
    void guarded(const std::function<void()>& handler);

signals:
    void codesTextChanged(const QString& text);
    void optionChanged(int index);
    void authorsChanged(const QStringList& authors);
    void authorTextChanged(const QString& text);
    // The address of the clicked thread, for the address box.
    void threadAddressChosen(const QString& address);
    // A command another part of the window carries out: "MnuDeleteCode",
    // "mnuEditCode" or "mnuDelCat".
    void commandRequested(const QString& name);

private:
    void setCodesText(const QString& text);
    void setOption(int index);
    void setAuthors(const QStringList& authors);
    void fillThreadList(const QString& starter);
    void fillAuthorBox(qint32 topicId);
    // The open library; Fault ObjectNotSet when none is open.
    Library& library() const;
    // Pages of the open library, with the user's choice on web pictures.
    PostPageWriter pageWriter() const;
    void itemClickSteps();
    // The selected list item's thread ID and starter; false after telling
    // the user when no item is selected.
    bool selectedThread(qint32* topicId, QString* starter);

    Prompts& mPrompts;
    LibrarySession& mSession;
    AuthorTreeModel& mTree;
    ThreadListModel& mList;
    StatusLine& mStatus;
    Viewer& mViewer;
    CommandStates& mStates;
    int mNodeIndex = 0;
    QString mNodeText;
    qint32 mCategoryId = 0;
    int mItemIndex = 0;
    qint32 mThreadId = 0;
    bool mThreadSelected = false;
    int mMouseButton = 0;
    QString mHelpHtml;
    QString mDownloadTitle;
    bool mWebPictures = false;
    bool mSortToggle = false;
    bool mActivated = false;
    int mOption = -1;
    QStringList mAuthors;
    QString mAuthorText;
    QString mCodesText = QStringLiteral("#0");
    QString mPageFile;
};
