#include "download/ThreadDownload.h"

#include "forum/ClassicLayout.h"
#include "forum/PageLayout.h"
#include "forum/PageLayouts.h"
#include "forum/ThreadAddress.h"
#include "forum/ThreadKey.h"
#include "html/HtmlDocument.h"
#include "net/ArchiveAddress.h"
#include "net/ArchiveFetcher.h"
#include "store/Library.h"
#include "store/Schema.h"

#include <QCoreApplication>
#include <QMetaMethod>
#include <QUrl>

#include <algorithm>

namespace {

QString notAThread(const QString& url)
{
    return QCoreApplication::translate("ThreadDownload",
                                       "%1：网页 %2 中找不到帖子的标题和帖子，没有保存任何内容。")
        .arg(ThreadDownload::notAThreadText(), url);
}

// The later site's page is no thread's either; the old address is told
// with what it gave.
QString notAThreadEither(const QString& url, const QString& old, const QString& oldFailure)
{
    return QCoreApplication::translate(
               "ThreadDownload",
               "%1：网页 %2 中找不到帖子的标题和帖子（旧版地址 %3 %4），没有保存任何内容。")
        .arg(ThreadDownload::notAThreadText(), url, old,
             oldFailure == ThreadDownload::notAThreadText()
                 ? QCoreApplication::translate("ThreadDownload", "也不是帖子页面")
                 : QCoreApplication::translate("ThreadDownload", "无法下载：") + oldFailure);
}

QString movedToLaterAddress(const QString& old, const QString& why, const QString& later)
{
    return QCoreApplication::translate("ThreadDownload",
                                       "旧版地址 %1 已打不开（%2），改为从新版地址 %3 下载。")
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
    return QCoreApplication::translate("ThreadDownload",
                                       "网页 %1 中找不到楼主的名字（楼主一行是“%2”），"
                                       "网页的编码可能与它声明的不符。没有保存任何内容。")
        .arg(url, Schema::fitField(line.simplified(), 80));
}

QString noStarter(const QString& url)
{
    return QCoreApplication::translate("ThreadDownload",
                                       "网页 %1 没有写明楼主：帖子已保存，但没有保存它的帖子。")
        .arg(url);
}

QString notOfThisThread(const QString& url)
{
    return QCoreApplication::translate("ThreadDownload",
                                       "下载中途停止（网页 %1 不是这个帖子的页面）")
        .arg(url);
}

QString endlessReload(const QString& address, const QString& url)
{
    return QCoreApplication::translate(
               "ThreadDownload",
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
    : QObject(parent), mAddress(ArchiveAddress::originalOf(address)),
      mLayout(PageLayouts::forAddress(mAddress)), mLibrary(&library), mForum(this),
      mGate(options.archive), mFiles(options.pages),
      mArchiveFallback(ArchiveAddress::parse(address).has_value()), mFromArchive(options.fromArchive),
      mOptions(options), mPagesAtOnce(pagesAtOnceWithinBounds(options.pagesAtOnce))
{
    configure(mForum);
}

void ThreadDownload::configure(PageFetcher& fetcher) const
{
    if (mOptions.network)
        fetcher.useNetworkAccessManager(mOptions.network);
    if (mOptions.proxy)
        fetcher.setProxy(*mOptions.proxy);
    fetcher.setTimeout(mOptions.timeoutMs);
    fetcher.setDeadline(mOptions.deadlineMs);
}

ThreadDownload::~ThreadDownload()
{
    indexStoredPages();
}

void ThreadDownload::indexStoredPages()
{
    if (mPagesUnindexed == 0 || !mLibrary)
        return;
    mPagesUnindexed = 0;
    // Posts the index could not take stay waiting: the next search indexes
    // them before it looks, so none is missed.
    mLibrary->indexThreadPosts(mThreadId);
}

void ThreadDownload::useSource(Source source)
{
    if (mSource)
        mSource->disconnect(this);
    mSourceKind = source;
    switch (source) {
    case Source::Forum:
        mSource = &mForum;
        break;
    case Source::Files:
        mSource = mFiles;
        break;
    case Source::Archive:
        if (!mArchive) {
            if (!mGate) {
                mOwnGate = std::make_unique<ArchiveGate>();
                mGate = mOwnGate.get();
            }
            mArchive = std::make_unique<ArchiveFetcher>(*mGate);
            // The archive is reached as the forum is: the same proxy and limits.
            configure(mArchive->fetcher());
        }
        mSource = mArchive.get();
        break;
    }
    connect(mSource, &PageSource::pageLoaded, this, &ThreadDownload::onPageLoaded);
    connect(mSource, &PageSource::loadFailed, this, &ThreadDownload::onPageFailed);
    connect(mSource, &PageSource::pageMissing, this, &ThreadDownload::onPageMissing);
}

QString ThreadDownload::sourceName(Source source)
{
    switch (source) {
    case Source::Forum:
        return QCoreApplication::translate("ThreadDownload", "论坛");
    case Source::Archive:
        return QCoreApplication::translate("ThreadDownload", "网页存档");
    case Source::Files:
        return QCoreApplication::translate("ThreadDownload", "保存的网页");
    }
    return QString();
}

void ThreadDownload::onPageFailed(const QString& address, const QString& reason)
{
    // Nothing of a page that did not load is read. An old address the
    // forum no longer answers is read at the later site; a page it answered
    // with is no such case. A thread the archive keeps is read there once
    // the forum does not answer.
    if (mAwaitingFirstPage && !mSource->refusedLastPage()) {
        if (moveToLaterAddress(reason) || moveToArchive(reason))
            return;
        mArchiveMayHelp = mSourceKind == Source::Forum;
    }
    failOnPage(address, reason);
}

void ThreadDownload::onPageMissing(const QString& address, const QString& reason)
{
    if (!mRunning)
        return;
    if (mAwaitingFirstPage) {
        // Without its first page the thread has no title to be kept under.
        if (!moveToLaterAddress(reason))
            failOnPage(address, reason);
        return;
    }
    if (mPageAt < 0 || mPageAt >= mListedPages.size() || pageAddress(mPageAt) != address) {
        failOnPage(address, reason);
        return;
    }
    mMissing.append(mPageAt + 1);
    mMissingReason = reason;
    nextPage();
}

bool ThreadDownload::moveToArchive(const QString& why)
{
    if (mSourceKind != Source::Forum || !mArchiveFallback || mThreadId != 0)
        return false;
    mListedPages.clear();
    planFrom(0);
    mAwaitingFirstPage = true;
    mForum.stop();
    useSource(Source::Archive);
    const QPointer<ThreadDownload> alive(this);
    emit notice(
        QCoreApplication::translate("ThreadDownload", "论坛没有回应（%1），改从网页存档下载。")
            .arg(why));
    if (alive)
        emit sourceChanged(Source::Archive);
    if (alive && mRunning)
        fetch(mAddress);
    return true;
}

QString ThreadDownload::keptAddress(const QString& url) const
{
    // A thread read from the archive is kept under its capture, so that an
    // update asks the forum first and then the archive.
    if (mSourceKind != Source::Archive || !mArchive)
        return url;
    const QString timestamp = mArchive->timestampOf(url);
    return timestamp.isEmpty() ? url : ArchiveAddress::capture(timestamp, QString(), url);
}

void ThreadDownload::planFrom(int first, const QList<int>& earlier)
{
    mPlan.clear();
    for (int index : earlier) {
        if (index >= 0 && index < first)
            mPlan.append(index);
    }
    for (int index = std::max(first, 0); index < mListedPages.size(); ++index)
        mPlan.append(index);
    mPlanAt = 0;
    mPageAt = mPlan.isEmpty() ? std::max(first, 0) : mPlan.constFirst();
}

void ThreadDownload::nextPage()
{
    ++mPlanAt;
    mPageAt = mPlanAt < mPlan.size() ? mPlan.at(mPlanAt) : std::max(int(mListedPages.size()), mPageAt + 1);
    if (mPageAt < mListedPages.size())
        requestPage(pageAddress(mPageAt));
    else
        finish(DownloadResult::Status::Done);
}

int ThreadDownload::pagesAtOnceWithinBounds(int pages)
{
    return std::clamp(pages, kMinimumPagesAtOnce, kMaximumPagesAtOnce);
}

QString ThreadDownload::addressProblem(const QString& address)
{
    if (address.isEmpty())
        return askForAddressText();
    if (!ThreadAddress::isThreadAddress(address))
        return badAddressText();
    return QString();
}

QString ThreadDownload::openingText(const QString& address)
{
    return QCoreApplication::translate("ThreadDownload", "正在打开网页 %1...")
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
                    finish(DownloadResult::Status::Failed, badAddressText());
            },
            Qt::QueuedConnection);
        return;
    }
    // A capture's thread the library does not hold yet is read from the
    // archive at once; one it holds is updated from the forum first.
    Source source = Source::Forum;
    if (mFiles) {
        source = Source::Files;
    } else if (mFromArchive) {
        source = Source::Archive;
    } else if (mArchiveFallback) {
        const std::optional<ThreadKey> key = ThreadKey::ofAddress(mAddress);
        const auto known = key ? mLibrary->findThreadByKey(*key)
                               : StoreResult<std::optional<ThreadRecord>>{};
        if (!known.ok() || !known.value)
            source = Source::Archive;
    }
    useSource(source);
    fetch(mAddress);
}

