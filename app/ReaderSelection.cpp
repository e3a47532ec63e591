/*
 * Turns choices in the tree and the list into the threads listed, the page shown and the signals
 * the window follows. A node goes through takeNode(), which records it and fills the list; a
 * thread goes through threadClicked(), which has its page written and then records it in
 * chooseThread(). The filters take their thread from the list's selection, so a row must be
 * selected before a page is written. At the start, filling the tree and the first choice can be
 * held back, and releaseFirstFill() makes up for both in that order.
 */
#include "app/ReaderSelection.h"

#include "app/AuthorTreeModel.h"
#include "app/FailureReports.h"
#include "app/LibrarySession.h"
#include "app/PostViewDisplay.h"
#include "app/Prompts.h"
#include "app/ThreadListModel.h"
#include "app/TitleTexts.h"
#include "app/WindowTexts.h"
#include "store/Library.h"
#include "store/PostView.h"
#include "store/StarterRead.h"

#include <utility>

namespace {

// One whole row replaces the selection before it. selectedRows() counts a row only when all its
// columns are selected, so selectedThread() depends on the Rows flag.
constexpr auto kSelectRow = QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;

} // namespace

// The two selection models are members and therefore get no parent, which would delete them a
// second time.
ReaderSelection::ReaderSelection(Prompts& prompts, LibrarySession& session, AuthorTreeModel& tree,
                                 ThreadListModel& list, PostViewDisplay& display, QObject* parent)
    : QObject(parent), mPrompts(prompts), mSession(session), mTree(tree), mList(list),
      mDisplay(display), mStarterSelection(&tree, nullptr), mThreadSelection(&list, nullptr)
{
    connect(&mSession, &LibrarySession::opened, this, &ReaderSelection::fillAuthorTree);
}

// Defined here, where StarterRead is a complete type, as the unique_ptr needs to delete it.
ReaderSelection::~ReaderSelection() = default;

void ReaderSelection::activate()
{
    if (mFirstStarterChosen)
        return;
    // The tree is not filled yet, so there is no starter to choose; releaseFirstFill() calls
    // activate() again.
    if (mFillHeld) {
        mActivationWaiting = true;
        return;
    }
    selectStarter(0);
    mFirstStarterChosen = true;
}

void ReaderSelection::holdFirstFill()
{
    mFillHeld = true;
}

bool ReaderSelection::releaseFirstFill()
{
    // The hold ends before the waiting work runs; otherwise fillAuthorTree() and activate() would
    // only note themselves as waiting again.
    if (!std::exchange(mFillHeld, false))
        return false;
    // The tree is filled before the activation, which chooses from its starters.
    if (std::exchange(mFillWaiting, false))
        fillAuthorTree();
    if (std::exchange(mActivationWaiting, false))
        activate();
    return true;
}

void ReaderSelection::selectStarter(int row)
{
    const QModelIndex node = mTree.starterIndex(row);
    chooseNode(node.isValid() ? node : mTree.rootIndex());
}

void ReaderSelection::selectRoot()
{
    chooseNode(mTree.rootIndex());
}

bool ReaderSelection::selectCategory(qint32 categoryId)
{
    const QModelIndex node = mTree.categoryIndex(categoryId);
    chooseNode(node);
    return node.isValid();
}

void ReaderSelection::chooseNode(const QModelIndex& node)
{
    if (!node.isValid())
        return;
    mStarterSelection.setCurrentIndex(node, kSelectRow);
    starterClicked(node);
}

void ReaderSelection::starterClicked(const QModelIndex& node)
{
    if (!takeNode(node))
        return;
    mDisplay.showHelp();
    emit stateChanged();
}

void ReaderSelection::nodeChosen(const QModelIndex& node)
{
    // An invalid or foreign node is ignored there and the earlier choice stands, hence the
    // comparison below. Choices made by the program go through chooseNode() and do not open an
    // only thread by themselves.
    starterClicked(node);
    // A starter of one thread leaves nothing else to choose: the thread
    // opens with the starter.
    if (mStarterSelected && mChosenNode == node && mList.rowCount() == 1)
        threadClicked(mList.index(0, 0));
}

void ReaderSelection::showDownloaded(qint32 threadId, const QString& starter)
{
    const QModelIndex node = mTree.starterIndex(starter);
    if (!node.isValid() || !takeNode(node))
        return;
    if (const int row = mList.rowOf(threadId); row >= 0) {
        const QModelIndex index = mList.index(row, 0);
        // Selected directly and not through threadClicked(), which would write the page again. If
        // the list lacks the thread, the starter alone stays chosen.
        mThreadSelection.setCurrentIndex(index, kSelectRow);
        setViewOption(ViewOption::StarterPosts);
        chooseThread(index);
    }
    emit stateChanged();
}

