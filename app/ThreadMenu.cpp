#include "app/ThreadMenu.h"

#include "app/LibrarySession.h"
#include "app/PostViewDisplay.h"
#include "app/Prompts.h"
#include "app/ReaderSelection.h"
#include "app/ThreadListModel.h"
#include "app/WindowTexts.h"
#include "store/Library.h"
#include "viewer/StatusLine.h"

void ThreadMenu::showSelected()
{
    const QModelIndexList rows = mSelection.threadSelection().selectedRows();
    // No thread selected: nothing to show.
    if (rows.isEmpty())
        return;
    const ThreadRecord& thread = mSelection.threadList().thread(rows.first().row());
    mDisplay.writeThreadPage(PostView::authorOf(thread.id, thread.starter));
}

bool ThreadMenu::chosenThreadSelected() const
{
    if (!mSelection.threadSelected())
        return false;
    const QModelIndexList rows = mSelection.threadSelection().selectedRows();
    return !rows.isEmpty() &&
           rows.first().data(ThreadListModel::ThreadIdRole).toInt() == mSelection.threadId();
}

void ThreadMenu::deleteSelected()
{
    // The Delete key reaches here while no thread is selected; the thread
    // chosen last then names one the user no longer sees, which must not
    // be deleted.
    if (!chosenThreadSelected() || !mSession.require())
        return;
    const qint32 threadId = mSelection.threadId();
    const int row = mSelection.threadList().rowOf(threadId);
    const QString title = row >= 0 ? mSelection.threadList().thread(row).title : QString();
    const qint64 posts =
        row >= 0 ? mSelection.threadList()
                       .data(mSelection.threadList().index(row, ThreadListModel::PostsColumn))
                       .toLongLong()
                 : 0;
    const QString question =
        tr("确定要删除帖子“%1”吗？\r\n它的 %2 个帖子会从帖子库中删除，无法恢复。").arg(title).arg(posts);
    if (!mPrompts.askYesNo(question, WindowTexts::kCaption, Prompts::Default::No))
        return;
    const StoreError error = mSession.library()->deleteThread(threadId);
    // A thread another program deleted meanwhile is gone as the user wanted.
    if (error && error.kind != StoreError::Kind::NotFound) {
        mPrompts.message(tr("删除文章出现错误！"), WindowTexts::kCaption);
        return;
    }
    mSelection.threadDeleted(threadId);
    mStatus.setPanelText(2, tr("已删除帖子“%1”及其 %2 个帖子").arg(title).arg(posts));
}