void ThreadDownload::cancel()
{
    mRunning = false;
    if (mSource)
        mSource->stop();
    indexStoredPages();
}

QString ThreadDownload::pageAddress(int index) const
{
    return mLayout->pageAddress(mAddress, mListedPages.at(index));
}

void ThreadDownload::fetch(const QString& address)
{
    mLastRequested = address;
    emit progress(mPageAt, int(mListedPages.size()), address);
    if (mRunning) {
        mSource->readPagesWith(mLayout);
        mSource->fetch(address);
    }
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
    if (mSource)
        mSource->stop();
    indexStoredPages();
    QString text = message;
    // Pages the source does not hold leave the rest of the thread stored.
    if (status == DownloadResult::Status::Done && !mMissing.isEmpty()) {
        status = DownloadResult::Status::Incomplete;
        text = QCoreApplication::translate("ThreadDownload", "%1%2，帖子的其余各页已保存。")
                   .arg(missingPagesText(mMissing), mMissingReason);
    }
    DownloadResult result{status, mThreadId, mNewPosts, text, storeError};
    result.pagesStored = mPagesStored;
    result.archiveMayHelp = mArchiveMayHelp;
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
    pages = mMissing;
    for (int at = mPlanAt; at < mPlan.size(); ++at)
        pages.append(mPlan.at(at) + 1);
    std::sort(pages.begin(), pages.end());
    pages.erase(std::unique(pages.begin(), pages.end()), pages.end());
    return pages;
}

