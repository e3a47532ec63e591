#pragma once

#include <QItemSelectionModel>
#include <QObject>
#include <QPersistentModelIndex>
#include <QString>
#include <QStringList>

#include <memory>

class AuthorTreeModel;
class LibrarySession;
class PostViewDisplay;
class Prompts;
class StarterRead;
class ThreadListModel;

// What the reader has chosen in the window's panes, without any widget:
// the node of the author tree, the thread of the list and the view of it
// (the viewer's filters and the author box). It owns the selections of the
// tree and the list, which their views adopt; the views pass the user's
// choices in, the window shows what it emits and takes the enabled state of
// its commands from the queries below. Each view chosen goes to the
// PostViewDisplay, which shows it.
class ReaderSelection : public QObject
{
    Q_OBJECT
public:
    // Which posts of the chosen thread the viewer shows: the options
    // "显示全部" and "只看楼主", or the author named in the author box
    // (with the starter's posts after F5); None before the first choice.
    enum class ViewOption { None = -1, AllPosts = 0, StarterPosts = 1, AuthorPosts = 2 };
    Q_ENUM(ViewOption)

    // The tree is filled anew whenever the session opens a library.
    ReaderSelection(Prompts& prompts, LibrarySession& session, AuthorTreeModel& tree,
                    ThreadListModel& list, PostViewDisplay& display, QObject* parent = nullptr);
    ~ReaderSelection() override;

    AuthorTreeModel& authorTree() const { return mTree; }
    ThreadListModel& threadList() const { return mList; }
    // The selections the tree's and the list's views adopt.
    QItemSelectionModel& starterSelection() { return mStarterSelection; }
    QItemSelectionModel& threadSelection() { return mThreadSelection; }

    // Choosing in the tree and the list. A choice is what a click on the
    // row does; the views make one of a click at once and of a keyboard
    // move once the keys rest.
    // The first activation of the window chooses the first starter (the
    // root when there is none); later ones do nothing.
    void activate();
    // The window may be shown before the library's starters are read: from
    // holdFirstFill() on, filling the tree (and the first activation's
    // choice) waits until releaseFirstFill(), which does what waited and
    // returns whether anything was held. Showing a thread by its ID
    // releases it first.
    void holdFirstFill();
    bool releaseFirstFill();
    // Selects and chooses the starter at row; the root when there is no
    // such row. Nothing while the tree is empty.
    void selectStarter(int row);
    void selectRoot();
    // Selects and chooses the category; false when the tree has none of it.
    bool selectCategory(qint32 categoryId);
    // A node of the tree chosen: the help page in the viewer, the
    // starter's or the category's threads in the list (none for the root),
    // the title text.
    void starterClicked(const QModelIndex& node);
    // The user chose the node in the tree (a click, the keyboard): as
    // starterClicked(), and a starter's only thread is chosen with it.
    void nodeChosen(const QModelIndex& node);
    // A download showed the starter's posts of a thread: its starter and
    // the thread are chosen in the tree and the list, showing nothing more.
    void showDownloaded(qint32 threadId, const QString& starter);
    // Selects and chooses the thread at row of the list; false, choosing
    // nothing, when there is no such row.
    bool selectThread(int row);
    // A row of the list chosen: the starter's posts of its thread in the
    // viewer, its address for the address box, its authors in the author
    // box.
    void threadClicked(const QModelIndex& index);
    // Shows the open library's starters in the tree.
    void fillAuthorTree();
    // The chosen thread is gone from the library: its row leaves the list,
    // and the starter is chosen again with the first of the threads left.
    void threadDeleted(qint32 threadId);

    // The viewer's filters, on the thread selected in the list; without one
    // they tell the user and show nothing.
    void showAllPosts();     // "显示全部"
    void showStarterPosts(); // "只看楼主"
    void showAuthorPosts();  // an author chosen in the author box
    void addStarterPosts();  // F5 in the author box: its author's and the starter's posts
    ViewOption viewOption() const { return mViewOption; }
    const QStringList& authors() const { return mAuthors; }
    const QString& authorText() const { return mAuthorText; }
    void setAuthorText(const QString& text);

