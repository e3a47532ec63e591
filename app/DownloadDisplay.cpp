#include "app/DownloadDisplay.h"

#include "app/FailureReports.h"
#include "app/LibrarySession.h"
#include "app/Prompts.h"
#include "app/AuthorTreeModel.h"
#include "app/PostViewDisplay.h"
#include "app/ReaderSelection.h"
#include "viewer/StatusLine.h"
#include "app/WindowTexts.h"
#include "store/Library.h"

#include <algorithm>

#include <QCoreApplication>

DownloadDisplay::DownloadDisplay(Prompts& prompts, LibrarySession& session, StatusLine& status,
                                 ReaderSelection& selection, PostViewDisplay& shown, QObject* parent)
    : QObject(parent), mPrompts(prompts), mSession(session), mStatus(status),
      mSelection(selection), mShown(shown)
{
    mOptions.archive = &mArchive;
}

void DownloadDisplay::start(const QString& address, bool fromArchive)
{
    if (mRun) {
        mRun->cancel();
        mRun->deleteLater();
    }
    if (!mSession.require())
        return;
    mAddress = address;
    mStarter.clear();
    mTitle.clear();
    mNoticed = false;
    ThreadDownload::Options options = mOptions;
    options.fromArchive = fromArchive;
    auto* run = new ThreadDownload(address, *mSession.library(), options, this);
    mRun = run;
    connect(run, &ThreadDownload::sourceChanged, this, &DownloadDisplay::showSource);
    connect(run, &ThreadDownload::progress, this, &DownloadDisplay::showProgress);
    connect(run, &ThreadDownload::threadKnown, this, &DownloadDisplay::showThread);
    connect(run, &ThreadDownload::pageStored, this,
            [this](int, const QString& table, const QString& block) { showStoredPage(table, block); });
    connect(run, &ThreadDownload::warning, this, [this](const QString& text) {
        mPrompts.message(text, WindowTexts::kSystemTitle, Prompts::Icon::Exclamation);
    });
    // Where the thread is read from is said in the status bar: the run goes on.
    connect(run, &ThreadDownload::notice, this,
            [this](const QString& text) {
                mNoticed = true;
                mStatus.setPanelText(1, text);
            });
    connect(run, &ThreadDownload::finished, this, [this, run](const DownloadResult& result) {
        if (mRun == run)
            mRun = nullptr;
        run->deleteLater();
        showResult(result);
        emit finished(result);
    });
    run->start();
    if (mRun == run)
        showSource(run->source());
}

void DownloadDisplay::showSource(ThreadDownload::Source source)
{
    // A thread read from elsewhere than the forum keeps saying so to the end.
    if (source != ThreadDownload::Source::Forum)
        mNoticed = true;
    mStatus.setPanelText(1, QCoreApplication::translate("DownloadDisplay", "来源：%1")
                                .arg(ThreadDownload::sourceName(source)));
}

void DownloadDisplay::message(const QString& text)
{
    mPrompts.message(text, WindowTexts::kSystemTitle, Prompts::Icon::Information);
}

void DownloadDisplay::showProgress(int pageIndex, int pageCount, const QString& address)
{
    mOpening = true;
    StatusLine& status = mStatus;
    status.setPanelText(2, ThreadDownload::openingText(address));
    status.setProgressVisible(true);
    if (pageCount > 0) {
        status.setProgressMaximum(pageCount);
        status.setProgressValue(std::min(pageIndex, pageCount));
    }
    emit opening(address);
}

void DownloadDisplay::showThread(qint32, const QString& title, const QString& starter, bool isNew)
{
    mStarter = starter;
    mTitle = title;
    if (!isNew || starter.isEmpty())
        return;
    // The tree follows the library, so it holds the new thread's starter
    // already: the starter is chosen, as a click on the node would.
    if (const QModelIndex node = mSelection.authorTree().starterIndex(starter); node.isValid())
        mSelection.selectStarter(node.row());
}

void DownloadDisplay::showStoredPage(const QString& lastTableText, const QString& lastBlockHtml)
{
    mOpening = false;
    StatusLine& status = mStatus;
    status.setProgressVisible(false);
    // What the page ends with stays in the panels until the next page.
    if (!lastTableText.isEmpty())
        status.setPanelText(1, lastTableText);
    if (!lastBlockHtml.isEmpty())
        status.setPanelText(2, lastBlockHtml);
}

QString DownloadDisplay::summary(const DownloadResult& result)
{
    QStringList parts;
    switch (result.status) {
    case DownloadResult::Status::Done:
    case DownloadResult::Status::Incomplete:
        parts.append(tr("下载完毕"));
        break;
    case DownloadResult::Status::Stopped:
        parts.append(tr("下载中途停止"));
        break;
    case DownloadResult::Status::Failed:
    case DownloadResult::Status::LibraryClosed:
        parts.append(tr("下载失败"));
        break;
    }
    if (result.pagesStored > 0 || result.status == DownloadResult::Status::Done)
        parts.append(result.newPosts > 0
                         ? tr("存入 %1 页，新帖子 %2 个").arg(result.pagesStored).arg(result.newPosts)
                         : tr("没有新帖子"));
    if (!result.missingPages.isEmpty())
        parts.append(tr("%1没有下载").arg(missingPagesText(result.missingPages)));
    return parts.join(tr("，"));
}

void DownloadDisplay::showResult(const DownloadResult& result)
{
    StatusLine& status = mStatus;
    status.setProgressVisible(false);
    mOpening = false;
    switch (result.status) {
    case DownloadResult::Status::Done:
        // The starter's posts of the thread, chosen in the tree and the list.
        mSelection.showDownloaded(result.threadId, mStarter);
        mShown.showBuiltThreadPage(PostView::authorOf(result.threadId, mStarter));
        // The title, unless the panel says where the thread was read from.
        if (!mTitle.isEmpty() && !mNoticed)
            status.setPanelText(1, mTitle);
        break;
    case DownloadResult::Status::Incomplete:
        // What could be had is shown; the pages the source lacks are named.
        mSelection.showDownloaded(result.threadId, mStarter);
        mShown.showBuiltThreadPage(PostView::authorOf(result.threadId, mStarter));
        message(result.message);
        break;
    case DownloadResult::Status::Failed:
        // The library's refusals read as they always have, but a read-only
        // library, which has its own words.
        message(result.storeError.ok() || result.storeError.kind == StoreError::Kind::ReadOnly
                    ? result.message
                    : FailureReports::downloadReport(result.storeError));
        break;
    case DownloadResult::Status::Stopped:
        // The window says nothing in a box; the summary names the pages
        // left unstored.
        break;
    case DownloadResult::Status::LibraryClosed:
        mSession.require();
        break;
    }
    // Every download ends with what it did, where its progress was.
    status.setPanelText(2, summary(result));
    // A thread the forum no longer serves may be in the archive.
    if (result.status == DownloadResult::Status::Failed && result.archiveMayHelp &&
        mPrompts.askYesNo(askArchiveText(), WindowTexts::kSystemTitle))
        start(mAddress, true);
}

QString DownloadDisplay::askArchiveText()
{
    return tr("论坛没有回应这个帖子的网址。要改从网页存档（Web Archive）下载这个帖子吗？");
}
