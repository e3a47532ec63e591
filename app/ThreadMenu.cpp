#include "app/ThreadMenu.h"

#include "app/LibrarySession.h"
#include "app/Prompts.h"
#include "app/ReaderController.h"
#include "app/ThreadListModel.h"
#include "app/WindowTexts.h"
#include "store/Library.h"

void ThreadMenu::showSelected()
{
    const QModelIndexList rows = mReader.threadSelection().selectedRows();
    // No thread selected: nothing to show.
    if (rows.isEmpty())
        return;
    const ThreadRecord& thread = mReader.threadList().thread(rows.first().row());
    mReader.writeThreadPage(PostView::authorOf(thread.id, thread.starter));
}

bool ThreadMenu::chosenThreadSelected() const
{
    if (!mReader.threadSelected())
        return false;
    const QModelIndexList rows = mReader.threadSelection().selectedRows();
    return !rows.isEmpty() &&
           rows.first().data(ThreadListModel::ThreadIdRole).toInt() == mReader.threadId();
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
    const qint32 threadId = mReader.threadId();
    const StoreError error = mSession.library()->deleteThread(threadId);
    // A thread another program deleted meanwhile is gone as the user wanted.
    if (error && error.kind != StoreError::Kind::NotFound) {
        mPrompts.message(QStringLiteral("删除文章出现错误！"), WindowTexts::kCaption);
        return;
    }
    mReader.threadDeleted(threadId);
}
