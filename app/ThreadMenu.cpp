#include "app/ThreadMenu.h"

#include "app/Prompts.h"
#include "app/ReaderActions.h"
#include "app/Shell.h"
#include "store/Library.h"

void ThreadMenu::showSelected()
{
    try {
        const ThreadListModel::Item& item = mShell.list().selectedItem();
        bool ok = false;
        const qint32 id = item.key.mid(2).toInt(&ok);
        if (!ok)
            return;
        const QString starter = item.column(2);
        mShell.reader().SaveArticlesPage(id, starter, false, false);
    } catch (const Fault&) {
        // No thread selected, or no reader yet: nothing to show.
    }
}

int ThreadMenu::selectedThreadItem() const
{
    const ThreadListModel& list = mShell.list();
    const int selected = list.selectedIndex();
    if (!mShell.mThreadSelected || selected < 1 || selected > list.count())
        return 0;
    const QString key = QStringLiteral("k,") + QString::number(mShell.mTopicID);
    return list.item(selected).key == key ? selected : 0;
}

void ThreadMenu::deleteSelected()
{
    // The Delete key reaches here while no thread is selected; mTopicID then
    // still names a thread the user no longer sees, which must not be deleted.
    const int item = selectedThreadItem();
    if (item == 0)
        return;
    if (!mShell.prompts().askYesNo(QStringLiteral("Are you sure you want to delete this item?"),
                                   Shell::kCaption))
        return;
    const StoreError error = mShell.store().catalogue().deleteThread(mShell.mTopicID);
    // A thread another program deleted meanwhile is gone as the user wanted.
    if (error && error.kind != StoreError::Kind::NotFound) {
        mShell.prompts().message(QStringLiteral("删除文章出现错误！"), Shell::kCaption);
        return;
    }
    mShell.list().remove(item);
    mShell.mThreadSelected = false;
    mShell.setEnabled(QStringLiteral("MnuDeleteCode"), false);
    mShell.setEnabled(QStringLiteral("tBar2.M_DEL"), false);
    try {
        ReaderActions& reader = mShell.reader();
        const bool threadsLeft = mShell.list().count() > 0;
        reader.SelectAuthorNode(mShell.mNodeIndex);
        if (threadsLeft) {
            reader.SelectThreadItem(1);
            reader.AutoSizeColumns();
        }
    } catch (const Fault&) {
        // The thread is deleted; a failed re-selection leaves the list as it is.
    }
}
