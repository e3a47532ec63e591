/*
 * Holds the rows in one list, with a hash of post counts by thread ID and a hash of how many rows
 * share a title. Showing a starter or a category goes through show(), which sorts the new list,
 * resets the model and connects to the library. After that the library's signals insert, remove or
 * recount single rows. At most one of mStarter and mCategory is set, and the slots read them to
 * tell whether a thread belongs in the list.
 */
#include "app/ThreadListModel.h"

#include "app/StarterName.h"
#include "app/ThreadDrag.h"
#include "forum/ThreadKey.h"

#include <QMimeData>

#include <algorithm>
#include <iterator>
#include <numeric>

ThreadListModel::ThreadListModel(QObject* parent) : QAbstractItemModel(parent) {}

QModelIndex ThreadListModel::index(int row, int column, const QModelIndex& parent) const
{
    // The list is flat: a valid parent is itself a row and has nothing below it.
    if (parent.isValid() || row < 0 || row >= mThreads.size() || column < 0 ||
        column >= kColumns.size())
        return QModelIndex();
    return createIndex(row, column);
}

QModelIndex ThreadListModel::parent(const QModelIndex&) const
{
    return QModelIndex();
}

int ThreadListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(mThreads.size());
}

int ThreadListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(kColumns.size());
}

QString ThreadListModel::columnText(const ThreadRecord& thread, int column) const
{
    switch (column) {
    case IdColumn:
        return QString::number(thread.id);
    case TitleColumn:
        return thread.title;
    case StarterColumn:
        return thread.starter;
    case PostsColumn:
        return QString::number(mCounts.value(thread.id).posts);
    case UnreadColumn:
        return QString::number(mCounts.value(thread.id).unread);
    case AddressColumn:
        return thread.address;
    default:
        return QString();
    }
}

QVariant ThreadListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.model() != this)
        return QVariant();
    const ThreadRecord& shown = mThreads.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        // The board is added for display alone; before() sorts by the bare title from
        // columnText().
        return index.column() == TitleColumn ? shownTitle(shown)
                                             : columnText(shown, index.column());
    case ThreadIdRole:
        return shown.id;
    case Qt::TextAlignmentRole:
        if (index.column() == PostsColumn || index.column() == UnreadColumn)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant();
    default:
        return QVariant();
    }
}

QVariant ThreadListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The headers in the desktop's language; kColumns as they are written.
    static const char* const headers[] = {
        QT_TR_NOOP("ID"),   QT_TR_NOOP("帖子标题"), QT_TR_NOOP("作者"),
        QT_TR_NOOP("帖数"), QT_TR_NOOP("未读"),     QT_TR_NOOP("帖子链接")};
    // section is checked against kColumns but indexes this array, so the two must stay equally
    // long; the assertion ties the array to the last column of the enum.
    static_assert(std::size(headers) == AddressColumn + 1);
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < kColumns.size())
        return tr(headers[section]);
    return QVariant();
}

Qt::ItemFlags ThreadListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren |
           Qt::ItemIsDragEnabled;
}

QStringList ThreadListModel::mimeTypes() const
{
    return {ThreadDrag::kMimeType};
}

QMimeData* ThreadListModel::mimeData(const QModelIndexList& indexes) const
{
    QList<qint32> ids;
    // A selected row can come as six indexes, one for each column; contains() keeps its thread
    // from being listed six times.
    for (const QModelIndex& index : indexes)
        if (index.isValid() && index.model() == this && !ids.contains(mThreads.at(index.row()).id))
            ids.append(mThreads.at(index.row()).id);
    return ids.isEmpty() ? nullptr : ThreadDrag::make(ids);
}

Qt::DropActions ThreadListModel::supportedDragActions() const
{
    return Qt::CopyAction;
}

// Both directions compare strictly, so equal rows stand before each other in neither.
// std::stable_sort and std::upper_bound need this; swapping in >= or <= for descending order would
// break them.
bool ThreadListModel::before(const ThreadRecord& a, const ThreadRecord& b) const
{
    // Counts compare as numbers; every other column by its text, as the
    // list always has.
    if (mSortColumn == PostsColumn || mSortColumn == UnreadColumn) {
        const auto number = [this](const ThreadRecord& t) {
            const PostCounts counts = mCounts.value(t.id);
            return mSortColumn == PostsColumn ? counts.posts : counts.unread;
        };
        if (number(a) != number(b))
            return mSortOrder == Qt::DescendingOrder ? number(a) > number(b) : number(a) < number(b);
    }
    // Equal counts also come here, and their equal digits give 0, which leaves such rows in their
    // old order. IDs compare as text, so ascending "10" stands before "9".
    const int c = QString::compare(columnText(a, mSortColumn), columnText(b, mSortColumn),
                                   Qt::CaseInsensitive);
    return mSortOrder == Qt::DescendingOrder ? c > 0 : c < 0;
}

void ThreadListModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= kColumns.size())
        return;
    mSortColumn = column;
    mSortOrder = order;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // byNewRow holds the old row for each new one, and newRow below is its inverse. Titles C, A, B
    // sorted ascending give byNewRow 1, 2, 0 and newRow 2, 0, 1: old row 0 moves to row 2.
    QList<int> byNewRow(mThreads.size());
    std::iota(byNewRow.begin(), byNewRow.end(), 0);
    std::stable_sort(byNewRow.begin(), byNewRow.end(),
                     [this](int a, int b) { return before(mThreads.at(a), mThreads.at(b)); });
    QList<ThreadRecord> sorted;
    sorted.reserve(mThreads.size());
    QList<int> newRow(mThreads.size());
    for (qsizetype row = 0; row < byNewRow.size(); ++row) {
        sorted.append(mThreads.at(byNewRow.at(row)));
        newRow[byNewRow.at(row)] = int(row);
    }
    mThreads = sorted;
    // Selections and the current row are held as persistent indexes. They are read after
    // layoutAboutToBeChanged, when views may still make some, and moved so that they stay with
    // their threads rather than with the row numbers.
    const QModelIndexList old = persistentIndexList();
    QModelIndexList moved;
    moved.reserve(old.size());
    for (const QModelIndex& index : old)
        moved.append(createIndex(newRow.at(index.row()), index.column()));
    changePersistentIndexList(old, moved);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void ThreadListModel::follow(Library* library)
{
    // Dropping the old connections first keeps a library shown twice in a row from delivering its
    // signals twice, and a library left behind from changing these rows.
    for (const QMetaObject::Connection& connection : std::as_const(mFollowing))
        disconnect(connection);
    mFollowing.clear();
    if (!library)
        return;
    mFollowing.append(connect(library, &Library::threadAdded, this, &ThreadListModel::threadAdded));
    mFollowing.append(
        connect(library, &Library::threadDeleted, this, &ThreadListModel::removeThread));
    mFollowing.append(connect(library, &Library::threadFiled, this, &ThreadListModel::threadFiled));
    mFollowing.append(connect(library, &Library::postsStored, this, &ThreadListModel::postsStored));
}

QString ThreadListModel::shownTitle(const ThreadRecord& thread) const
{
    if (mTitleCounts.value(thread.title) < 2)
        return thread.title;
    const std::optional<ThreadKey> key = ThreadKey::fromText(thread.key);
    // A key that cannot be read leaves the title without a board.
    return key ? tr("%1（%2版）").arg(thread.title, key->board) : thread.title;
}

// Call it after the row has been inserted or removed, since it searches mThreads and emits indexes
// into it. A count going from 1 to 2 makes both rows show their boards; going from 2 to 1 makes
// the remaining row drop its own. A new title reaching 1 needs no signal.
void ThreadListModel::countTitle(const ThreadRecord& thread, int change)
{
    const int count = mTitleCounts.value(thread.title) + change;
    if (count > 0)
        mTitleCounts.insert(thread.title, count);
    else
        mTitleCounts.remove(thread.title);
    // The other row of a title that now has two shows its board too.
    if (count == 2 || (count == 1 && change < 0)) {
        for (qsizetype row = 0; row < mThreads.size(); ++row) {
            if (mThreads.at(row).title == thread.title)
                emit dataChanged(index(int(row), TitleColumn), index(int(row), TitleColumn));
        }
    }
}

namespace {

QList<qint32> idsOf(const QList<ThreadRecord>& threads)
{
    QList<qint32> ids;
    ids.reserve(threads.size());
    for (const ThreadRecord& thread : threads)
        ids.append(thread.id);
    return ids;
}

} // namespace

void ThreadListModel::showStarter(Library* library, const QString& starter)
{
    mStarter = starter;
    mCategory.reset();
    show(library, library ? library->threadsOf(starter).value : QList<ThreadRecord>());
}

