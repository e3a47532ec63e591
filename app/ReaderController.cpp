#include "app/ReaderController.h"

#include "app/CommandStates.h"
#include "app/LibrarySession.h"
#include "app/Prompts.h"
#include "app/StatusLine.h"
#include "app/Viewer.h"
#include "app/WindowTexts.h"
#include "app/AuthorTreeModel.h"
#include "app/ThreadListModel.h"
#include "reader/PageFile.h"
#include "reader/PostPageWriter.h"
#include "reader/ReadMarkLink.h"
#include "reader/ReadMarks.h"
#include "store/Library.h"

namespace {

// The leading number of a text, 0 when there is none ("12abc" gives 12).
qint32 leadingNumber(const QString& text)
{
    const QString trimmed = text.trimmed();
    qsizetype end = 0;
    if (end < trimmed.size() &&
        (trimmed.at(end) == QLatin1Char('-') || trimmed.at(end) == QLatin1Char('+')))
        ++end;
    while (end < trimmed.size() && trimmed.at(end).isDigit())
        ++end;
    return trimmed.left(end).toInt();
}

qint32 topicOfKey(const QString& key)
{
    return leadingNumber(key.mid(2)); // after "k,"
}

} // namespace

ReaderController::ReaderController(Prompts& prompts, LibrarySession& session,
                                   AuthorTreeModel& tree, ThreadListModel& list,
                                   StatusLine& status, Viewer& viewer, CommandStates& states,
                                   QObject* parent)
    : QObject(parent), mPrompts(prompts), mSession(session), mTree(tree), mList(list),
      mStatus(status), mViewer(viewer), mStates(states)
{
    connect(&mSession, &LibrarySession::opened, this, &ReaderController::fillAuthorTree);
    // The filters wait for the first thread to be clicked.
    mStates.setEnabled(QStringLiteral("Ob0"), false);
    mStates.setEnabled(QStringLiteral("Ob1"), false);
    mStates.setEnabled(QStringLiteral("Combo1"), false);
}

void ReaderController::guarded(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const Fault& fault) {
        mPrompts.message(fault.description(), WindowTexts::kCaption);
    }
}

void ReaderController::Activate()
{
    if (mActivated)
        return;
    SelectAuthorNode(2);
    mActivated = true;
}

void ReaderController::SelectAuthorNode(int index)
{
    if (index > mTree.nodeCount())
        index = 1;
    try {
        mTree.select(index);
    } catch (const Fault&) {
    }
    try {
        TreeClick();
    } catch (const Fault&) {
    }
    mTree.requestFocus();
}

void ReaderController::SelectThreadItem(int index)
{
    mList.select(index);
    mList.requestFocus();
    ListItemClick(index);
}

void ReaderController::AutoSizeColumns()
{
    mList.requestAutoSize();
}

void ReaderController::TreeClick()
{
    const AuthorTreeModel& tree = mTree;
    // Nothing to do without a node to act on.
    if (tree.nodeCount() == 0 || tree.selectedIndex() == 0)
        return;
    mThreadSelected = false;
    mNodeIndex = tree.selectedIndex();
    const AuthorTreeModel::Node node = tree.node(mNodeIndex);

    const bool starter = node.key != AuthorTreeModel::kRootKey;
    mStates.setEnabled(QStringLiteral("tBar3.M_EDIT"), starter);
    mStates.setEnabled(QStringLiteral("tBar3.M_DEL"), starter);
    mStates.setEnabled(QStringLiteral("mnuEditCat"), starter);
    mStates.setEnabled(QStringLiteral("mnuDelCat"), starter);
    mStates.setEnabled(QStringLiteral("tBar2.M_DEL"), false);
    mStates.setEnabled(QStringLiteral("mnuEditCode"), false);
    mStates.setEnabled(QStringLiteral("MnuDeleteCode"), false);

    mViewer.showHtml(mHelpHtml);

    if (starter) {
        mNodeText = node.text;
        mCategoryId = leadingNumber(node.key.mid(1));
        fillThreadList(node.text);
        AutoSizeColumns();
        setCodesText(tree.fullPath(mNodeIndex) + QStringLiteral("下共 ") +
                     QString::number(mList.count()) + QStringLiteral(" 篇帖子。 "));
    } else {
        mCategoryId = 0;
        const int starters = tree.nodeCount() - 1;
        const QString root = tree.fullPath(mNodeIndex);
        setCodesText(starters == 1 ? root + QStringLiteral("共1位作者。 ")
                                   : root + QStringLiteral("共 ") + QString::number(starters) +
                                         QStringLiteral(" 位作者。 "));
        mStates.setEnabled(QStringLiteral("mnuEditCode"), false);
        mStates.setEnabled(QStringLiteral("MnuDeleteCode"), false);
        mList.clear();
    }
}

