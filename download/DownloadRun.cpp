/*
 * Downloads a forum thread page by page, driven by the loader's completion events. Start checks
 * the typed address and navigates to it; a completion then stores the posts of the page at
 * mPageIndex, raises the index and requests the next page, until the list is done and the thread
 * is shown. The first completion goes through FirstPageReader, which fills the page list, topic ID
 * and author that later completions rely on. Faults inside a completion go to completionFailure,
 * which decides whether the remaining steps still run. mPageRequested tells the end of the handler
 * whether another load is pending; without one the run reports runStopped.
 */
#include "download/DownloadRun.h"

#include "app/Prompts.h"
#include "app/ReaderActions.h"
#include "app/Shell.h"
#include "app/StatusLine.h"
#include "app/Viewer.h"
#include "download/AddressBox.h"
#include "download/FirstPageReader.h"
#include "download/PostExtractor.h"
#include "download/ThreadPageParser.h"

namespace {

const QString kWww = QStringLiteral("www.");
// Start compares with this code to show the restart prompt in place of the fault's own text.
constexpr int kLostBrowserConnection = -2147417848;
constexpr int kMultipleStepFailed = -2147217887;
// A completed page counts as part of the thread when its address agrees with mThreadAddress in
// this many leading characters; what follows may differ from page to page.
constexpr int kPrefixLength = 48;

} // namespace

DownloadRun::DownloadRun(Shell& shell, AddressBox& box, QObject* parent)
    : QObject(parent), mShell(shell), mBox(box), mLoader(this)
{
    connect(&mLoader, &PageLoader::DocumentComplete, this, &DownloadRun::WebBrowser1_DocumentComplete);
    connect(&mLoader, &PageLoader::LoadFailed, this, &DownloadRun::WebBrowser1_LoadFailed);
    connect(&mLoader, &PageLoader::ProgressChange, this, &DownloadRun::WebBrowser1_ProgressChange);
    connect(&mLoader, &PageLoader::StatusTextChange, this, &DownloadRun::WebBrowser1_StatusTextChange);
}

QString DownloadRun::PageAddress(const QString& id) const
{
    return ThreadPageParser::pageAddress(mShell.mThreadAddress, id);
}

// An index outside the list becomes a fault instead of an invalid list access; completionFailure
// answers it with Continue, so the steps after it still get their turn.
QString DownloadRun::pageId(int index) const
{
    if (index < 0 || index >= mPageIds.size())
        throw Fault(FaultCode::SubscriptOutOfRange, QStringLiteral("Subscript out of range"));
    return mPageIds.at(index);
}

void DownloadRun::message(const QString& text)
{
    mShell.prompts().message(text, Shell::kSystemTitle, Prompts::Icon::Information);
}

void DownloadRun::warning(const QString& text)
{
    mShell.prompts().message(text, Shell::kSystemTitle, Prompts::Icon::Exclamation);
}

void DownloadRun::navigate(const QString& address)
{
    mLastRequested = address;
    mLoader.Navigate(address);
}

// The check must run before navigate overwrites mLastRequested. A refused request leaves
// mPageRequested false, so the completion handler still ends by reporting the stop.
void DownloadRun::requestPage(const QString& address)
{
    // The page that has just completed came back under another address (one
    // completed by the loader, or a server's redirect): asking for it again
    // would bring back the same page, for ever.
    if (address == mLastRequested && address != mCompletedUrl)
        throw Fault(kEndlessReload,
                    QStringLiteral("网页 %1 打开后的地址是 %2，与程序要求的地址不一致（地址被补全或被服务器转向），"
                                   "无法继续下载。请输入以 http:// 开头的完整帖子地址后重试。")
                        .arg(address, mCompletedUrl));
    mPageRequested = true;
    navigate(address);
}

void DownloadRun::Start()
{
    mPageIndex = 0;
    try {
        mBox.setFocus();
        const QString text = mBox.text();
        if (text.isEmpty()) {
            message(kAskForAddress);
            return;
        }
        // A plain, case-sensitive search anywhere in the text: an address without a scheme passes,
        // one without these four characters is refused before any state of an earlier thread is
        // replaced.
        if (!text.contains(kWww)) {
            message(kBadAddress);
            return;
        }
        if (!mShell.requireLibrary())
            return;
        mShell.mThreadAddress = text;
        // A page that turns out not to be a thread must never be stored
        // under the thread of an earlier run.
        mDownloadTopicID = 0;
        mShown = false;
        navigate(text);
        // Sends the next completion through FirstPageReader. A fault thrown earlier in the block
        // skips this line.
        mFirstPagePending = true;
    } catch (const Fault& fault) {
        message(fault.code() == kLostBrowserConnection ? kAutomationError : fault.description());
    }
}

void DownloadRun::txtFind_KeyPress(int& keyAscii)
{
    if (keyAscii == 13) {
        Start();
        keyAscii = 0;
    }
}

void DownloadRun::txtFind_Click()
{
    // The tag, not the text, marks the hint as still present, so an address typed later survives
    // further clicks.
    if (mBox.tag() == AddressBox::kHintTag) {
        mBox.setText(QString());
        mBox.setTag(QString());
    }
}

