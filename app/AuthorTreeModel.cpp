#include "app/AuthorTreeModel.h"

#include "store/Fault.h"

namespace {
Fault badIndex()
{
    return Fault(FaultCode::SubscriptOutOfRange, QStringLiteral("Index out of bounds"));
}
} // namespace

void AuthorTreeModel::clear()
{
    mNodes.clear();
    mIndexOfKey.clear();
    mSelected = 0;
    emit reset();
}

int AuthorTreeModel::addNode(const QString& parentKey, const QString& key, const QString& text,
                             int image, int selectedImage)
{
    if (!parentKey.isEmpty() && indexOfKey(parentKey) == 0)
        throw Fault(35601, QStringLiteral("Element not found"));
    if (indexOfKey(key) != 0)
        throw Fault(35602, QStringLiteral("Key is not unique in collection"));
    mNodes.append(Node{parentKey, key, text, image, selectedImage});
    const int index = int(mNodes.size());
    mIndexOfKey.insert(key, index);
    // One node more, not a new tree: a fill of many starters stays linear.
    emit nodeAdded(index);
    return index;
}

const AuthorTreeModel::Node& AuthorTreeModel::node(int index) const
{
    if (index < 1 || index > mNodes.size())
        throw badIndex();
    return mNodes.at(index - 1);
}

int AuthorTreeModel::indexOfKey(const QString& key) const
{
    return mIndexOfKey.value(key, 0);
}

void AuthorTreeModel::indexKeys()
{
    mIndexOfKey.clear();
    for (qsizetype i = 0; i < mNodes.size(); ++i)
        mIndexOfKey.insert(mNodes.at(i).key, int(i + 1));
}

void AuthorTreeModel::setText(int index, const QString& text)
{
    node(index);
    mNodes[index - 1].text = text;
    emit reset();
}

void AuthorTreeModel::remove(int index)
{
    const QString key = node(index).key;
    const QString selectedKey = mSelected ? mNodes.at(mSelected - 1).key : QString();
    mNodes.removeAt(index - 1);
    mNodes.removeIf([&](const Node& n) { return n.parentKey == key; });
    indexKeys();
    mSelected = selectedKey.isEmpty() ? 0 : indexOfKey(selectedKey);
    emit reset();
}

QString AuthorTreeModel::fullPath(int index) const
{
    const Node& n = node(index);
    if (n.parentKey.isEmpty())
        return n.text;
    return fullPath(indexOfKey(n.parentKey)) + kPathSeparator + n.text;
}

QList<int> AuthorTreeModel::children(int index) const
{
    const QString key = node(index).key;
    QList<int> result;
    for (qsizetype i = 0; i < mNodes.size(); ++i) {
        if (mNodes.at(i).parentKey == key)
            result.append(int(i + 1));
    }
    return result;
}

void AuthorTreeModel::select(int index)
{
    node(index);
    mSelected = index;
    emit selectionChanged(index);
}

void AuthorTreeModel::showStarters(const QStringList& starters)
{
    clear();
    addNode(QString(), kRootKey, kRootText, kRootImage, kRootImage);
    for (qsizetype position = 0; position < starters.size(); ++position)
        addNode(kRootKey, QStringLiteral("C%1").arg(position), starters.at(position), kStarterImage,
                kStarterImage);
}

int AuthorTreeModel::starterNode(const QString& starter) const
{
    for (int index = 2; index <= nodeCount(); ++index) {
        if (node(index).text == starter)
            return index;
    }
    return 0;
}
