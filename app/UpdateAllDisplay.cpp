/*
 * Drives one library update at a time and turns its signals into status bar text. Each signal
 * stores its part of the position in the members, and showStatus() rebuilds the whole line from
 * them. The run pointer doubles as the running flag: it is set before the start and cleared only
 * when the run reports its end, so a cancelled run still counts as running until then.
 */
#include "app/UpdateAllDisplay.h"

#include "app/LibrarySession.h"
#include "app/Prompts.h"
#include "viewer/StatusLine.h"
#include "app/WindowTexts.h"

UpdateAllDisplay::UpdateAllDisplay(Prompts& prompts, LibrarySession& session, StatusLine& status,
                                   const ThreadDownload::Options& options, QObject* parent)
    : QObject(parent), mPrompts(prompts), mSession(session), mStatus(status), mOptions(options)
{
}

void UpdateAllDisplay::startOrCancel()
{
    if (mRun) {
        mRun->cancel();
        return;
    }
    if (!mSession.require())
        return;
    auto* run = new LibraryUpdate(*mSession.library(), mOptions, this);
    mRun = run;
    // The members outlive a run, so the last one's figures must go before the first signal
    // arrives.
    mThreadIndex = mThreadCount = mPageAt = mPageCount = mNewPosts = 0;
    mTitle.clear();
    connect(run, &LibraryUpdate::threadStarted, this, &UpdateAllDisplay::showThread);
    connect(run, &LibraryUpdate::pageProgress, this,
            [this](int pageIndex, int pageCount, const QString&) { showPage(pageIndex, pageCount); });
    connect(run, &LibraryUpdate::threadFinished, this,
            [this](int, const QString&, const DownloadResult&, int newPosts) {
                // Replaces the count instead of adding to it: the signal's number is taken as the
                // total so far.
                mNewPosts = newPosts;
                showStatus();
            });
    connect(run, &LibraryUpdate::finished, this, [this, run](const UpdateSummary& summary) {
        // The run is still emitting this signal, so it can't be deleted on the spot.
        run->deleteLater();
        // Cleared before the signals below, so their receivers find isRunning() false and may
        // start another run.
        mRun = nullptr;
        emit runningChanged(false);
        showSummary(summary);
        emit finished(summary);
    });
    // Announced before the start, so that true precedes false even if the run ends at once.
    emit runningChanged(true);
    run->start();
}

void UpdateAllDisplay::showThread(int index, int count, const QString& title)
{
    mThreadIndex = index;
    mThreadCount = count;
    mTitle = title;
    // A page count of 0 leaves the page part out of the text until the new thread's first page is
    // reported.
    mPageAt = mPageCount = 0;
    mStatus.setProgressVisible(true);
    mStatus.setProgressMaximum(count);
    mStatus.setProgressValue(index);
    showStatus();
}

void UpdateAllDisplay::showPage(int pageIndex, int pageCount)
{
    mPageAt = pageIndex;
    mPageCount = pageCount;
    showStatus();
}

void UpdateAllDisplay::showStatus()
{
    // Indexes count from 0 and are shown from 1. The title is filled in last, so a "%1" in it is
    // not taken for a placeholder.
    QString text = tr("全部更新：第 %1/%2 个帖子《%3》").arg(mThreadIndex + 1).arg(mThreadCount).arg(mTitle);
    if (mPageCount > 0)
        text += tr("，第 %1/%2 页").arg(mPageAt + 1).arg(mPageCount);
    text += tr("，新增回复 %1 个").arg(mNewPosts);
    mStatus.setPanelText(2, text);
}

void UpdateAllDisplay::showSummary(const UpdateSummary& summary)
{
    mStatus.setProgressVisible(false);
    const QString text = summary.text();
    // The panel has room for one line; the message box shows the full text.
    mStatus.setPanelText(2, text.section(QLatin1Char('\n'), 0, 0));
    const bool trouble = !summary.failures.isEmpty() || summary.libraryClosed || !summary.problem.isEmpty();
    mPrompts.message(text, WindowTexts::kSystemTitle,
                     trouble ? Prompts::Icon::Exclamation : Prompts::Icon::Information);
    if (summary.libraryClosed)
        mSession.require();
}