// Continue goes on with the next step, End drops the rest of the completion's steps. Either way
// the closing block of the handler runs and reports the stop if no page was requested.
StepRunner::Outcome DownloadRun::completionFailure(const Fault& fault, const QString& url)
{
    switch (fault.code()) {
    case FaultCode::ObjectNotSet:
        // The page becomes its own one-entry list, so a thread without a usable page list is still
        // handled as a single page.
        mPageIds = QStringList{ThreadPageParser::fileNameOf(url)};
        return StepRunner::Outcome::Continue;
    case FaultCode::SubscriptOutOfRange:
    case FaultCode::NoCurrentRow:
    case kMultipleStepFailed:
        return StepRunner::Outcome::Continue;
    case FaultCode::InvalidUseOfNull:
        return StepRunner::Outcome::End;
    case FaultCode::ReadOnly:
        message(kReadOnly);
        return StepRunner::Outcome::End;
    case kEndlessReload:
    case kNotAThread:
    case kUnreadablePage:
        message(fault.description());
        return StepRunner::Outcome::End;
    default:
        message(QStringLiteral("dc-%1--%2").arg(fault.code()).arg(fault.description()));
        return StepRunner::Outcome::End;
    }
}

void DownloadRun::WebBrowser1_DocumentComplete(const QString& url)
{
    mCompletedUrl = url;
    // Cleared for each completion and set again by requestPage alone, so at the end it speaks only
    // for this completion.
    mPageRequested = false;
    // The library can be closed while a page loads (a failed reopen after
    // compaction): the run ends without reading the page.
    if (!mShell.requireLibrary()) {
        mFirstPagePending = false;
        mLoader.Stop();
        mShell.status().setProgressVisible(false);
        emit runStopped(false);
        return;
    }
    // The shared pointer keeps the page alive for the whole handler, whatever the loader does once
    // the next page is requested.
    const std::shared_ptr<HtmlDocument> document = mLoader.Document();
    StepRunner steps([this, url](const Fault& fault) { return completionFailure(fault, url); });

    if (mFirstPagePending)
        FirstPageReader(*this, *document, url).read(steps);

    // An update that resumes on a later page comes here with the first page loaded and asks for
    // the right one. The index is unchanged, so the opposite test below then fails and nothing of
    // this page is stored.
    if (steps.test([&] { return PageAddress(pageId(mPageIndex)) != url; }))
        steps.step([&] { requestPage(PageAddress(pageId(mPageIndex))); });
    if (steps.test([&] { return PageAddress(pageId(mPageIndex)) == url; })) {
        QString prefix;
        steps.step([&] { prefix = url.left(kPrefixLength); });
        if (steps.test([&] { return mShell.mThreadAddress.left(kPrefixLength) == prefix; })) {
            steps.step([&] {
                // Start sets 0 and FirstPageReader replaces it once it has a thread row, so 0
                // means there is no thread to store posts under.
                if (mDownloadTopicID == 0)
                    throw Fault(kNotAThread,
                                QStringLiteral("网页 %1 不是天涯帖子页面（找不到帖子的标题），没有保存任何内容。")
                                    .arg(url));
                const QString id = pageId(mPageIndex);
                // The next page is fetched while this one is stored; it is
                // reported only when it is asked for below.
                if (mPageIndex + 1 <= mPageIds.size() - 2)
                    mLoader.Prefetch(PageAddress(mPageIds.at(mPageIndex + 1)));
                PostExtractor(mShell, *document).SavePagePosts(mDownloadTopicID, id);
            });
            // A step of its own, so that a storing fault answered with Continue still moves the
            // run to the next page instead of repeating this one.
            steps.step([&] { ++mPageIndex; });
            // The last entry of the list is not fetched as a following page: with 5 entries the
            // index runs from 0 to 3, and at 4 the thread is shown. A one-entry list gives the
            // limit -1, so its page is followed by the display at once.
            if (steps.test([&] { return mPageIndex <= mPageIds.size() - 2; })) {
                steps.step([&] { mBox.setText(PageAddress(pageId(mPageIndex))); });
                steps.step([&] { requestPage(mBox.text()); });
            } else {
                steps.step([&] {
                    const QString page = mShell.reader().BuildArticlesPage(
                        mDownloadTopicID, mDownloadAuthor, false, false);
                    mShell.viewer().SetWebBrowserHTML(page);
                    mShown = true;
                });
            }
        }
    }
    if (!mPageRequested) {
        mLoader.Stop();
        // A run that ended without showing its thread leaves no progress
        // behind; a shown thread's page reports its own.
        if (!mShown)
            mShell.status().setProgressVisible(false);
        emit runStopped(mShown);
    }
}

void DownloadRun::WebBrowser1_LoadFailed(const QString& address, const QString& reason)
{
    // Nothing of a page that did not load is read; the run ends here.
    mFirstPagePending = false;
    mShell.status().setProgressVisible(false);
    // One arg call fills both places in a single pass; with chained calls a percent escape in the
    // address such as %1F would be taken for a place marker.
    message(QStringLiteral("网页 %1 无法下载：%2。下载已停止。").arg(address, reason));
    emit runStopped(false);
}

void DownloadRun::WebBrowser1_ProgressChange(qint64 progress, qint64 progressMax)
{
    try {
        mShell.status().setProgressVisible(true);
        if (progressMax == 0)
            return;
        // The status line takes int while sizes are 64-bit. A size of 5000000000 gives the maximum
        // 2147483647, and a progress of 3000000000 is cut to the same value. A progress of -1 or
        // above the size leaves the shown value alone.
        const int maximum = int(std::min<qint64>(progressMax, std::numeric_limits<int>::max()));
        mShell.status().setProgressMaximum(maximum);
        if (progress != -1 && progress <= progressMax)
            mShell.status().setProgressValue(int(std::min<qint64>(progress, maximum)));
    } catch (const Fault&) {
    }
}

void DownloadRun::WebBrowser1_StatusTextChange(const QString& text)
{
    mShell.status().setPanelText(2, text);
}
