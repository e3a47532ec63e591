/*
 * Runs the reader's panes: a choice in the author tree fills the thread list, and a choice there
 * writes the thread's page, shows it in the viewer and fills the author box. Choices made in code
 * go through chooseNode and selectThread into starterClicked and threadClicked, so they leave the
 * same state as clicks. The selection models hold what is selected; mChosenNode, mThreadId and
 * mShownView hold what was last acted on; signals carry changes out. A missing library or row is
 * thrown as a Fault where a method cannot go on, and guarded turns such a Fault into a message.
 */
#include "app/ReaderController.h"

#include "app/AuthorTreeModel.h"
#include "app/FailureReports.h"
#include "app/LibrarySession.h"
#include "app/Prompts.h"
#include "viewer/StatusLine.h"
#include "app/ThreadListModel.h"
#include "viewer/Viewer.h"
#include "app/WindowTexts.h"
#include "reader/PageFile.h"
#include "reader/PostPageWriter.h"
#include "reader/ReadMarkLink.h"
#include "reader/ReadMarks.h"
#include "store/Library.h"

namespace {

// The leading number of a text, 0 when there is none ("12abc" gives 12).
qint32 leadingNumber(const QString& text)
{
    // A sign alone or a number too large for qint32 also gives 0, as toInt fails on them.
    const QString trimmed = text.trimmed();
    qsizetype end = 0;
    if (end < trimmed.size() &&
        (trimmed.at(end) == QLatin1Char('-') || trimmed.at(end) == QLatin1Char('+')))
        ++end;
    while (end < trimmed.size() && trimmed.at(end).isDigit())
        ++end;
    return trimmed.left(end).toInt();
}

using FailureReports::PageForm;

// Whole rows are selected because selectedRows, read in selectedThread, returns only rows with
// every column selected.
constexpr auto kSelectRow = QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;

} // namespace

ReaderController::ReaderController(Prompts& prompts, LibrarySession& session, AuthorTreeModel& tree,
                                   ThreadListModel& list, StatusLine& status, Viewer& viewer,
                                   QObject* parent)
    : QObject(parent), mPrompts(prompts), mSession(session), mTree(tree), mList(list),
      mStatus(status), mViewer(viewer), mStarterSelection(&tree, nullptr),
      mThreadSelection(&list, nullptr)
{
    connect(&mSession, &LibrarySession::opened, this, &ReaderController::fillAuthorTree);
}

void ReaderController::guarded(const std::function<void()>& handler)
{
    // Only a Fault is turned into a message; any other exception goes on to the caller.
    try {
        handler();
    } catch (const Fault& fault) {
        mPrompts.message(fault.description(), WindowTexts::kCaption);
    }
}

void ReaderController::activate()
{
    if (mActivated)
        return;
    // The flag is set after the selection, so a Fault on the way leaves the next call to try
    // again.
    selectStarter(0);
    mActivated = true;
}

void ReaderController::selectStarter(int row)
{
    const QModelIndex node = mTree.starterIndex(row);
    chooseNode(node.isValid() ? node : mTree.rootIndex());
}

void ReaderController::selectRoot()
{
    chooseNode(mTree.rootIndex());
}

void ReaderController::chooseNode(const QModelIndex& node)
{
    if (!node.isValid())
        return;
    mStarterSelection.setCurrentIndex(node, kSelectRow);
    starterClicked(node);
}

void ReaderController::starterClicked(const QModelIndex& node)
{
    // Nothing to do without a node to act on.
    if (!node.isValid() || node.model() != &mTree)
        return;
    if (mStarterSelection.currentIndex() != node)
        mStarterSelection.setCurrentIndex(node, kSelectRow);
    mNodeChosen = true;
    mThreadSelected = false;
    mChosenNode = node;
    mStarterSelected = mTree.isStarter(node);

    // Choosing a node ends the view of any thread, so the help page takes its place and no view
    // counts as shown.
    mViewer.showHtml(mHelpHtml);
    mShownView.reset();

    if (mStarterSelected) {
        mStarter = mTree.text(node);
        // The key's first character is skipped: a key with 12 after it gives category 12.
        mCategoryId = leadingNumber(mTree.key(node).mid(1));
        // Without a library the list stays empty.
        mList.showStarter(mSession.library(), mStarter);
        // rowCount is read after showStarter has filled the list, so the title counts the new
        // starter's threads.
        setTitleText(mTree.fullPath(node) + QStringLiteral("下共 ") +
                     QString::number(mList.rowCount()) + QStringLiteral(" 篇帖子。 "));
    } else {
        mCategoryId = 0;
        const int starters = mTree.starterCount();
        const QString root = mTree.fullPath(node);
        // One starter is written without spaces round the number, 共1位作者, and two as 共 2 位作者.
        setTitleText(starters == 1 ? root + QStringLiteral("共1位作者。 ")
                                   : root + QStringLiteral("共 ") + QString::number(starters) +
                                         QStringLiteral(" 位作者。 "));
        mList.clear();
    }
    emit stateChanged();
}