bool ReaderSelection::takeNode(const QModelIndex& node)
{
    // Nothing to do without a node to act on.
    if (!node.isValid() || node.model() != &mTree)
        return false;
    if (mStarterSelection.currentIndex() != node)
        mStarterSelection.setCurrentIndex(node, kSelectRow);
    mNodeChosen = true;
    mThreadChosen = false;
    mChosenNode = node;
    mStarterSelected = mTree.isStarter(node);
    mCategoryId = mTree.categoryId(node);

    if (mStarterSelected) {
        mStarter = mTree.text(node);
        // Without a library the list stays empty.
        mList.showStarter(mSession.library(), mStarter);
        setTitleText(TitleTexts::ofStarter(mTree.fullPath(node), mList.rowCount()));
    } else if (mTree.isCategory(node)) {
        mList.showCategory(mSession.library(), mCategoryId);
        setTitleText(TitleTexts::ofStarter(mTree.fullPath(node), mList.rowCount()));
    } else {
        // The root's title counts the tree's starters; the titles above count the rows of the list
        // and so must follow its filling.
        setTitleText(TitleTexts::ofRoot(mTree.fullPath(node), mTree.starterCount()));
        mList.clear();
    }
    return true;
}

bool ReaderSelection::selectThread(int row)
{
    const QModelIndex index = mList.index(row, 0);
    if (!index.isValid())
        return false;
    threadClicked(index);
    return true;
}

void ReaderSelection::threadClicked(const QModelIndex& index)
{
    if (!index.isValid() || index.model() != &mList)
        return;
    // Must come first: showStarterPosts() reads the thread from this selection and would otherwise
    // show the one before or report that none is selected.
    mThreadSelection.setCurrentIndex(index, kSelectRow);
    // A thread chosen shows its starter's posts, on every choice.
    showStarterPosts();
    chooseThread(index);
    emit stateChanged();
}

void ReaderSelection::chooseThread(const QModelIndex& index)
{
    mThreadChosen = true;
    mFiltersEnabled = true;
    const ThreadRecord& thread = mList.thread(index.row());
    mThreadId = thread.id;
    emit threadAddressChosen(thread.address);
    fillAuthorBox(mThreadId);
}

void ReaderSelection::fillAuthorTree()
{
    Library* library = mSession.library();
    if (mFillHeld) {
        // Read meanwhile beside the window, which paints without them.
        mFillWaiting = true;
        mStarterRead = library ? std::make_unique<StarterRead>(*library, &AuthorTreeModel::order) : nullptr;
        return;
    }
    std::optional<QStringList> starters;
    // Moving the read out of the member lets it serve one fill; a later opening that was not held
    // passes no starters and cannot get old ones.
    if (const std::unique_ptr<StarterRead> read = std::move(mStarterRead); read && library)
        starters = read->take(*library);
    // Without a library the tree holds its root alone.
    mTree.showLibrary(library, std::move(starters));
}

void ReaderSelection::threadDeleted(qint32 threadId)
{
    mList.removeThread(threadId);
    mThreadChosen = false;
    // Taken before chooseNode() fills the list again. Of three threads two are left, so row 0 is
    // chosen afterwards; after the only thread, just the node is chosen and the help page stays.
    const bool threadsLeft = mList.rowCount() > 0;
    chooseNode(mChosenNode);
    // The list is read again: when it has lost its last thread meanwhile,
    // nothing is chosen in it.
    if (threadsLeft)
        selectThread(0);
    // Needed when the chosen node has become invalid and no thread is left: then neither call
    // above has emitted it.
    emit stateChanged();
}

void ReaderSelection::fillAuthorBox(qint32 threadId)
{
    // Emptying the box empties its text as well.
    setAuthors({});
    setAuthorText(QString());
    Library* library = mSession.library();
    if (!library) {
        mPrompts.message(FailureReports::noLibrary(), WindowTexts::kCaption);
        return;
    }
    // Each author once, in the order of their first post; headers that name
    // no author add nothing.
    const StoreResult<QStringList> authors = library->authorsOf(threadId);
    if (!authors.ok()) {
        mPrompts.message(authors.error.message, WindowTexts::kCaption);
        return;
    }
    setAuthors(authors.value);
}

