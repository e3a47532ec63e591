#pragma once

#include "net/ArchiveGate.h"
#include "net/PageFetcher.h"
#include "forum/ThreadPage.h"
#include "store/StoreError.h"

#include <QCoreApplication>
#include <QMetaType>
#include <QNetworkProxy>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class ArchiveFetcher;
class Library;
class PageLayout;
class QNetworkAccessManager;

// How a download ended.
struct DownloadResult
{
    enum class Status {
        Done,          // every page up to the last was stored
        Failed,        // stopped by a failure that message names
        Stopped,       // ended early where the window has always stayed silent:
                       // a thread without a starter, a page of another thread;
                       // message says why, for reports of every thread
        LibraryClosed, // the library went away while a page was on its way
        Incomplete,    // every page that could be had was stored; the source
                       // holds none of missingPages (never captured, not saved)
    };

    Status status = Status::Failed;
    qint32 threadId = 0;
    int newPosts = 0;
    // Why the run failed or stopped; empty when it was done or the library
    // went away.
    QString message;
    // What the library refused, when that ended the run.
    StoreError storeError;
    // Pages whose posts were stored in this run.
    int pagesStored = 0;
    // The pages of the thread (numbered from 1) a run that failed, stopped
    // on its way or was incomplete did not store; empty when it was done.
    QList<int> missingPages;
    // The forum did not answer the thread's address: the Web Archive may
    // hold the thread.
    bool archiveMayHelp = false;
};

Q_DECLARE_METATYPE(DownloadResult)

// The pages named as a reader counts them: "第3页", "第3页至第9页", "第2页、第5页".
QString missingPagesText(const QList<int>& pages);

// One download of a thread: from the page at the address to the last of the
// thread's pages, storing every page's posts in the library in page order. A
// thread already in the library (found by its board and id, whatever form
// its address took; by its title when its address names neither) is updated
// from the page its last stored post came from. An address of the old
// layout that the forum no longer answers is read at the later site's
// address of the same thread. The job shows nothing and asks nothing: it
// reports what happens through its signals, and ends with finished().
class ThreadDownload : public QObject
{
    Q_OBJECT
public:
    static QString readOnlyText()
    {
        return QCoreApplication::translate("ThreadDownload",
                                           "帖子库为只读，请重新打开帖子库试试！");
    }
    static QString askForAddressText()
    {
        return QCoreApplication::translate("ThreadDownload", "请选择或者输入网址后点击！");
    }
    static QString badAddressText()
    {
        return QCoreApplication::translate("ThreadDownload", "网址错误，请重新输入！");
    }
    static QString notAThreadText()
    {
        return QCoreApplication::translate("ThreadDownload", "这不是帖子页面");
    }

    // Pages on their way at once while a thread is read, and their bounds.
    static constexpr int kDefaultPagesAtOnce = 4;
    static constexpr int kMinimumPagesAtOnce = 1;
    static constexpr int kMaximumPagesAtOnce = 8;
    // The count brought within the bounds.
    static int pagesAtOnceWithinBounds(int pages);

    struct Options
    {
        // Time without data, and time for a whole page, after which a page
        // load fails.
        int timeoutMs = PageFetcher::kDefaultTimeoutMs;
        int deadlineMs = PageFetcher::kDefaultDeadlineMs;
        // Overrides the proxy of the environment.
        std::optional<QNetworkProxy> proxy;
        // Replaces the network access (not owned); null for the fetcher's own.
        QNetworkAccessManager* network = nullptr;
        // How many of the next pages are fetched while a page is read and
        // stored; 1 fetches only the next one. Pages are stored in page order
        // whatever order they arrive in. Brought within the bounds above.
        int pagesAtOnce = kDefaultPagesAtOnce;
        // Reads the thread from the Web Archive, whatever form its address
        // took; a capture address is read from it anyway when the library
        // does not hold its thread yet.
        bool fromArchive = false;
        // The way to the archive, shared with the pictures' (not owned);
        // null for one of the download's own.
        ArchiveGate* archive = nullptr;
        // Reads the pages from this source instead (not owned): pages saved
        // to disk.
        PageSource* pages = nullptr;
    };

    // Where the pages of a run come from.
    enum class Source { Forum, Archive, Files };

    ThreadDownload(const QString& address, Library& library, const Options& options,
                   QObject* parent = nullptr);
    ~ThreadDownload() override;

    // Asks for the page at the address; everything else follows from the
    // event loop.
    void start();
    // Drops the page on its way; nothing more is reported.
    void cancel();
    // Takes the run back to the first listed page when the next page
    // arrives; the pages from there are read and stored again.
    void rewind()
    {
        mMissing.clear();
        planFrom(0);
    }

    bool isRunning() const { return mRunning; }
    // The index in the thread's page list of the page being read.
    int pageIndex() const { return mPageAt; }
    const QString& address() const { return mAddress; }
    Source source() const { return mSourceKind; }
    // The words for a source, as the status bar names it.
    static QString sourceName(Source source);

