#include "app/ThreadMenu.h"

#include "app/LibrarySession.h"
#include "app/PostViewDisplay.h"
#include "app/Prompts.h"
#include "app/ReaderSelection.h"
#include "app/ThreadListModel.h"
#include "app/WindowTexts.h"
#include "store/Library.h"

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
    if (!mPrompts.askYesNo(QStringLiteral("Are you sure you want to delete this item?"),
                           WindowTexts::kCaption))
        return;
    const qint32 threadId = mSelection.threadId();
    const StoreError error = mSession.library()->deleteThread(threadId);
    // A thread another program deleted meanwhile is gone as the user wanted.
    if (error && error.kind != StoreError::Kind::NotFound) {
        mPrompts.message(QStringLiteral("删除文章出现错误！"), WindowTexts::kCaption);
        return;
    }
    mSelection.threadDeleted(threadId);
}