void ThreadDownload::failOnPage(const QString& address, const QString& reason)
{
    // The old address is what the reader asked for: its failure is told
    // first, then the later site's.
    QString message =
        mMovedToLaterAddress && mThreadId == 0
            ? QCoreApplication::translate(
                  "ThreadDownload",
                  "网页 %1 无法下载：%2；改从新版地址 %3 下载也不成：%4。下载已停止。")
                  .arg(mOldAddress, mOldAddressFailure, address, reason)
            : QCoreApplication::translate("ThreadDownload", "网页 %1 无法下载：%2。下载已停止。")
                  .arg(address, reason);
    if (const QList<int> missing = unstoredPages(); !missing.isEmpty())
        message += QCoreApplication::translate("ThreadDownload", "%1没有下载。")
                       .arg(missingPagesText(missing));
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
    planFrom(0);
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
           error.kind == StoreError::Kind::ReadOnly ? readOnlyText() : error.message, error);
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
    const std::shared_ptr<HtmlDocument> document = mSource->document();
    // The forum's pages are read as they come in, away from the event loop.
    std::optional<ThreadPage> read = mSource->takeReadPage(mLayout);
    const ThreadPage page = read ? std::move(*read) : mLayout->parse(*document, url);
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
        // The forum's notice in place of the thread: the archive may keep it.
        if (moveToLaterAddress(notAThreadText()) || moveToArchive(notAThreadText()))
            return;
        mArchiveMayHelp = mSourceKind == Source::Forum;
        finish(DownloadResult::Status::Failed,
               mMovedToLaterAddress ? notAThreadEither(url, mOldAddress, mOldAddressFailure) : notAThread(url));
        return;
    }
    mAwaitingFirstPage = false;
    mListedPages = page.pageIds;
    planFrom(0);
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
        // A thread read from the archive for the first time is updated
        // from there later when the forum does not answer.
        if (mSourceKind == Source::Archive && !ArchiveAddress::parse(thread->address) &&
            !mLibrary->isReadOnly()) {
            if (const StoreError error = mLibrary->keepAddress(thread->id, keptAddress(url))) {
                failOnStore(error);
                return;
            }
        }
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
        int index = 0;
        if (!last.value.isEmpty()) {
            while (index < mListedPages.size() &&
                   Schema::fitField(mListedPages.at(index), Schema::kPageIdSize) != last.value)
                ++index;
            // Pages that number their posts are read again from the first
            // when the last stored page is not among them (it came from
            // another layout): each post finds its floor again.
            if (index == mListedPages.size() && numbersItsPosts(page))
                index = 0;
        }
        // Pages an earlier run left out (not captured, not saved, or the
        // forum's pages the archive lacked) are asked for again first.
        const StoreResult<QSet<QString>> stored = mLibrary->storedPageIds(thread->id);
        if (!stored.ok()) {
            failOnStore(stored.error);
            return;
        }
        // Only pages that number their posts are sure to hold some: a page
        // of the old layout may have none of its own.
        QList<int> earlier;
        if (!last.value.isEmpty() && index < mListedPages.size() && numbersItsPosts(page)) {
            for (int before = 0; before < index && before < mListedPages.size(); ++before) {
                if (!stored.value.contains(Schema::fitField(mListedPages.at(before), Schema::kPageIdSize)))
                    earlier.append(before);
            }
        }
        planFrom(index, earlier);
        return;
    }

    if (page.starter.isEmpty() && !page.starterLine.isEmpty()) {
        finish(DownloadResult::Status::Failed, unreadableStarter(url, page.starterLine));
        return;
    }
    const StoreResult<ThreadRecord> added =
        mLibrary->addThread(page.title, page.starter, keptAddress(url), page.key);
    if (!added.ok()) {
        failOnStore(added.error);
        return;
    }
    mThreadId = added.value.id;
    // A longer title is kept by its start, under which later updates find
    // the thread again.
    if (Library::titleWasCut(page.title)) {
        emit warning(QCoreApplication::translate(
                         "ThreadDownload", "帖子标题长于 %1 个字符，已截短为前 %1 个字符保存：%2")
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
        failOnPage(url, notAThreadText());
        return;
    }
    if (listed) {
        fetchAhead();
        storePage(page, document);
        if (!alive || !mRunning)
            return;
    }
    nextPage();
}