void ReaderController::selectThread(int row)
{
    const QModelIndex index = mList.index(row, 0);
    // Code that picks a row gets a Fault for one the list lacks, where threadClicked just ignores
    // an invalid index.
    if (!index.isValid())
        throw Fault(FaultCode::SubscriptOutOfRange, QStringLiteral("Index out of bounds"));
    threadClicked(index);
}

void ReaderController::threadClicked(const QModelIndex& index)
{
    if (!index.isValid() || index.model() != &mList)
        return;
    // showStarterPosts finds the thread through this selection, so it has to be set first.
    mThreadSelection.setCurrentIndex(index, kSelectRow);
    // A thread chosen shows its starter's posts, on every choice.
    showStarterPosts();
    // The page has been dealt with by now; a Fault from filling the author box becomes a message,
    // and stateChanged still goes out.
    try {
        chooseThread(index);
    } catch (const Fault& fault) {
        mPrompts.message(fault.description(), WindowTexts::kCaption);
    }
    emit stateChanged();
}

void ReaderController::chooseThread(const QModelIndex& index)
{
    mThreadSelected = true;
    mFiltersEnabled = true;
    const ThreadRecord& thread = mList.thread(index.row());
    mThreadId = thread.id;
    emit threadAddressChosen(thread.address);
    fillAuthorBox(mThreadId);
}

void ReaderController::fillAuthorTree()
{
    // Without a library the tree holds its root alone.
    mTree.showLibrary(mSession.library());
}

// Asks the session on each call instead of keeping a pointer, and throws when no library is open.
// writeThreadPage and buildThreadPage ask the session themselves, to give their own report.
Library& ReaderController::library() const
{
    if (Library* library = mSession.library())
        return *library;
    throw Fault(FaultCode::ObjectNotSet,
                QStringLiteral("Object variable or With block variable not set"));
}

void ReaderController::threadDeleted(qint32 threadId)
{
    mList.removeThread(threadId);
    mThreadSelected = false;
    try {
        // Taken from the shortened list before chooseNode fills it anew; with threads left, the
        // first one is chosen and shown.
        const bool threadsLeft = mList.rowCount() > 0;
        chooseNode(mChosenNode);
        if (threadsLeft)
            selectThread(0);
    } catch (const Fault&) {
        // The thread is deleted; a failed re-selection leaves the list as it is.
    }
    emit stateChanged();
}

void ReaderController::fillAuthorBox(qint32 threadId)
{
    // Emptying the box empties its text as well.
    setAuthors({});
    setAuthorText(QString());
    // Each author once, in the order of their first post; headers that name
    // no author add nothing.
    const StoreResult<QStringList> authors = library().authorsOf(threadId);
    // The box was emptied above, so after a failed read it does not go on naming another thread's
    // authors.
    if (!authors.ok()) {
        mPrompts.message(authors.error.message, WindowTexts::kCaption);
        return;
    }
    setAuthors(authors.value);
}

void ReaderController::sortByColumn(int column)
{
    // Every call flips the direction, whichever column it names, so a change of column does not
    // start over.
    mSortToggle = !mSortToggle;
    mList.sort(column, mSortToggle ? Qt::DescendingOrder : Qt::AscendingOrder);
}

// Tells the showing methods which thread is selected. Fills both outputs and returns true, or
// tells the user and returns false with the outputs untouched; neither pointer may be null.
bool ReaderController::selectedThread(qint32* threadId, QString* starter)
{
    const QModelIndexList rows = mThreadSelection.selectedRows();
    if (rows.isEmpty()) {
        const Fault none(FaultCode::ObjectNotSet,
                         QStringLiteral("Object variable or With block variable not set"));
        mPrompts.message(QString::number(none.code()) + QStringLiteral("--") + none.description(),
                         WindowTexts::kCaption);
        return false;
    }
    const ThreadRecord& thread = mList.thread(rows.first().row());
    *threadId = thread.id;
    *starter = thread.starter;
    return true;
}

void ReaderController::showAllPosts()
{
    // The option is set before the selection is checked, so it changes even when no thread is
    // selected.
    setViewOption(ViewOption::AllPosts);
    qint32 threadId = 0;
    QString starter;
    if (selectedThread(&threadId, &starter))
        writeThreadPage(PostView::allOf(threadId));
}

void ReaderController::showStarterPosts()
{
    setViewOption(ViewOption::StarterPosts);
    qint32 threadId = 0;
    QString starter;
    if (selectedThread(&threadId, &starter))
        writeThreadPage(PostView::authorOf(threadId, starter));
}

void ReaderController::showAuthorPosts()
{
    qint32 threadId = 0;
    QString starter;
    if (selectedThread(&threadId, &starter))
        writeThreadPage(PostView::authorOf(threadId, mAuthorText));
}

