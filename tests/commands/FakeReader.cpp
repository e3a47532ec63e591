/*
 * Logs what commands ask of the reader and imitates the effect on the shell, so a test can check
 * both. Recorded selections and silent clicks end in the same private steps, which write the
 * shell's selection fields. A tree click fills or clears the list that a later item click reads,
 * so the order of clicks matters.
 */
#include "FakeReader.h"

void FakeReader::SelectAuthorNode(int index)
{
    calls.append(QStringLiteral("SelectAuthorNode(%1)").arg(index));
    // An index past the last node falls back to node 1, though the log keeps the number asked for:
    // with 3 nodes, 4 is logged but node 1 is clicked.
    clickNode(index > mShell.tree().nodeCount() ? 1 : index);
}

void FakeReader::SelectThreadItem(int index)
{
    calls.append(QStringLiteral("SelectThreadItem(%1)").arg(index));
    clickItem(index);
}

void FakeReader::TreeClick()
{
    calls.append(QStringLiteral("TreeClick"));
    treeClick();
}

void FakeReader::SaveArticlesPage(qint32 topicId, const QString& author, bool showAll,
                                  bool withStarter)
{
    calls.append(QStringLiteral("SaveArticlesPage(%1,%2,%3,%4)")
                     .arg(topicId)
                     .arg(author)
                     .arg(showAll ? QStringLiteral("true") : QStringLiteral("false"))
                     .arg(withStarter ? QStringLiteral("true") : QStringLiteral("false")));
}

void FakeReader::clickNode(int index)
{
    mShell.tree().select(index);
    treeClick();
}

void FakeReader::clickItem(int index)
{
    mShell.list().select(index);
    itemClick(index);
}

void FakeReader::treeClick()
{
    AuthorTreeModel& tree = mShell.tree();
    if (tree.nodeCount() == 0)
        return;
    mShell.mThreadSelected = false;
    mShell.mNodeIndex = tree.selectedIndex();
    const AuthorTreeModel::Node& node = tree.node(mShell.mNodeIndex);
    if (node.key != DbHelper::kRootKey) {
        mShell.mNodeText = node.text;
        // The key's first character is dropped before the number is read.
        mShell.mCatID = node.key.mid(1).toInt();
        mShell.store().FillThreadList(mShell.list(), node.text);
    } else {
        mShell.mCatID = 0;
        mShell.list().clear();
    }
}

void FakeReader::itemClick(int index)
{
    mShell.mThreadSelected = true;
    mShell.mItemIndex = index;
    mShell.mTopicID = mShell.list().item(index).key.mid(2).toInt();
}
