#include "app/AuthorTreeModel.h"

#include "app/StarterName.h"
#include "app/ThreadDrag.h"
#include "store/Library.h"

#include <QCollator>
#include <QHash>
#include <QMimeData>

#include <algorithm>
#include <utility>

namespace {
// A node's internal id: which level it stands on; a category's is its slot
// after these.
constexpr quintptr kRootLevel = 0;
constexpr quintptr kStarterLevel = 1;
constexpr quintptr kFirstCategory = 2;

QString starterKey(int number)
{
    return QStringLiteral("C%1").arg(number);
}

// Names in the order of the desktop's language: by pinyin in Chinese.
QCollator nameOrder()
{
    QCollator collator{QLocale()};
    collator.setNumericMode(true);
    return collator;
}
} // namespace

AuthorTreeModel::AuthorTreeModel(QObject* parent) : QAbstractItemModel(parent) {}

QModelIndex AuthorTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    if (column != 0 || row < 0 || !mHasRoot)
        return QModelIndex();
    if (!parent.isValid()) {
        if (row == 0)
            return createIndex(0, 0, kRootLevel);
        return row - 1 < mTopCategories.size() ? indexOfSlot(mTopCategories.at(row - 1))
                                               : QModelIndex();
    }
    if (parent.internalId() == kRootLevel)
        return row < mStarters.size() ? createIndex(row, 0, kStarterLevel) : QModelIndex();
    if (const int slot = slotOf(parent); slot >= 0 && row < mCategories.at(slot).children.size())
        return indexOfSlot(mCategories.at(slot).children.at(row));
    return QModelIndex();
}

QModelIndex AuthorTreeModel::parent(const QModelIndex& child) const
{
    if (child.isValid() && child.internalId() == kStarterLevel)
        return rootIndex();
    if (const int slot = slotOf(child); slot >= 0 && mCategories.at(slot).parent >= 0)
        return indexOfSlot(mCategories.at(slot).parent);
    return QModelIndex();
}

int AuthorTreeModel::rowCount(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return mHasRoot ? 1 + int(mTopCategories.size()) : 0;
    if (parent.column() != 0)
        return 0;
    if (parent.internalId() == kRootLevel)
        return int(mStarters.size());
    if (const int slot = slotOf(parent); slot >= 0)
        return int(mCategories.at(slot).children.size());
    return 0;
}

int AuthorTreeModel::slotOf(const QModelIndex& index) const
{
    if (!index.isValid() || index.model() != this || index.internalId() < kFirstCategory)
        return -1;
    const auto slot = qsizetype(index.internalId() - kFirstCategory);
    return slot < mCategories.size() ? int(slot) : -1;
}

QModelIndex AuthorTreeModel::indexOfSlot(int slot) const
{
    return createIndex(mCategories.at(slot).row, 0, kFirstCategory + quintptr(slot));
}

bool AuthorTreeModel::isCategory(const QModelIndex& index) const
{
    return slotOf(index) >= 0;
}

qint32 AuthorTreeModel::categoryId(const QModelIndex& index) const
{
    const int slot = slotOf(index);
    return slot >= 0 ? mCategories.at(slot).id : 0;
}

QModelIndex AuthorTreeModel::categoryIndex(qint32 id) const
{
    for (qsizetype slot = 0; slot < mCategories.size(); ++slot)
        if (mCategories.at(slot).id == id)
            return indexOfSlot(int(slot));
    return QModelIndex();
}

QList<QPair<qint32, QString>> AuthorTreeModel::categoryPaths() const
{
    QList<QPair<qint32, QString>> paths;
    // Depth first, in the tree's order.
    QList<int> waiting(mTopCategories.crbegin(), mTopCategories.crend());
    while (!waiting.isEmpty()) {
        const int slot = waiting.takeLast();
        paths.append({mCategories.at(slot).id, fullPath(indexOfSlot(slot))});
        const QList<int>& children = mCategories.at(slot).children;
        for (auto child = children.crbegin(); child != children.crend(); ++child)
            waiting.append(*child);
    }
    return paths;
}

