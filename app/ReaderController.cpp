#include "app/ReaderController.h"

#include "app/Prompts.h"
#include "app/Shell.h"
#include "app/StatusLine.h"
#include "app/Viewer.h"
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

// The view the thread list's procedures name: every post, or one author's
// posts (with the starter's).
PostView viewOf(qint32 topicId, const QString& author, bool showAll, bool withStarter)
{
    return showAll ? PostView::allOf(topicId) : PostView::authorOf(topicId, author, withStarter);
}

} // namespace

ReaderController::ReaderController(Shell& shell, QObject* parent) : QObject(parent), mShell(shell)
{
    // The filters wait for the first thread to be clicked.
    mShell.setEnabled(QStringLiteral("Ob0"), false);
    mShell.setEnabled(QStringLiteral("Ob1"), false);
    mShell.setEnabled(QStringLiteral("Combo1"), false);
}

void ReaderController::guarded(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const Fault& fault) {
        mShell.prompts().message(fault.description(), Shell::kCaption);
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
    AuthorTreeModel& tree = mShell.tree();
    if (index > tree.nodeCount())
        index = 1;
    try {
        tree.select(index);
    } catch (const Fault&) {
    }
    try {
        TreeClick();
    } catch (const Fault&) {
    }
    tree.requestFocus();
}

void ReaderController::SelectThreadItem(int index)
{
    mShell.list().select(index);
    mShell.list().requestFocus();
    ListItemClick(index);
}

void ReaderController::AutoSizeColumns()
{
    mShell.list().requestAutoSize();
}

void ReaderController::TreeClick()
{
    AuthorTreeModel& tree = mShell.tree();
    // Nothing to do without a node to act on.
    if (tree.nodeCount() == 0 || tree.selectedIndex() == 0)
        return;
    mShell.mThreadSelected = false;
    mShell.mNodeIndex = tree.selectedIndex();
    const AuthorTreeModel::Node node = tree.node(mShell.mNodeIndex);

    const bool starter = node.key != DbHelper::kRootKey;
    mShell.setEnabled(QStringLiteral("tBar3.M_EDIT"), starter);
    mShell.setEnabled(QStringLiteral("tBar3.M_DEL"), starter);
    mShell.setEnabled(QStringLiteral("mnuEditCat"), starter);
    mShell.setEnabled(QStringLiteral("mnuDelCat"), starter);
    mShell.setEnabled(QStringLiteral("tBar2.M_DEL"), false);
    mShell.setEnabled(QStringLiteral("mnuEditCode"), false);
    mShell.setEnabled(QStringLiteral("MnuDeleteCode"), false);

    mShell.viewer().SetWebBrowserHTML(mShell.mHelpHtml);

    if (starter) {
        mShell.mNodeText = node.text;
        mShell.mCatID = leadingNumber(node.key.mid(1));
        fillThreadList(node.text);
        AutoSizeColumns();
        setCodesText(tree.fullPath(mShell.mNodeIndex) + QStringLiteral("下共 ") +
                     QString::number(mShell.list().count()) + QStringLiteral(" 篇帖子。 "));
    } else {
        mShell.mCatID = 0;
        const int starters = tree.nodeCount() - 1;
        const QString root = tree.fullPath(mShell.mNodeIndex);
        setCodesText(starters == 1 ? root + QStringLiteral("共1位作者。 ")
                                   : root + QStringLiteral("共 ") + QString::number(starters) +
                                         QStringLiteral(" 位作者。 "));
        mShell.setEnabled(QStringLiteral("mnuEditCode"), false);
        mShell.setEnabled(QStringLiteral("MnuDeleteCode"), false);
        mShell.list().clear();
    }
}

void ReaderController::ListItemClick(int index)
{
    try {
        if (mShell.list().selectedIndex() != index)
            mShell.list().select(index);
    } catch (const Fault& fault) {
        mShell.prompts().message(fault.description(), Shell::kCaption);
        return;
    }
    // Choosing "只看楼主" shows the thread's starter posts, on every click.
    setOption(1);
    ObClick(1);
    try {
        itemClickSteps();
    } catch (const Fault& fault) {
        mShell.prompts().message(fault.description(), Shell::kCaption);
    }
}

void ReaderController::itemClickSteps()
{
    mShell.mThreadSelected = true;
    mShell.mItemIndex = mShell.list().selectedIndex();

    mShell.setEnabled(QStringLiteral("MnuDeleteCode"), true);
    mShell.setEnabled(QStringLiteral("mnuEditCode"), true);
    mShell.setEnabled(QStringLiteral("tBar3.M_EDIT"), false);
    mShell.setEnabled(QStringLiteral("tBar3.M_DEL"), false);
    mShell.setEnabled(QStringLiteral("tBar2.M_DEL"), true);
    mShell.setEnabled(QStringLiteral("Ob0"), true);
    mShell.setEnabled(QStringLiteral("Ob1"), true);
    mShell.setEnabled(QStringLiteral("Combo1"), true);

    const ThreadListModel::Item& item = mShell.list().selectedItem();
    mShell.mTopicID = topicOfKey(item.key);
    emit threadAddressChosen(item.column(3));
    fillAuthorBox(mShell.mTopicID);
}

