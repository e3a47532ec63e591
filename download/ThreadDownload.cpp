#include "download/ThreadDownload.h"

#include "forum/PageLayout.h"
#include "forum/PageLayouts.h"
#include "forum/ThreadAddress.h"
#include "html/HtmlDocument.h"
#include "store/Library.h"
#include "store/Schema.h"

#include <QUrl>

#include <algorithm>

namespace {

QString notAThread(const QString& url)
{
    return QStringLiteral("网页 %1 不是天涯帖子页面（找不到帖子的标题），没有保存任何内容。")
        .arg(url);
}

// Text decoded in the wrong charset loses the marks the starter's name sits
// between.
QString unreadableStarter(const QString& url, const QString& line)
{
    return QStringLiteral("网页 %1 中找不到楼主的名字（楼主一行是“%2”），"
                          "网页的编码可能与它声明的不符。没有保存任何内容。")
        .arg(url, Schema::fitField(line.simplified(), 80));
}

QString noStarter(const QString& url)
{
    return QStringLiteral("网页 %1 没有写明楼主：帖子已保存，但没有保存它的帖子。").arg(url);
}

QString notOfThisThread(const QString& url)
{
    return QStringLiteral("下载中途停止（网页 %1 不是这个帖子的页面）").arg(url);
}

QString endlessReload(const QString& address, const QString& url)
{
    return QStringLiteral(
               "网页 %1 打开后的地址是 %2，与程序要求的地址不一致（地址被补全或被服务器转向），"
               "无法继续下载。请输入以 http:// 开头的完整帖子地址后重试。")
        .arg(address, url);
}

QString lastOf(const HtmlDocument& document, const QString& tag, bool markup)
{
    const HtmlCollection found = document.getElementsByTagName(tag);
    if (found.length() == 0)
        return QString();
    const HtmlElement last = found.item(found.length() - 1);
    return markup ? last.innerHTML() : last.innerText();
}

} // namespace

ThreadDownload::ThreadDownload(const QString& address, Library& library, const Options& options,
                               QObject* parent)
    : QObject(parent), mAddress(address), mLayout(PageLayouts::forAddress(address)),
      mLibrary(&library), mFetcher(this), mPagesAtOnce(pagesAtOnceWithinBounds(options.pagesAtOnce))
{
    if (options.network)
        mFetcher.useNetworkAccessManager(options.network);
    if (options.proxy)
        mFetcher.setProxy(*options.proxy);
    mFetcher.setTimeout(options.timeoutMs);
    mFetcher.setDeadline(options.deadlineMs);
    connect(&mFetcher, &PageFetcher::pageLoaded, this, &ThreadDownload::onPageLoaded);
    connect(&mFetcher, &PageFetcher::loadFailed, this,
            [this](const QString& address, const QString& reason) {
                // Nothing of a page that did not load is read.
                failOnPage(address, reason);
            });
}

int ThreadDownload::pagesAtOnceWithinBounds(int pages)
{
    return std::clamp(pages, kMinimumPagesAtOnce, kMaximumPagesAtOnce);
}

QString ThreadDownload::addressProblem(const QString& address)
{
    if (address.isEmpty())
        return kAskForAddress;
    if (!ThreadAddress::isThreadAddress(address))
        return kBadAddress;
    return QString();
}

QString ThreadDownload::openingText(const QString& address)
{
    return QStringLiteral("正在打开网页 %1...")
        .arg(QUrl::fromUserInput(address.trimmed()).toString());
}

void ThreadDownload::start()
{
    mRunning = true;
    mAwaitingFirstPage = true;
    if (!mLayout) {
        // No layout of the forum reads pages there: nothing is fetched, and
        // the run ends later, like every outcome, as the address check says.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (mRunning)
                    finish(DownloadResult::Status::Failed, kBadAddress);
            },
            Qt::QueuedConnection);
        return;
    }
    fetch(mAddress);
}

void ThreadDownload::cancel()
{
    mRunning = false;
    mFetcher.stop();
}

QString ThreadDownload::pageAddress(int index) const
{
    return mLayout->pageAddress(mAddress, mListedPages.at(index));
}

void ThreadDownload::fetch(const QString& address)
{
    mLastRequested = address;
    emit progress(mPageAt, int(mListedPages.size()), address);
    if (mRunning)
        mFetcher.fetch(address);
}

void ThreadDownload::requestPage(const QString& address)
{
    // The page that has just arrived came back under another address (one
    // completed by the fetcher, or a server's redirect): asking for it again
    // would bring back the same page, for ever.
    if (address == mLastRequested && address != mCompletedUrl) {
        finish(DownloadResult::Status::Failed, endlessReload(address, mCompletedUrl));
        return;
    }
    fetch(address);
}

void ThreadDownload::finish(DownloadResult::Status status, const QString& message,
                            const StoreError& storeError)
{
    mRunning = false;
    mFetcher.stop();
    emit finished(DownloadResult{status, mThreadId, mNewPosts, message, storeError});
}

void ThreadDownload::failOnPage(const QString& address, const QString& reason)
{
    finish(DownloadResult::Status::Failed,
           QStringLiteral("网页 %1 无法下载：%2。下载已停止。").arg(address, reason));
}

void ThreadDownload::failOnStore(const StoreError& error)
{
    finish(DownloadResult::Status::Failed,
           error.kind == StoreError::Kind::ReadOnly ? kReadOnly : error.message, error);
}