void AuthorTreeModel::setCategories(const QList<CategoryRecord>& categories)
{
    mCategories.clear();
    mTopCategories.clear();
    QHash<qint32, int> slotOfId;
    for (const CategoryRecord& record : categories) {
        slotOfId.insert(record.id, int(mCategories.size()));
        mCategories.append(Category{record.id, record.name, -1, 0, {}});
    }
    // A parent that names no category, or one that would close a circle,
    // puts the category at the top.
    for (qsizetype slot = 0; slot < mCategories.size(); ++slot) {
        const int parent = slotOfId.value(categories.at(slot).parent, -1);
        int up = parent;
        for (int steps = 0; up >= 0 && up != slot && steps <= mCategories.size(); ++steps)
            up = slotOfId.value(categories.at(up).parent, -1);
        mCategories[slot].parent = up == slot ? -1 : parent;
    }
    const QCollator order = nameOrder();
    const auto byName = [&](int a, int b) {
        return order.compare(mCategories.at(a).name, mCategories.at(b).name) < 0;
    };
    for (qsizetype slot = 0; slot < mCategories.size(); ++slot) {
        const int parent = mCategories.at(slot).parent;
        (parent >= 0 ? mCategories[parent].children : mTopCategories).append(int(slot));
    }
    std::stable_sort(mTopCategories.begin(), mTopCategories.end(), byName);
    for (qsizetype row = 0; row < mTopCategories.size(); ++row)
        mCategories[mTopCategories.at(row)].row = int(row) + 1; // after the root
    for (Category& category : mCategories) {
        std::stable_sort(category.children.begin(), category.children.end(), byName);
        for (qsizetype row = 0; row < category.children.size(); ++row)
            mCategories[category.children.at(row)].row = int(row);
    }
}

int AuthorTreeModel::columnCount(const QModelIndex&) const
{
    return 1;
}

QVariant AuthorTreeModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return QVariant();
    const bool starter = isStarter(index);
    switch (role) {
    case Qt::DisplayRole:
        return text(index);
    case KeyRole:
        return key(index);
    case ImageRole:
        return starter ? kStarterImage : isCategory(index) ? kCategoryImage : kRootImage;
    default:
        return QVariant();
    }
}

Qt::ItemFlags AuthorTreeModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    const Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (isCategory(index))
        return flags | Qt::ItemIsDropEnabled;
    return isStarter(index) ? flags | Qt::ItemNeverHasChildren : flags;
}

QStringList AuthorTreeModel::mimeTypes() const
{
    return {ThreadDrag::kMimeType};
}

Qt::DropActions AuthorTreeModel::supportedDropActions() const
{
    return Qt::CopyAction | Qt::MoveAction;
}

bool AuthorTreeModel::canDropMimeData(const QMimeData* data, Qt::DropAction, int, int,
                                      const QModelIndex& parent) const
{
    return data && isCategory(parent) && !ThreadDrag::threadIds(*data).isEmpty();
}

bool AuthorTreeModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row,
                                   int column, const QModelIndex& parent)
{
    if (!canDropMimeData(data, action, row, column, parent))
        return false;
    emit threadsDropped(ThreadDrag::threadIds(*data), categoryId(parent));
    // The list keeps its rows: filing a thread moves nothing out of it.
    return false;
}

void AuthorTreeModel::order(QStringList& starters)
{
    const QCollator order = nameOrder();
    std::stable_sort(starters.begin(), starters.end(),
                     [&](const QString& a, const QString& b) { return order.compare(a, b) < 0; });
}

void AuthorTreeModel::showLibrary(Library* library, std::optional<QStringList> ordered)
{
    QStringList starters;
    QList<CategoryRecord> categories;
    if (library) {
        if (ordered) {
            starters = std::move(*ordered);
        } else {
            starters = library->starters().value;
            order(starters);
        }
        categories = library->categories().value;
    }
    beginResetModel();
    mHasRoot = true;
    setCategories(categories);
    mStarters.clear();
    mStarters.reserve(starters.size());
    for (qsizetype position = 0; position < starters.size(); ++position)
        mStarters.append(Node{starterKey(int(position)), starters.at(position)});
    endResetModel();

    disconnect(mFollowing);
    if (library)
        mFollowing = connect(library, &Library::threadAdded, this, &AuthorTreeModel::threadAdded);
}