    // A header of the list clicked: one flag for every column flips the
    // order on each click.
    void sortByColumn(int column);
    bool sortDescending() const { return mSortDescending; }

    // Shows a thread as a click on it would (its starter, the thread, the
    // starter's posts; every post with showAll), after the first
    // activation's own choice; tells the user when the library holds no
    // such thread. The ID as the user wrote it.
    void showThread(const QString& id, bool showAll);
    // Shows every post of a thread, as 显示全部 would, scrolled to one of
    // them (a post found by a search).
    void showPost(qint32 threadId, qint64 postId);

    // The text over the list: the chosen node's path and what it holds.
    const QString& titleText() const { return mTitleText; }

    // What is chosen. The window's enabled states follow these, as they
    // always have:
    //   - before the first choice of a tree node (no library open, or the
    //     window not yet activated) every command is enabled, the filters
    //     are not;
    //   - category Edit and Delete of the menu: starterSelected();
    //   - category Edit and Delete of the category toolbar:
    //     starterSelected() && !threadSelected();
    //   - thread Edit (show) and thread Delete, menu and toolbar:
    //     threadSelected();
    //   - the filters (both options and the author box): filtersEnabled();
    //   - every other command: always enabled.
    // stateChanged() is emitted whenever one of these may have changed.
    bool nodeChosen() const { return mNodeChosen; }
    // The node chosen last is a starter, not the root.
    bool starterSelected() const { return mStarterSelected; }
    // A thread was chosen since the last choice in the tree.
    bool threadSelected() const { return mThreadChosen; }
    // A thread was chosen once: the filters stay enabled from then on.
    bool filtersEnabled() const { return mFiltersEnabled; }
    // The thread chosen last, kept when a node is chosen after it.
    qint32 threadId() const { return mThreadId; }
    // The starter chosen last, kept when the root is chosen after it.
    const QString& starter() const { return mStarter; }
    // The category chosen last; 0 when the node chosen last is none.
    qint32 categoryId() const { return mCategoryId; }
    // The node chosen last; invalid once the tree was filled again.
    QModelIndex chosenNode() const { return mChosenNode; }

signals:
    void stateChanged();
    void titleTextChanged(const QString& text);
    void viewOptionChanged(ReaderSelection::ViewOption option);
    void authorsChanged(const QStringList& authors);
    void authorTextChanged(const QString& text);
    // The address of the chosen thread, for the address box.
    void threadAddressChosen(const QString& address);

private:
    void chooseNode(const QModelIndex& node);
    // The node is the chosen one, its threads in the list; false for no node.
    bool takeNode(const QModelIndex& node);
    void chooseThread(const QModelIndex& index);
    void setTitleText(const QString& text);
    void setViewOption(ViewOption option);
    void setAuthors(const QStringList& authors);
    void fillAuthorBox(qint32 threadId);
    // The thread selected in the list and its starter; false after telling
    // the user when none is selected.
    bool selectedThread(qint32* threadId, QString* starter);

    Prompts& mPrompts;
    LibrarySession& mSession;
    AuthorTreeModel& mTree;
    ThreadListModel& mList;
    PostViewDisplay& mDisplay;
    QItemSelectionModel mStarterSelection;
    QItemSelectionModel mThreadSelection;
    QPersistentModelIndex mChosenNode;
    bool mNodeChosen = false;
    bool mStarterSelected = false;
    bool mThreadChosen = false;
    bool mFiltersEnabled = false;
    QString mStarter;
    qint32 mCategoryId = 0;
    qint32 mThreadId = 0;
    bool mSortDescending = false;
    bool mFirstStarterChosen = false;
    bool mFillHeld = false;
    bool mFillWaiting = false;
    bool mActivationWaiting = false;
    // The starters read beside the window while its filling is held.
    std::unique_ptr<StarterRead> mStarterRead;
    ViewOption mViewOption = ViewOption::None;
    QStringList mAuthors;
    QString mAuthorText;
    QString mTitleText;
};