void ReaderController::fillThreadList(const QString& starter)
{
    ThreadListModel& list = mShell.list();
    list.clear();
    list.setSorted(false);
    try {
        const StoreResult<QList<ThreadRecord>> threads = mShell.store().catalogue().threadsOf(starter);
        for (const ThreadRecord& thread : threads.value) {
            const QString id = QString::number(thread.id);
            list.addItem(QStringLiteral("k,") + id, id, DbHelper::kThreadIcon, DbHelper::kThreadIcon,
                         {thread.title, thread.starter, thread.address});
        }
    } catch (const Fault&) {
        // Without a library the list stays empty.
    }
    list.refresh();
    list.setSorted(true);
}

void ReaderController::fillAuthorBox(qint32 topicId)
{
    // Emptying the box empties its text as well.
    setAuthors({});
    setAuthorText(QString());
    // Each author once, in the order of their first post; headers that name
    // no author add nothing.
    const StoreResult<QStringList> authors = mShell.store().catalogue().authorsOf(topicId);
    if (!authors.ok()) {
        mShell.prompts().message(authors.error.message, Shell::kCaption);
        return;
    }
    setAuthors(authors.value);
}

void ReaderController::ListColumnClick(int column)
{
    // One flag for every column: each click flips the order.
    mSortToggle = !mSortToggle;
    ThreadListModel& list = mShell.list();
    list.setSortKey(column - 1);
    list.setSortDescending(mSortToggle);
    list.setSorted(true);
}

void ReaderController::ListDblClick()
{
    if (mShell.mMouseButton == kLeftButton && mShell.mThreadSelected)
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
    mShell.mMouseButton = qint16(button);
}

void ReaderController::ListMouseDown(int button)
{
    mShell.mMouseButton = qint16(button);
}

bool ReaderController::selectedThread(qint32* topicId, QString* starter)
{
    try {
        const ThreadListModel::Item& item = mShell.list().selectedItem();
        *topicId = topicOfKey(item.key);
        *starter = item.column(2);
        return true;
    } catch (const Fault& fault) {
        mShell.prompts().message(QString::number(fault.code()) + QStringLiteral("--") +
                                     fault.description(),
                                 Shell::kCaption);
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
    SaveArticlesPage(topicId, starter, index != 1, false);
}

void ReaderController::Combo1Click()
{
    qint32 topicId = 0;
    QString starter;
    if (!selectedThread(&topicId, &starter))
        return;
    SaveArticlesPage(topicId, mAuthorText, false, false);
}

void ReaderController::Combo1KeyDown(int keyCode)
{
    if (keyCode != kF5Key || mAuthorText.trimmed().isEmpty())
        return;
    qint32 topicId = 0;
    QString starter;
    if (!selectedThread(&topicId, &starter))
        return;
    SaveArticlesPage(topicId, mAuthorText, false, true);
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
    return PostPageWriter(mShell.store().catalogue(), {mShell.mWebPictures});
}

void ReaderController::SaveArticlesPage(qint32 topicId, const QString& author, bool showAll,
                                        bool withStarter)
{
    showView(viewOf(topicId, author, showAll, withStarter));
}

void ReaderController::showView(const PostView& view)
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
        mShell.prompts().message(result.error, Shell::kSystemTitle);
    if (!result.written)
        return;
    StatusLine& status = mShell.status();
    status.setProgressVisible(false);
    status.setPanelText(1, mShell.mDownloadTitle);
    status.setPanelText(2, QStringLiteral("下载完成。"));
    mShell.viewer().navigateToFile(path);
}

QString ReaderController::BuildArticlesPage(qint32 topicId, const QString& author, bool showAll,
                                            bool withStarter)
{
    QString page;
    QString error;
    try {
        page = pageWriter().build(viewOf(topicId, author, showAll, withStarter), &error);
    } catch (const Fault& fault) {
        error = PostPageWriter::failureText(PostPageWriter::Form::Text,
                                            StoreError::fromFault(fault));
    }
    if (!error.isEmpty())
        mShell.prompts().message(error, Shell::kSystemTitle);
    return page;
}

void ReaderController::ShowThread(const QString& id, bool showAll)
{
    // Without a library the user has been told already.
    if (!mShell.mDbOpen)
        return;
    Activate();
    bool number = false;
    const qint32 topicId = id.trimmed().toInt(&number);
    QString starter;
    if (number) {
        const StoreResult<std::optional<ThreadRecord>> thread =
            mShell.store().catalogue().thread(topicId);
        if (thread.value)
            starter = thread.value->starter;
    }
    int item = 0;
    const int node = starter.isEmpty() ? 0 : starterNode(starter);
    if (node > 0) {
        SelectAuthorNode(node);
        const QString key = QStringLiteral("k,") + QString::number(topicId);
        for (int i = 1; i <= mShell.list().count() && item == 0; ++i) {
            if (mShell.list().item(i).key == key)
                item = i;
        }
    }
    if (item == 0) {
        mShell.prompts().message(QStringLiteral("帖子库中没有这个帖子：") + id, Shell::kCaption);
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
            mShell.viewer().waitUntilReady();
            const ReadMarks::Marked marked =
                ReadMarks::markUpTo(mShell.store().catalogue(), mark->view, mark->postId);
            if (!marked.redrawScript.isEmpty())
                mShell.viewer().runScript(marked.redrawScript);
        } catch (const Fault&) {
        }
    }
    return true;
}

int ReaderController::starterNode(const QString& starter) const
{
    const AuthorTreeModel& tree = mShell.tree();
    for (int index = 2; index <= tree.nodeCount(); ++index) {
        if (tree.node(index).text == starter)
            return index;
    }
    return 0;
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