void ReaderSelection::sortByColumn(int column)
{
    // Flipped before sorting, so the very first click sorts descending; a second click sorts
    // ascending, even on another column.
    mSortDescending = !mSortDescending;
    mList.sort(column, mSortDescending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

bool ReaderSelection::selectedThread(qint32* threadId, QString* starter)
{
    // The selection is asked and not mThreadId, which threadClicked() sets only after the page is
    // written.
    const QModelIndexList rows = mThreadSelection.selectedRows();
    if (rows.isEmpty()) {
        mPrompts.message(FailureReports::noThreadSelected(), WindowTexts::kCaption);
        return false;
    }
    const ThreadRecord& thread = mList.thread(rows.first().row());
    *threadId = thread.id;
    *starter = thread.starter;
    return true;
}

void ReaderSelection::showAllPosts()
{
    setViewOption(ViewOption::AllPosts);
    qint32 threadId = 0;
    QString starter;
    if (selectedThread(&threadId, &starter))
        mDisplay.writeThreadPage(PostView::allOf(threadId));
}

void ReaderSelection::showStarterPosts()
{
    setViewOption(ViewOption::StarterPosts);
    qint32 threadId = 0;
    QString starter;
    // The starter comes from the thread's own record, since mStarter is not updated when a
    // category is chosen.
    if (selectedThread(&threadId, &starter))
        mDisplay.writeThreadPage(PostView::authorOf(threadId, starter));
}

void ReaderSelection::showAuthorPosts()
{
    if (!mAuthorText.trimmed().isEmpty())
        setViewOption(ViewOption::AuthorPosts);
    qint32 threadId = 0;
    QString starter;
    if (selectedThread(&threadId, &starter))
        mDisplay.writeThreadPage(PostView::authorOf(threadId, mAuthorText));
}

void ReaderSelection::addStarterPosts()
{
    if (mAuthorText.trimmed().isEmpty())
        return;
    setViewOption(ViewOption::AuthorPosts);
    qint32 threadId = 0;
    QString starter;
    if (selectedThread(&threadId, &starter))
        mDisplay.writeThreadPage(PostView::authorOf(threadId, mAuthorText, true));
}

void ReaderSelection::setAuthorText(const QString& text)
{
    // An unchanged text emits nothing, which ends the round trip when a box hands back the text it
    // was just given.
    if (text == mAuthorText)
        return;
    mAuthorText = text;
    emit authorTextChanged(text);
}

void ReaderSelection::showPost(qint32 threadId, qint64 postId)
{
    showThread(QString::number(threadId), true);
    // showThread() returns no result; the view now shown tells whether it succeeded. After a
    // failure the page is not scrolled.
    if (mDisplay.shownView() == PostView::allOf(threadId))
        mDisplay.scrollToPost(postId);
}

void ReaderSelection::showThread(const QString& id, bool showAll)
{
    // Without a library the user has been told already.
    Library* library = mSession.library();
    if (!library)
        return;
    // Both steps come before the thread is looked for: the tree must hold its starters, and a
    // first activation coming later would replace the thread with the first starter.
    releaseFirstFill();
    activate();
    bool number = false;
    const qint32 threadId = id.trimmed().toInt(&number);
    QString starter;
    if (number) {
        const StoreResult<std::optional<ThreadRecord>> thread = library->thread(threadId);
        if (thread.value)
            starter = thread.value->starter;
    }
    // Stays -1 for text that is no number, such as "12a", for an unknown thread, and for a starter
    // missing from the tree, so one message covers them all. The row can be looked up only after
    // chooseNode() has listed the starter's threads.
    int row = -1;
    const QModelIndex node = starter.isEmpty() ? QModelIndex() : mTree.starterIndex(starter);
    if (node.isValid()) {
        chooseNode(node);
        row = mList.rowOf(threadId);
    }
    if (row < 0) {
        mPrompts.message(tr("帖子库中没有这个帖子：") + id, WindowTexts::kCaption);
        return;
    }
    selectThread(row);
    if (showAll)
        showAllPosts();
}

void ReaderSelection::setTitleText(const QString& text)
{
    mTitleText = text;
    emit titleTextChanged(text);
}

// Emits even when the option is unchanged, so a listener that starts a filter again from this
// signal would never come to an end.
void ReaderSelection::setViewOption(ViewOption option)
{
    mViewOption = option;
    emit viewOptionChanged(option);
}

void ReaderSelection::setAuthors(const QStringList& authors)
{
    mAuthors = authors;
    emit authorsChanged(authors);
}