void ThreadDownload::fetchAhead()
{
    // The next pages are fetched while this one is stored; each is reported,
    // read and stored only when its turn comes, so a page that fails stops
    // the run before any later page is stored, however early that arrived.
    const int last = std::min(mPlanAt + mPagesAtOnce, int(mPlan.size()) - 1);
    mSource->readPagesWith(mLayout);
    for (int at = mPlanAt + 1; at <= last; ++at)
        mSource->prefetch(pageAddress(mPlan.at(at)));
}

void ThreadDownload::storePage(const ThreadPage& page, const HtmlDocument& document)
{
    QList<PagePost> posts;
    posts.reserve(page.posts.size());
    for (const ThreadPost& post : page.posts)
        posts.append(PagePost{post.header, post.bodyHtml, post.floor, post.visibleText});
    const StoreResult<int> stored =
        mLibrary->replacePagePosts(mThreadId, mListedPages.at(mPageAt), posts);
    if (!stored.ok()) {
        failOnStore(stored.error);
        return;
    }
    mNewPosts += stored.value;
    ++mPagesStored;
    if (++mPagesUnindexed >= kPagesPerIndexing)
        indexStoredPages();
    // The page's last parts are looked for only when someone listens.
    if (isSignalConnected(QMetaMethod::fromSignal(&ThreadDownload::pageStored)))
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
        runs.append(end == i
                        ? QCoreApplication::translate("ThreadDownload", "第%1页").arg(pages.at(i))
                        : QCoreApplication::translate("ThreadDownload", "第%1页至第%2页")
                              .arg(pages.at(i))
                              .arg(pages.at(end)));
        i = end + 1;
    }
    return runs.join(QCoreApplication::translate("ThreadDownload", "、"));
}
