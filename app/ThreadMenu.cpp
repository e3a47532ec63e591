#include "app/ThreadMenu.h"

#include "app/LibrarySession.h"
#include "app/Prompts.h"
#include "app/ReaderController.h"
#include "app/WindowTexts.h"
#include "store/Library.h"
#include "app/ThreadListModel.h"

void ThreadMenu::showSelected()
{
    try {
        const ThreadListModel::Item& item = mList.selectedItem();
        bool ok = false;
        const qint32 id = item.key.mid(2).toInt(&ok);
        if (!ok)
            return;
        mReader.SaveArticlesPage(PostView::authorOf(id, item.column(2)));
    } catch (const Fault&) {
        // No thread selected: nothing to show.
    }
}

int ThreadMenu::selectedThreadItem() const
{
    const int selected = mList.selectedIndex();
    if (!mReader.threadSelected() || selected < 1 || selected > mList.count())
        return 0;
    const QString key = QStringLiteral("k,") + QString::number(mReader.threadId());
    return mList.item(selected).key == key ? selected : 0;
}

void ThreadMenu::deleteSelected()
{
    // The Delete key reaches here while no thread is selected; the thread
    // clicked last then names one the user no longer sees, which must not
    // be deleted.
    const int item = selectedThreadItem();
    if (item == 0 || !mSession.require())
        return;
    if (!mPrompts.askYesNo(QStringLiteral("Are you sure you want to delete this item?"),
                           WindowTexts::kCaption))
        return;
    const StoreError error = mSession.library()->deleteThread(mReader.threadId());
    // A thread another program deleted meanwhile is gone as the user wanted.
    if (error && error.kind != StoreError::Kind::NotFound) {
        mPrompts.message(QStringLiteral("删除文章出现错误！"), WindowTexts::kCaption);
        return;
    }
    mReader.threadDeleted(item);
}