void ReaderController::ListItemClick(int index)
{
    try {
        if (mList.selectedIndex() != index)
            mList.select(index);
    } catch (const Fault& fault) {
        mPrompts.message(fault.description(), WindowTexts::kCaption);
        return;
    }
    // Choosing "只看楼主" shows the thread's starter posts, on every click.
    setOption(1);
    ObClick(1);
    try {
        itemClickSteps();
    } catch (const Fault& fault) {
        mPrompts.message(fault.description(), WindowTexts::kCaption);
    }
}

void ReaderController::itemClickSteps()
{
    mThreadSelected = true;
    mItemIndex = mList.selectedIndex();

    mStates.setEnabled(QStringLiteral("MnuDeleteCode"), true);
    mStates.setEnabled(QStringLiteral("mnuEditCode"), true);
    mStates.setEnabled(QStringLiteral("tBar3.M_EDIT"), false);
    mStates.setEnabled(QStringLiteral("tBar3.M_DEL"), false);
    mStates.setEnabled(QStringLiteral("tBar2.M_DEL"), true);
    mStates.setEnabled(QStringLiteral("Ob0"), true);
    mStates.setEnabled(QStringLiteral("Ob1"), true);
    mStates.setEnabled(QStringLiteral("Combo1"), true);

    const ThreadListModel::Item& item = mList.selectedItem();
    mThreadId = topicOfKey(item.key);
    emit threadAddressChosen(item.column(3));
    fillAuthorBox(mThreadId);
}

void ReaderController::fillAuthorTree()
{
    // Without a library the tree holds its root alone.
    QStringList starters;
    if (Library* library = mSession.library())
        starters = library->starters().value;
    mTree.showStarters(starters);
}

void ReaderController::fillThreadList(const QString& starter)
{
    // Without a library the list stays empty.
    QList<ThreadRecord> threads;
    if (Library* library = mSession.library())
        threads = library->threadsOf(starter).value;
    mList.showThreads(threads);
}

Library& ReaderController::library() const
{
    if (Library* library = mSession.library())
        return *library;
    throw Fault(FaultCode::ObjectNotSet,
                QStringLiteral("Object variable or With block variable not set"));
}

void ReaderController::threadDeleted(int item)
{
    mList.remove(item);
    mThreadSelected = false;
    mStates.setEnabled(QStringLiteral("MnuDeleteCode"), false);
    mStates.setEnabled(QStringLiteral("tBar2.M_DEL"), false);
    try {
        const bool threadsLeft = mList.count() > 0;
        SelectAuthorNode(mNodeIndex);
        if (threadsLeft) {
            SelectThreadItem(1);
            AutoSizeColumns();
        }
    } catch (const Fault&) {
        // The thread is deleted; a failed re-selection leaves the list as it is.
    }
}

void ReaderController::fillAuthorBox(qint32 topicId)
{
    // Emptying the box empties its text as well.
    setAuthors({});
    setAuthorText(QString());
    // Each author once, in the order of their first post; headers that name
    // no author add nothing.
    const StoreResult<QStringList> authors = library().authorsOf(topicId);
    if (!authors.ok()) {
        mPrompts.message(authors.error.message, WindowTexts::kCaption);
        return;
    }
    setAuthors(authors.value);
}

void ReaderController::ListColumnClick(int column)
{
    // One flag for every column: each click flips the order.
    mSortToggle = !mSortToggle;
    mList.setSortKey(column - 1);
    mList.setSortDescending(mSortToggle);
    mList.setSorted(true);
}

void ReaderController::ListDblClick()
{
    if (mMouseButton == kLeftButton && mThreadSelected)
        emit commandRequested(QStringLiteral("mnuEditCode"));
}

void ReaderController::ListKeyUp(int keyCode)
{
    if (keyCode == kDeleteKey)
        emit commandRequested(QStringLiteral("MnuDeleteCode"));
}

void ReaderController::TreeKeyUp(int keyCode)
{
    if (keyCode == kDeleteKey)
        emit commandRequested(QStringLiteral("mnuDelCat"));
}

