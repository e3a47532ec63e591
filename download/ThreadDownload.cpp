#include "download/ThreadDownload.h"

#include "forum/ClassicLayout.h"
#include "forum/PageLayout.h"
#include "forum/PageLayouts.h"
#include "forum/ThreadAddress.h"
#include "forum/ThreadKey.h"
#include "html/HtmlDocument.h"
#include "store/Library.h"
#include "store/Schema.h"

#include <QUrl>

#include <algorithm>

namespace {

QString notAThread(const QString& url)
{
    return QStringLiteral("%1：网页 %2 中找不到帖子的标题和帖子，没有保存任何内容。")
        .arg(ThreadDownload::kNotAThread, url);
}

// The later site's page is no thread's either; the old address is told
// with what it gave.
QString notAThreadEither(const QString& url, const QString& old, const QString& oldFailure)
{
    return QStringLiteral("%1：网页 %2 中找不到帖子的标题和帖子（旧版地址 %3 %4），没有保存任何内容。")
        .arg(ThreadDownload::kNotAThread, url, old,
             oldFailure == ThreadDownload::kNotAThread ? QStringLiteral("也不是帖子页面")
                                                       : QStringLiteral("无法下载：") + oldFailure);
}

QString movedToLaterAddress(const QString& old, const QString& why, const QString& later)
{
    return QStringLiteral("旧版地址 %1 已打不开（%2），改为从新版地址 %3 下载。")
        .arg(old, why, later);
}

// A first page the forum no longer serves as a thread page: neither a title
// nor anything of a thread under it (a board's list, the forum's notice).
bool isThreadPage(const ThreadPage& page)
{
    return page.isThread &&
           (!page.starter.isEmpty() || !page.starterLine.isEmpty() || !page.posts.isEmpty());
}

// Posts that carry their floor are found again by it, whatever page holds
// them now.
bool numbersItsPosts(const ThreadPage& page)
{
    return std::any_of(page.posts.cbegin(), page.posts.cend(),
                       [](const ThreadPost& post) { return post.floor.has_value(); });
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
                // An old address the forum no longer answers is read at the
                // later site; a page it answered with is no such case.
                if (mAwaitingFirstPage && !mFetcher.refusedLastPage() && moveToLaterAddress(reason))
                    return;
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
    DownloadResult result{status, mThreadId, mNewPosts, message, storeError};
    result.pagesStored = mPagesStored;
    if (status != DownloadResult::Status::Done)
        result.missingPages = unstoredPages();
    emit finished(result);
}

QList<int> ThreadDownload::unstoredPages() const
{
    // A run that ends early leaves the pages from the one it was at; before
    // the thread is known there are none of its pages to name.
    QList<int> pages;
    if (mThreadId == 0 || mAwaitingFirstPage)
        return pages;
    for (int index = std::max(mPageAt, 0); index < mListedPages.size(); ++index)
        pages.append(index + 1);
    return pages;
}

void ThreadDownload::failOnPage(const QString& address, const QString& reason)
{
    // The old address is what the reader asked for: its failure is told
    // first, then the later site's.
    QString message =
        mMovedToLaterAddress && mThreadId == 0
            ? QStringLiteral("网页 %1 无法下载：%2；改从新版地址 %3 下载也不成：%4。下载已停止。")
                  .arg(mOldAddress, mOldAddressFailure, address, reason)
            : QStringLiteral("网页 %1 无法下载：%2。下载已停止。").arg(address, reason);
    if (const QList<int> missing = unstoredPages(); !missing.isEmpty())
        message += QStringLiteral("%1没有下载。").arg(missingPagesText(missing));
    finish(DownloadResult::Status::Failed, message);
}

bool ThreadDownload::moveToLaterAddress(const QString& why)
{
    // Only the old layout's addresses have a later one; a later site's
    // address that fails has nowhere else to go.
    if (mMovedToLaterAddress || mThreadId != 0 || !dynamic_cast<const ClassicLayout*>(mLayout))
        return false;
    const std::optional<ThreadKey> key = ThreadKey::ofAddress(mAddress);
    if (!key)
        return false;
    const QString later = key->laterAddress();
    const PageLayout* layout = PageLayouts::forAddress(later);
    if (!layout)
        return false;
    mMovedToLaterAddress = true;
    mOldAddress = mAddress;
    mOldAddressFailure = why;
    mAddress = later;
    mLayout = layout;
    mListedPages.clear();
    mPageAt = 0;
    mAwaitingFirstPage = true;
    const QPointer<ThreadDownload> alive(this);
    emit notice(movedToLaterAddress(mOldAddress, why, later));
    if (alive && mRunning)
        fetch(later);
    return true;
}

void ThreadDownload::adoptArrivalAddress(const QString& url)
{
    // The page came back at another form of the address it was asked at
    // (https for http, a server's own spelling): the thread's other pages
    // are asked for in that form, so that none is asked for twice.
    if (url != mAddress && mLayout->isPageOfThread(url, mAddress) &&
        mLayout->pageIdOf(url) == mLayout->pageIdOf(mAddress))
        mAddress = url;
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
    adoptArrivalAddress(url);
    if (!isThreadPage(page)) {
        if (!moveToLaterAddress(kNotAThread))
            finish(DownloadResult::Status::Failed,
                   mMovedToLaterAddress ? notAThreadEither(url, mOldAddress, mOldAddressFailure)
                                        : notAThread(url));
        return;
    }
    mAwaitingFirstPage = false;
    mListedPages = page.pageIds;
    // A thread entered at a later page is read from its first page.
    if (mListedPages.size() > 1 && pageAddress(0) != url) {
        mAwaitingFirstPage = true;
        requestPage(pageAddress(0));
        return;
    }
    // A thread is known by its board and id, whatever form its address
    // took; a page that names neither is known by its title, as before.
    // A thread kept without one (its address named none) is found by its
    // title and takes the key.
    StoreResult<std::optional<ThreadRecord>> found =
        page.key ? mLibrary->findThreadByKey(*page.key) : mLibrary->findThread(page.title);
    if (found.ok() && !found.value && page.key) {
        found = mLibrary->findThread(page.title);
        if (found.ok() && found.value && !mLibrary->isReadOnly())
            found.error = mLibrary->giveKey(found.value->id, *page.key);
    }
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
            // Pages that number their posts are read again from the first
            // when the last stored page is not among them (it came from
            // another layout): each post finds its floor again.
            if (index == mListedPages.size() && numbersItsPosts(page))
                index = 0;
            mPageAt = index;
        }
        return;
    }

    if (page.starter.isEmpty() && !page.starterLine.isEmpty()) {
        finish(DownloadResult::Status::Failed, unreadableStarter(url, page.starterLine));
        return;
    }
    const StoreResult<ThreadRecord> added =
        mLibrary->addThread(page.title, page.starter, url, page.key);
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
    // A page the forum answered with something else (a notice, a check
    // that the reader is no robot) holds none of the thread's posts: it is
    // a page missing, not a page stored.
    if (listed && !page.isThread) {
        failOnPage(url, kNotAThread);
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
        posts.append(PagePost{post.header, post.bodyHtml, post.floor});
    const StoreResult<int> stored =
        mLibrary->replacePagePosts(mThreadId, mListedPages.at(mPageAt), posts);
    if (!stored.ok()) {
        failOnStore(stored.error);
        return;
    }
    mNewPosts += stored.value;
    ++mPagesStored;
    emit pageStored(mPageAt, lastOf(document, QStringLiteral("table"), false),
                    lastOf(document, QStringLiteral("div"), true));
}

QString missingPagesText(const QList<int>& pages)
{
    // Runs of consecutive pages are named by their ends.
    QStringList runs;
    for (qsizetype i = 0; i < pages.size();) {
        qsizetype end = i;
        while (end + 1 < pages.size() && pages.at(end + 1) == pages.at(end) + 1)
            ++end;
        runs.append(end == i ? QStringLiteral("第%1页").arg(pages.at(i))
                             : QStringLiteral("第%1页至第%2页").arg(pages.at(i)).arg(pages.at(end)));
        i = end + 1;
    }
    return runs.join(QStringLiteral("、"));
}
