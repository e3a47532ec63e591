#include "app/DownloadDisplay.h"

#include "app/Prompts.h"
#include "app/ReaderActions.h"
#include "app/Shell.h"
#include "app/StatusLine.h"
#include "app/Viewer.h"
#include "store/Fault.h"

#include <algorithm>
#include <functional>

namespace {

// Runs one of the window's own steps after a download event; a failure is
// told in the download's report form and the rest still happens.
void guarded(Shell& shell, const std::function<void()>& step)
{
    try {
        step();
    } catch (const Fault& fault) {
        shell.prompts().message(QStringLiteral("dc-%1--%2").arg(fault.code()).arg(fault.description()),
                                Shell::kSystemTitle, Prompts::Icon::Information);
    }
}

} // namespace

DownloadDisplay::DownloadDisplay(Shell& shell, QObject* parent) : QObject(parent), mShell(shell)
{
}

void DownloadDisplay::start(const QString& address)
{
    if (mRun) {
        mRun->cancel();
        mRun->deleteLater();
    }
    mShell.mThreadAddress = address;
    mStarter.clear();
    auto* run = new ThreadDownload(address, mShell.store().catalogue(), mOptions, this);
    mRun = run;
    connect(run, &ThreadDownload::progress, this, &DownloadDisplay::showProgress);
    connect(run, &ThreadDownload::threadKnown, this, &DownloadDisplay::showThread);
    connect(run, &ThreadDownload::pageStored, this,
            [this](int, const QString& table, const QString& block) { showStoredPage(table, block); });
    connect(run, &ThreadDownload::warning, this, [this](const QString& text) {
        mShell.prompts().message(text, Shell::kSystemTitle, Prompts::Icon::Exclamation);
    });
    connect(run, &ThreadDownload::finished, this, [this, run](const DownloadResult& result) {
        if (mRun == run)
            mRun = nullptr;
        run->deleteLater();
        showResult(result);
        emit finished(result);
    });
    run->start();
}

void DownloadDisplay::message(const QString& text)
{
    mShell.prompts().message(text, Shell::kSystemTitle, Prompts::Icon::Information);
}

void DownloadDisplay::showProgress(int pageIndex, int pageCount, const QString& address)
{
    mOpening = true;
    StatusLine& status = mShell.status();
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
    mShell.mDownloadTitle = title;
    mStarter = starter;
    if (!isNew)
        return;
    // A new starter may have joined the tree: it is refilled and the
    // thread's starter chosen, as a click on the node would.
    guarded(mShell, [this] { mShell.store().FillAuthorTree(mShell.tree()); });
    if (starter.isEmpty())
        return;
    guarded(mShell, [this, &starter] { mShell.tree().select(mShell.store().AuthorNodeIndex(starter)); });
    guarded(mShell, [this] { mShell.reader().TreeClick(); });
}

void DownloadDisplay::showStoredPage(const QString& lastTableText, const QString& lastBlockHtml)
{
    mOpening = false;
    StatusLine& status = mShell.status();
    status.setProgressVisible(false);
    // What the page ends with stays in the panels until the next page.
    if (!lastTableText.isEmpty())
        status.setPanelText(1, lastTableText);
    if (!lastBlockHtml.isEmpty())
        status.setPanelText(2, lastBlockHtml);
}

void DownloadDisplay::showResult(const DownloadResult& result)
{
    StatusLine& status = mShell.status();
    status.setProgressVisible(false);
    if (mOpening)
        status.setPanelText(2, QStringLiteral("完毕"));
    mOpening = false;
    switch (result.status) {
    case DownloadResult::Status::Done:
        // The starter's posts of the thread.
        guarded(mShell, [this, &result] {
            mShell.viewer().SetWebBrowserHTML(
                mShell.reader().BuildArticlesPage(result.threadId, mStarter, false, false));
        });
        break;
    case DownloadResult::Status::Failed:
        if (!result.message.isEmpty())
            message(result.message);
        break;
    case DownloadResult::Status::LibraryClosed:
        mShell.requireLibrary();
        break;
    }
}