void ReaderController::TreeMouseDown(int button)
{
    mMouseButton = button;
}

void ReaderController::ListMouseDown(int button)
{
    mMouseButton = button;
}

bool ReaderController::selectedThread(qint32* topicId, QString* starter)
{
    try {
        const ThreadListModel::Item& item = mList.selectedItem();
        *topicId = topicOfKey(item.key);
        *starter = item.column(2);
        return true;
    } catch (const Fault& fault) {
        mPrompts.message(QString::number(fault.code()) + QStringLiteral("--") +
                                     fault.description(),
                                 WindowTexts::kCaption);
        return false;
    }
}

void ReaderController::ObClick(int index)
{
    setOption(index);
    qint32 topicId = 0;
    QString starter;
    if (!selectedThread(&topicId, &starter))
        return;
    SaveArticlesPage(index == 1 ? PostView::authorOf(topicId, starter) : PostView::allOf(topicId));
}

void ReaderController::Combo1Click()
{
    qint32 topicId = 0;
    QString starter;
    if (!selectedThread(&topicId, &starter))
        return;
    SaveArticlesPage(PostView::authorOf(topicId, mAuthorText));
}

void ReaderController::Combo1KeyDown(int keyCode)
{
    if (keyCode != kF5Key || mAuthorText.trimmed().isEmpty())
        return;
    qint32 topicId = 0;
    QString starter;
    if (!selectedThread(&topicId, &starter))
        return;
    SaveArticlesPage(PostView::authorOf(topicId, mAuthorText, true));
}

void ReaderController::setAuthorText(const QString& text)
{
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

PostPageWriter ReaderController::pageWriter() const
{
    return PostPageWriter(library(), {mWebPictures});
}

void ReaderController::SaveArticlesPage(const PostView& view)
{
    const QString path = pageFilePath();
    WriteResult result;
    try {
        result = pageWriter().writeFile(view, path);
    } catch (const Fault& fault) {
        result.error = PostPageWriter::failureText(PostPageWriter::Form::File,
                                                   StoreError::fromFault(fault));
    }
    if (!result.error.isEmpty())
        mPrompts.message(result.error, WindowTexts::kSystemTitle);
    if (!result.written)
        return;
    mStatus.setProgressVisible(false);
    mStatus.setPanelText(1, mDownloadTitle);
    mStatus.setPanelText(2, QStringLiteral("下载完成。"));
    mViewer.navigateToFile(path);
}

QString ReaderController::BuildArticlesPage(const PostView& view)
{
    QString page;
    QString error;
    try {
        page = pageWriter().build(view, &error);
    } catch (const Fault& fault) {
        error = PostPageWriter::failureText(PostPageWriter::Form::Text,
                                            StoreError::fromFault(fault));
    }
    if (!error.isEmpty())
        mPrompts.message(error, WindowTexts::kSystemTitle);
    return page;
}

void ReaderController::ShowThread(const QString& id, bool showAll)
{
    // Without a library the user has been told already.
    if (!mSession.isOpen())
        return;
    Activate();
    bool number = false;
    const qint32 topicId = id.trimmed().toInt(&number);
    QString starter;
    if (number) {
        const StoreResult<std::optional<ThreadRecord>> thread =
            library().thread(topicId);
        if (thread.value)
            starter = thread.value->starter;
    }
    int item = 0;
    const int node = starter.isEmpty() ? 0 : mTree.starterNode(starter);
    if (node > 0) {
        SelectAuthorNode(node);
        const QString key = QStringLiteral("k,") + QString::number(topicId);
        for (int i = 1; i <= mList.count() && item == 0; ++i) {
            if (mList.item(i).key == key)
                item = i;
        }
    }
    if (item == 0) {
        mPrompts.message(QStringLiteral("帖子库中没有这个帖子：") + id, WindowTexts::kCaption);
        return;
    }
    SelectThreadItem(item);
    if (showAll)
        ObClick(0);
}

bool ReaderController::BeforeNavigate(const QString& address)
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
    return true;
}

void ReaderController::setCodesText(const QString& text)
{
    mCodesText = text;
    emit codesTextChanged(text);
}

void ReaderController::setOption(int index)
{
    mOption = index;
    emit optionChanged(index);
}

void ReaderController::setAuthors(const QStringList& authors)
{
    mAuthors = authors;
    emit authorsChanged(authors);
}
