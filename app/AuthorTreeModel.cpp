#include "app/AuthorTreeModel.h"

#include "app/StarterName.h"
#include "store/Library.h"

namespace {
// A node's internal id: which level it stands on.
constexpr quintptr kRootLevel = 0;
constexpr quintptr kStarterLevel = 1;

QString starterKey(int number)
{
    return QStringLiteral("C%1").arg(number);
}
} // namespace

AuthorTreeModel::AuthorTreeModel(QObject* parent) : QAbstractItemModel(parent) {}

QModelIndex AuthorTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    if (column != 0 || row < 0)
        return QModelIndex();
    if (!parent.isValid())
        return mHasRoot && row == 0 ? createIndex(0, 0, kRootLevel) : QModelIndex();
    if (parent.internalId() == kRootLevel && row < mStarters.size())
        return createIndex(row, 0, kStarterLevel);
    return QModelIndex();
}

QModelIndex AuthorTreeModel::parent(const QModelIndex& child) const
{
    if (child.isValid() && child.internalId() == kStarterLevel)
        return rootIndex();
    return QModelIndex();
}

int AuthorTreeModel::rowCount(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return mHasRoot ? 1 : 0;
    if (parent.column() == 0 && parent.internalId() == kRootLevel)
        return int(mStarters.size());
    return 0;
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
        return starter ? kStarterImage : kRootImage;
    default:
        return QVariant();
    }
}

Qt::ItemFlags AuthorTreeModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    const Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    return isStarter(index) ? flags | Qt::ItemNeverHasChildren : flags;
}

void AuthorTreeModel::showLibrary(Library* library)
{
    QStringList starters;
    if (library)
        starters = library->starters().value;
    beginResetModel();
    mHasRoot = true;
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
    if (!starterIndex(thread.starter).isValid())
        appendStarter(thread.starter);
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
    return index.isValid() && index.model() == this ? kRootText : QString();
}

QString AuthorTreeModel::key(const QModelIndex& index) const
{
    if (isStarter(index))
        return mStarters.value(index.row()).key;
    return index.isValid() && index.model() == this ? kRootKey : QString();
}

QString AuthorTreeModel::fullPath(const QModelIndex& index) const
{
    if (isStarter(index))
        return kRootText + kPathSeparator + text(index);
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