void AuthorTreeModel::threadAdded(const ThreadRecord& thread)
{
    if (starterIndex(thread.starter).isValid())
        return;
    // A new starter takes its place in the order of names.
    const QCollator order = nameOrder();
    const auto place = std::upper_bound(mStarters.cbegin(), mStarters.cend(), thread.starter,
                                        [&](const QString& name, const Node& node) {
                                            return order.compare(name, node.text) < 0;
                                        });
    const int row = int(place - mStarters.cbegin());
    QString key;
    for (int number = int(mStarters.size()); key.isEmpty() || keyTaken(key); ++number)
        key = starterKey(number);
    beginInsertRows(rootIndex(), row, row);
    mStarters.insert(row, Node{key, thread.starter});
    endInsertRows();
}

QModelIndex AuthorTreeModel::rootIndex() const
{
    return index(0, 0);
}

QModelIndex AuthorTreeModel::starterIndex(int row) const
{
    return index(row, 0, rootIndex());
}

QModelIndex AuthorTreeModel::starterIndex(const QString& name) const
{
    for (qsizetype row = 0; row < mStarters.size(); ++row) {
        if (StarterName::same(mStarters.at(row).text, name))
            return starterIndex(int(row));
    }
    return QModelIndex();
}

bool AuthorTreeModel::isStarter(const QModelIndex& index) const
{
    return index.isValid() && index.model() == this && index.internalId() == kStarterLevel;
}

QString AuthorTreeModel::text(const QModelIndex& index) const
{
    if (isStarter(index))
        return mStarters.value(index.row()).text;
    if (const int slot = slotOf(index); slot >= 0)
        return mCategories.at(slot).name;
    return index.isValid() && index.model() == this ? kRootText : QString();
}

QString AuthorTreeModel::key(const QModelIndex& index) const
{
    if (isStarter(index))
        return mStarters.value(index.row()).key;
    if (const int slot = slotOf(index); slot >= 0)
        return QStringLiteral("K%1").arg(mCategories.at(slot).id);
    return index.isValid() && index.model() == this ? kRootKey : QString();
}

QString AuthorTreeModel::fullPath(const QModelIndex& index) const
{
    if (isStarter(index))
        return kRootText + kPathSeparator + text(index);
    if (int slot = slotOf(index); slot >= 0) {
        QString path = mCategories.at(slot).name;
        for (int steps = 0; (slot = mCategories.at(slot).parent) >= 0 && steps < mCategories.size(); ++steps)
            path = mCategories.at(slot).name + kPathSeparator + path;
        return path;
    }
    return text(index);
}

bool AuthorTreeModel::keyTaken(const QString& key) const
{
    if (key == kRootKey)
        return true;
    for (const Node& node : mStarters) {
        if (node.key == key)
            return true;
    }
    return false;
}

QModelIndex AuthorTreeModel::appendStarter(const QString& name, const QString& key)
{
    QString given = key;
    for (int number = int(mStarters.size()); given.isEmpty() || keyTaken(given); ++number)
        given = starterKey(number);
    if (!mHasRoot) {
        beginInsertRows(QModelIndex(), 0, 0);
        mHasRoot = true;
        endInsertRows();
    }
    const int row = int(mStarters.size());
    beginInsertRows(rootIndex(), row, row);
    mStarters.append(Node{given, name});
    endInsertRows();
    return starterIndex(row);
}

void AuthorTreeModel::setStarterText(int row, const QString& text)
{
    if (row < 0 || row >= mStarters.size())
        return;
    mStarters[row].text = text;
    const QModelIndex changed = starterIndex(row);
    emit dataChanged(changed, changed, {Qt::DisplayRole});
}

void AuthorTreeModel::removeStarter(int row)
{
    if (row < 0 || row >= mStarters.size())
        return;
    beginRemoveRows(rootIndex(), row, row);
    mStarters.removeAt(row);
    endRemoveRows();
}