    // Why an address is refused before anything is fetched; empty when it
    // may be tried.
    static QString addressProblem(const QString& address);
    // The status text of a page being opened.
    static QString openingText(const QString& address);

signals:
    // A page is being fetched: its index in the thread's page list of
    // pageCount pages (0 while the list is not known yet).
    void progress(int pageIndex, int pageCount, const QString& address);
    // The thread was found in the library or stored as a new thread.
    void threadKnown(qint32 threadId, const QString& title, const QString& starter, bool isNew);
    // A page's posts were stored; the texts of the page's last table and
    // last block, as the page ends.
    void pageStored(int pageIndex, const QString& lastTableText, const QString& lastBlockHtml);
    // Something was done differently from the page (a title kept cut); the
    // run goes on.
    void warning(const QString& text);
    // Something the reader may want to know of where the thread is read
    // from (its old address no longer answers); the run goes on.
    void notice(const QString& text);
    // The pages now come from another source (the archive, once the forum
    // did not answer).
    void sourceChanged(Source source);
    void finished(const DownloadResult& result);

private:
    // Gives a fetcher the run's network access, proxy and time limits.
    void configure(PageFetcher& fetcher) const;
    void useSource(Source source);
    void onPageLoaded(const QString& url);
    void onPageFailed(const QString& address, const QString& reason);
    void onPageMissing(const QString& address, const QString& reason);
    // Reads the listed pages from first to the last, after the earlier ones
    // given (pages missing from an earlier run).
    void planFrom(int first, const QList<int>& earlier = {});
    void nextPage();
    // Takes the run to the archive once the forum did not answer; false
    // when the run may not go there.
    bool moveToArchive(const QString& why);
    // The address the library keeps for the thread when its first page
    // came at url.
    QString keptAddress(const QString& url) const;
    void readFirstPage(const ThreadPage& page, const QString& url);
    bool findOrAddThread(const ThreadPage& page, const QString& url);
    void readPage(const ThreadPage& page, const HtmlDocument& document, const QString& url);
    void fetchAhead();
    void storePage(const ThreadPage& page, const HtmlDocument& document);
    // Brings the posts of the pages stored since into the search index.
    void indexStoredPages();
    void requestPage(const QString& address);
    void fetch(const QString& address);
    QString pageAddress(int index) const;
    void finish(DownloadResult::Status status, const QString& message = QString(),
                const StoreError& storeError = {});
    void failOnPage(const QString& address, const QString& reason);
    void failOnStore(const StoreError& error);
    // Takes the run to the later site's address of the thread the typed old
    // address names, once; false when there is none to take.
    bool moveToLaterAddress(const QString& why);
    void adoptArrivalAddress(const QString& url);
    // The pages of the thread (from 1) not stored yet in this run.
    QList<int> unstoredPages() const;

    QString mAddress;
    const PageLayout* mLayout; // null when no layout reads pages at the address
    bool mMovedToLaterAddress = false;
    // The address typed, and why it failed, once the run moved away from it.
    QString mOldAddress;
    QString mOldAddressFailure;
    QPointer<Library> mLibrary;
    PageFetcher mForum;
    std::unique_ptr<ArchiveGate> mOwnGate;
    ArchiveGate* mGate = nullptr;
    std::unique_ptr<ArchiveFetcher> mArchive;
    PageSource* mFiles = nullptr;
    PageSource* mSource = nullptr;
    Source mSourceKind = Source::Forum;
    // The typed address was a capture's: the archive is the thread's source
    // once the forum does not answer.
    bool mArchiveFallback = false;
    bool mFromArchive = false;
    Options mOptions;
    // The forum did not answer the first page, and the archive was not tried.
    bool mArchiveMayHelp = false;
    int mPagesAtOnce = kDefaultPagesAtOnce;
    // The ids of the thread's pages as its first page lists them.
    QStringList mListedPages;
    int mPageAt = 0;
    // The indexes of the pages to read in this run, in order, and the place
    // in it of the page being read.
    QList<int> mPlan;
    int mPlanAt = 0;
    // The pages (from 1) the source does not hold, and what it said of them.
    QList<int> mMissing;
    QString mMissingReason;
    bool mAwaitingFirstPage = false;
    bool mRunning = false;
    qint32 mThreadId = 0;
    int mNewPosts = 0;
    int mPagesStored = 0;
    // Pages stored whose posts still wait for the search index: they are
    // indexed a few pages at a time, which costs a fraction of indexing each
    // page's on its own, and whatever still waits when the run ends.
    static constexpr int kPagesPerIndexing = 10;
    int mPagesUnindexed = 0;
    QString mLastRequested; // the address last handed to the fetcher
    QString mCompletedUrl;  // the address of the page being read
};