void ReaderController::addStarterPosts()
{
    // Without an author there is nothing to add the starter's posts to; a text of blanks counts as
    // none.
    if (mAuthorText.trimmed().isEmpty())
        return;
    qint32 threadId = 0;
    QString starter;
    if (selectedThread(&threadId, &starter))
        writeThreadPage(PostView::authorOf(threadId, mAuthorText, true));
}

void ReaderController::setAuthorText(const QString& text)
{
    // An unchanged text sends no signal, so a box that hands back the text it was given does not
    // start a loop.
    if (text == mAuthorText)
        return;
    mAuthorText = text;
    emit authorTextChanged(text);
}

QString ReaderController::pageFilePath()
{
    if (mPageFile.isEmpty())
        mPageFile = PageFile::path();
    return mPageFile;
}

void ReaderController::writeThreadPage(const PostView& view)
{
    const QString path = pageFilePath();
    Library* library = mSession.library();
    if (!library) {
        mPrompts.message(FailureReports::noLibraryPageReport(PageForm::File),
                         WindowTexts::kSystemTitle);
        return;
    }
    const PageWriteResult page = PostPageWriter(*library).writeViewerFile(view, path);
    if (!page.failure.ok())
        mPrompts.message(FailureReports::pageReport(PageForm::File, page.failure),
                         WindowTexts::kSystemTitle);
    // The failure above may belong to a page that was still written; without a written page the
    // viewer, the status line and mShownView stay as they were.
    if (!page.written)
        return;
    mStatus.setProgressVisible(false);
    mStatus.setPanelText(1, page.thread.title);
    mStatus.setPanelText(2, QStringLiteral("下载完成。"));
    mViewer.setPostWindow(page.window);
    mViewer.navigateToFile(path);
    mShownView = view;
}

QString ReaderController::buildThreadPage(const PostView& view)
{
    Library* library = mSession.library();
    if (!library) {
        mPrompts.message(FailureReports::noLibraryPageReport(PageForm::Text),
                         WindowTexts::kSystemTitle);
        return QString();
    }
    const BuiltPage page = PostPageWriter(*library).build(view);
    if (!page.failure.ok())
        mPrompts.message(FailureReports::pageReport(PageForm::Text, page.failure),
                         WindowTexts::kSystemTitle);
    if (!page.html.isEmpty())
        mShownView = view;
    return page.html;
}

void ReaderController::showPost(qint32 threadId, qint64 postId)
{
    showThread(QString::number(threadId), true);
    // showThread returns nothing, so mShownView tells whether the whole thread's page is up; the
    // script must not run on another page.
    if (mShownView != PostView::allOf(threadId))
        return;
    // The post's block carries its id; the script runs once the page has loaded.
    mViewer.runScript(QStringLiteral("(function(){var p=document.getElementById('%1');"
                                     "if(p)p.parentNode.scrollIntoView();})();")
                          .arg(postId));
}

void ReaderController::showThread(const QString& id, bool showAll)
{
    // Without a library the user has been told already.
    if (!mSession.isOpen())
        return;
    // The first selection is made now, so that a later activate cannot replace the thread shown
    // here with it.
    activate();
    bool number = false;
    // For a text that is not a whole number, number is false; starter then stays empty, row stays
    // -1 and the message below is given.
    const qint32 threadId = id.trimmed().toInt(&number);
    QString starter;
    if (number) {
        const StoreResult<std::optional<ThreadRecord>> thread = library().thread(threadId);
        if (thread.value)
            starter = thread.value->starter;
    }
    int row = -1;
    const QModelIndex node = starter.isEmpty() ? QModelIndex() : mTree.starterIndex(starter);
    if (node.isValid()) {
        chooseNode(node);
        // The list holds the thread only once its starter's node has been chosen, so the row is
        // looked up after that.
        row = mList.rowOf(threadId);
    }
    if (row < 0) {
        mPrompts.message(QStringLiteral("帖子库中没有这个帖子：") + id, WindowTexts::kCaption);
        return;
    }
    selectThread(row);
    if (showAll)
        showAllPosts();
}

bool ReaderController::handleViewerLink(const QString& address)
{
    if (!ReadMarkLink::isCommandLink(address))
        return false;
    if (const auto mark = ReadMarkLink::parse(address)) {
        // A failure ends the marking without a message, as a click on a page
        // always has; what was marked stays.
        try {
            const ReadMarks::Marked marked =
                ReadMarks::markUpTo(library(), mark->view, mark->postId);
            if (!marked.redrawScript.isEmpty())
                mViewer.runScript(marked.redrawScript);
        } catch (const Fault&) {
        }
    }
    // True even for a command link that could not be parsed or marked, as it is no page to load.
    return true;
}

void ReaderController::setTitleText(const QString& text)
{
    mTitleText = text;
    emit titleTextChanged(text);
}

void ReaderController::setViewOption(ViewOption option)
{
    // Stored before the signal, so a receiver that reads the option back sees the new one.
    mViewOption = option;
    emit viewOptionChanged(option);
}

void ReaderController::setAuthors(const QStringList& authors)
{
    mAuthors = authors;
    emit authorsChanged(authors);
}
