/*
 * Updates the stored threads one at a time by running a ThreadDownload for each, and gathers the
 * results in one summary. start takes the list, startNext launches the thread at mIndex, and
 * onThreadFinished records the result and queues the next startNext in the event loop. Normal end,
 * cancel and a lost library meet in finish, which emits finished once per run. mRunning guards
 * that, and turns a startNext still queued after a cancel into nothing.
 */
#include "download/LibraryUpdate.h"

#include <QCoreApplication>
#include <QTimer>

// A problem replaces the whole summary, since no thread was then tried and the counts would say
// nothing.
QString UpdateSummary::text() const
{
    if (!problem.isEmpty())
        return problem;
    QString text = cancelled ? QCoreApplication::translate("LibraryUpdate", "全部更新已取消：")
                             : QCoreApplication::translate("LibraryUpdate", "全部更新完成：");
    text +=
        QCoreApplication::translate("LibraryUpdate", "共 %1 个帖子，更新了 %2 个，新增回复 %3 个。")
            .arg(threads)
            .arg(updated)
            .arg(newPosts);
    if (libraryClosed)
        text += QCoreApplication::translate("LibraryUpdate", "\n帖子库已关闭，其余帖子没有更新。");
    if (!incomplete.isEmpty()) {
        text += QCoreApplication::translate("LibraryUpdate", "\n以下 %1 个帖子缺页：")
                    .arg(incomplete.size());
        for (const UpdateFailure& missing : incomplete)
            text += QCoreApplication::translate("LibraryUpdate", "\n《%1》：%2")
                        .arg(missing.title, missing.reason);
    }
    if (!failures.isEmpty()) {
        text += QCoreApplication::translate("LibraryUpdate", "\n以下 %1 个帖子更新失败：")
                    .arg(failures.size());
        for (const UpdateFailure& failure : failures)
            text += QCoreApplication::translate("LibraryUpdate", "\n《%1》：%2")
                        .arg(failure.title, failure.reason);
    }
    return text;
}

LibraryUpdate::LibraryUpdate(Library& library, const ThreadDownload::Options& options, QObject* parent)
    : QObject(parent), mLibrary(&library), mOptions(options)
{
}

LibraryUpdate::~LibraryUpdate() = default;

void LibraryUpdate::start()
{
    // Must be set before the early exits below, because finish does nothing while it is false.
    mRunning = true;
    mSummary = {};
    if (!mLibrary) {
        mSummary.libraryClosed = true;
        finish();
        return;
    }
    StoreResult<QList<ThreadSummary>> stored = mLibrary->threads();
    if (!stored.ok()) {
        mSummary.problem = stored.error.message;
        finish();
        return;
    }
    // The list is copied once, so threads added to the library during the run are not visited.
    mThreads.clear();
    for (const ThreadSummary& summary : std::as_const(stored.value))
        mThreads.append(summary.thread);
    mSummary.threads = int(mThreads.size());
    if (mThreads.isEmpty())
        mSummary.problem = noThreadsText();
    // startNext raises the index before using it, so -1 leads to thread 0. With an empty list it
    // finds 0 >= 0 and finishes at once, before start returns.
    mIndex = -1;
    startNext();
}

void LibraryUpdate::cancel()
{
    if (!mRunning)
        return;
    if (mRun)
        mRun->cancel();
    mSummary.cancelled = true;
    finish();
}

void LibraryUpdate::startNext()
{
    if (!mRunning)
        return;
    // The guarded pointer turns null when the library object is destroyed, which can happen
    // between two threads.
    if (!mLibrary) {
        mSummary.libraryClosed = true;
        finish();
        return;
    }
    ++mIndex;
    if (mIndex >= mThreads.size()) {
        finish();
        return;
    }
    const ThreadRecord& thread = mThreads.at(mIndex);
    emit threadStarted(mIndex, int(mThreads.size()), thread.title);
    if (const QString refusal = ThreadDownload::addressProblem(thread.address); !refusal.isEmpty()) {
        DownloadResult refused;
        refused.threadId = thread.id;
        refused.message = refusal;
        // A refused address takes the same path as a finished download, with no mRun created, so
        // it is counted and the run goes on.
        onThreadFinished(refused);
        return;
    }
    mRun = std::make_unique<ThreadDownload>(thread.address, *mLibrary, mOptions);
    // Connected before start, so a download that ends inside start is still heard.
    connect(mRun.get(), &ThreadDownload::progress, this, &LibraryUpdate::pageProgress);
    connect(mRun.get(), &ThreadDownload::finished, this, &LibraryUpdate::onThreadFinished);
    mRun->start();
}

void LibraryUpdate::onThreadFinished(const DownloadResult& result)
{
    const ThreadRecord thread = mThreads.at(mIndex);
    // Added whatever the status, so replies stored before a download failed are counted too.
    mSummary.newPosts += result.newPosts;
    switch (result.status) {
    case DownloadResult::Status::Done:
        ++mSummary.updated;
        break;
    case DownloadResult::Status::Incomplete:
        // An incomplete thread counts as updated as well: 8 done, 1 incomplete and 1 failed give 9
        // updated.
        ++mSummary.updated;
        mSummary.incomplete.append({thread.id, thread.title, result.message});
        break;
    case DownloadResult::Status::LibraryClosed:
        mSummary.libraryClosed = true;
        break;
    case DownloadResult::Status::Failed:
    case DownloadResult::Status::Stopped:
        mSummary.failures.append({thread.id, thread.title, result.message});
        break;
    }
    // A receiver may call cancel here, which releases mRun and finishes the run; the check of mRun
    // and the guards in finish and startNext make the rest harmless.
    emit threadFinished(mIndex, thread.title, result, mSummary.newPosts);
    // The finished run is still on the stack that reported it.
    if (mRun)
        mRun.release()->deleteLater();
    if (mSummary.libraryClosed) {
        finish();
        return;
    }
    // The next thread starts from the event loop, so a long run of threads
    // that end at once never deepens the stack.
    QTimer::singleShot(0, this, &LibraryUpdate::startNext);
}

void LibraryUpdate::finish()
{
    if (!mRunning)
        return;
    // Cleared before the signal, so a receiver already sees the run as ended.
    mRunning = false;
    if (mRun)
        mRun.release()->deleteLater();
    emit finished(mSummary);
}