void ThreadListModel::showCategory(Library* library, qint32 categoryId)
{
    mStarter.reset();
    mCategory = categoryId;
    show(library, library ? library->threadsInCategory(categoryId).value : QList<ThreadRecord>());
}

void ThreadListModel::show(Library* library, QList<ThreadRecord> threads)
{
    mLibrary = library;
    // The counts must be in place before the sort, because before() reads them when the list is
    // ordered by posts or unread posts.
    mCounts = library ? library->postCounts(idsOf(threads)).value : QHash<qint32, PostCounts>();
    std::stable_sort(threads.begin(), threads.end(),
                     [this](const ThreadRecord& a, const ThreadRecord& b) { return before(a, b); });
    beginResetModel();
    mThreads = threads;
    // The title counts are rebuilt inside the reset: views read the titles again once it ends, and
    // shownTitle() depends on them.
    mTitleCounts.clear();
    for (const ThreadRecord& thread : std::as_const(mThreads))
        mTitleCounts[thread.title] += 1;
    endResetModel();
    follow(library);
}

// The sort column and order are kept, so the next list shown takes them up again.
void ThreadListModel::clear()
{
    beginResetModel();
    mThreads.clear();
    mTitleCounts.clear();
    mStarter.reset();
    mCategory.reset();
    mCounts.clear();
    mLibrary = nullptr;
    endResetModel();
    follow(nullptr);
}

void ThreadListModel::refreshCounts()
{
    // With no rows, the last row below would be -1.
    if (!mLibrary || mThreads.isEmpty())
        return;
    mCounts = mLibrary->postCounts(idsOf(mThreads)).value;
    emit dataChanged(index(0, PostsColumn), index(int(mThreads.size()) - 1, UnreadColumn));
}

void ThreadListModel::postsStored(qint32 threadId, int added)
{
    // A thread outside the list gets no entry in mCounts, as operator[] below would make one.
    const int row = rowOf(threadId);
    if (row < 0 || added <= 0)
        return;
    // New posts are unread.
    PostCounts& counts = mCounts[threadId];
    counts.posts += added;
    counts.unread += added;
    emit dataChanged(index(row, PostsColumn), index(row, UnreadColumn));
}

// Filing leaves a starter's list as it is. In a category's list, a thread filed elsewhere leaves,
// and one filed here joins unless it already has a row.
void ThreadListModel::threadFiled(qint32 threadId, qint32 categoryId)
{
    if (!mCategory)
        return;
    if (categoryId != *mCategory) {
        removeThread(threadId);
        return;
    }
    if (rowOf(threadId) >= 0 || !mLibrary)
        return;
    // The signal carries just the ID, so the record is read from the library; without a value no
    // row is added.
    if (const auto thread = mLibrary->thread(threadId); thread.value)
        insertThread(*thread.value);
}

int ThreadListModel::rowOf(qint32 threadId) const
{
    for (qsizetype row = 0; row < mThreads.size(); ++row) {
        if (mThreads.at(row).id == threadId)
            return int(row);
    }
    return -1;
}

void ThreadListModel::threadAdded(const ThreadRecord& thread)
{
    // While a category is shown mStarter is empty, so new threads are passed over here and join
    // through threadFiled().
    if (!mStarter || !StarterName::same(*mStarter, thread.starter) || rowOf(thread.id) >= 0)
        return;
    insertThread(thread);
}

void ThreadListModel::insertThread(const ThreadRecord& thread)
{
    // After every row it does not stand before: where a stable sort of the
    // list with the thread at its end would put it.
    const auto place = std::upper_bound(
        mThreads.cbegin(), mThreads.cend(), thread,
        [this](const ThreadRecord& a, const ThreadRecord& b) { return before(a, b); });
    // For titles a, b, b, d in ascending order, another b gets row 3, after its equals.
    const int row = int(place - mThreads.cbegin());
    beginInsertRows(QModelIndex(), row, row);
    mThreads.insert(row, thread);
    endInsertRows();
    // Counted after endInsertRows(), as it may emit dataChanged for the new row.
    countTitle(thread, 1);
}

void ThreadListModel::removeThread(qint32 threadId)
{
    const int row = rowOf(threadId);
    if (row < 0)
        return;
    // A copy, because countTitle() needs the title after the record has left the list.
    const ThreadRecord gone = mThreads.at(row);
    beginRemoveRows(QModelIndex(), row, row);
    mThreads.removeAt(row);
    endRemoveRows();
    countTitle(gone, -1);
}