void ThreadDownload::onPageLoaded(const QString& url)
{
    if (!mRunning)
        return;
    mCompletedUrl = url;
    // The library can be closed while a page loads (a failed reopen after
    // compaction): the run ends without reading the page.
    if (!mLibrary) {
        finish(DownloadResult::Status::LibraryClosed);
        return;
    }
    const std::shared_ptr<HtmlDocument> document = mFetcher.document();
    const ThreadPage page = mLayout->parse(*document, url);
    if (!page.refusal.isEmpty()) {
        failOnPage(url, page.refusal);
        return;
    }
    // The window may end the run from what it does on a signal.
    const QPointer<ThreadDownload> alive(this);
    if (mAwaitingFirstPage) {
        readFirstPage(page, url);
        if (!alive || !mRunning || mAwaitingFirstPage)
            return;
    }
    readPage(page, *document, url);
}

void ThreadDownload::readFirstPage(const ThreadPage& page, const QString& url)
{
    mAwaitingFirstPage = false;
    mListedPages = page.pageIds;
    // A thread entered at a later page is read from its first page.
    if (mListedPages.size() > 1 && pageAddress(0) != url) {
        mAwaitingFirstPage = true;
        requestPage(pageAddress(0));
        return;
    }
    if (!page.isThread) {
        // Read as a page of its own, which ends the run as not a thread.
        mListedPages = QStringList{mLayout->pageIdOf(url)};
        return;
    }
    const StoreResult<std::optional<ThreadRecord>> found = mLibrary->findThread(page.title);
    if (!found.ok()) {
        failOnStore(found.error);
        return;
    }
    const QPointer<ThreadDownload> alive(this);
    if (const std::optional<ThreadRecord>& thread = found.value) {
        mThreadId = thread->id;
        emit threadKnown(thread->id, thread->title, thread->starter, false);
        if (!alive || !mRunning)
            return;
        // The update starts again at the page of the last stored post; when
        // that page is no longer listed there is nothing to fetch.
        const StoreResult<QString> last = mLibrary->lastStoredPageId(thread->id);
        if (!last.ok()) {
            failOnStore(last.error);
            return;
        }
        if (!last.value.isEmpty()) {
            int index = 0;
            while (index < mListedPages.size() &&
                   Schema::fitField(mListedPages.at(index), Schema::kPageIdSize) != last.value)
                ++index;
            mPageAt = index;
        }
        return;
    }

    if (page.starter.isEmpty() && !page.starterLine.isEmpty()) {
        finish(DownloadResult::Status::Failed, unreadableStarter(url, page.starterLine));
        return;
    }
    const StoreResult<ThreadRecord> added = mLibrary->addThread(page.title, page.starter, url);
    if (!added.ok()) {
        failOnStore(added.error);
        return;
    }
    mThreadId = added.value.id;
    // A longer title is kept by its start, under which later updates find
    // the thread again.
    if (Library::titleWasCut(page.title)) {
        emit warning(QStringLiteral("帖子标题长于 %1 个字符，已截短为前 %1 个字符保存：%2")
                         .arg(Library::kTitleSize)
                         .arg(added.value.title));
        if (!alive || !mRunning)
            return;
    }
    emit threadKnown(added.value.id, added.value.title, added.value.starter, true);
    if (!alive || !mRunning)
        return;
    // A thread whose page names no starter is kept, and the run ends there
    // without a word in the window, as it always has.
    if (added.value.starter.isEmpty())
        finish(DownloadResult::Status::Stopped, noStarter(url));
}

void ThreadDownload::readPage(const ThreadPage& page, const HtmlDocument& document,
                              const QString& url)
{
    const QPointer<ThreadDownload> alive(this);
    const bool listed = mPageAt >= 0 && mPageAt < mListedPages.size();
    if (listed && pageAddress(mPageAt) != url) {
        requestPage(pageAddress(mPageAt));
        return;
    }
    if (!mLayout->isPageOfThread(url, mAddress)) {
        finish(DownloadResult::Status::Stopped, notOfThisThread(url));
        return;
    }
    if (mThreadId == 0) {
        finish(DownloadResult::Status::Failed, notAThread(url));
        return;
    }
    if (listed) {
        fetchAhead();
        storePage(page, document);
        if (!alive || !mRunning)
            return;
    }
    ++mPageAt;
    if (mPageAt < mListedPages.size())
        requestPage(pageAddress(mPageAt));
    else
        finish(DownloadResult::Status::Done);
}

void ThreadDownload::fetchAhead()
{
    // The next pages are fetched while this one is stored; each is reported,
    // read and stored only when its turn comes, so a page that fails stops
    // the run before any later page is stored, however early that arrived.
    const int last = std::min(mPageAt + mPagesAtOnce, int(mListedPages.size()) - 1);
    for (int index = mPageAt + 1; index <= last; ++index)
        mFetcher.prefetch(pageAddress(index));
}

void ThreadDownload::storePage(const ThreadPage& page, const HtmlDocument& document)
{
    QList<PagePost> posts;
    posts.reserve(page.posts.size());
    for (const ThreadPost& post : page.posts)
        posts.append(PagePost{post.header, post.bodyHtml});
    const StoreResult<int> stored =
        mLibrary->replacePagePosts(mThreadId, mListedPages.at(mPageAt), posts);
    if (!stored.ok()) {
        failOnStore(stored.error);
        return;
    }
    mNewPosts += stored.value;
    emit pageStored(mPageAt, lastOf(document, QStringLiteral("table"), false),
                    lastOf(document, QStringLiteral("div"), true));
}
