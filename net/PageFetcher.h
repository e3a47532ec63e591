#pragma once

#include "html/HtmlDocument.h"
#include "net/HostLookup.h"
#include "net/PageSource.h"

#include <QFuture>
#include <QFutureWatcher>
#include <QList>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <memory>

class QNetworkProxy;

// A page's bytes decoded and parsed, and read as a thread's page when a
// layout was given: a value handed from the worker that made it to the
// fetcher's thread, and then owned there alone.
struct PageReading
{
    HtmlParse parse;
    const PageLayout* layout = nullptr;
    std::optional<ThreadPage> page;
};
class QNetworkReply;

// Fetches forum pages one at a time over HTTP and hands over each parsed
// document. fetch returns at once; the outcome arrives later on the event
// loop, either pageLoaded with the address the page was finally loaded from
// (after redirects) or loadFailed with the reason. A new fetch drops the one
// in progress, whose outcome is then never reported.
class PageFetcher : public PageSource
{
    Q_OBJECT
public:
    static constexpr int kDefaultTimeoutMs = 30000;
    static constexpr int kDefaultDeadlineMs = 120000;
    static constexpr qint64 kMaximumPageBytes = 32 * 1024 * 1024;

    explicit PageFetcher(QObject* parent = nullptr);
    ~PageFetcher() override;

    // Starts loading the address. An address without a scheme is completed
    // as a web address ("www.x.cn/a" → "http://www.x.cn/a").
    void fetch(const QString& address) override;
    // Starts loading the address for its bytes, whatever they are (a
    // listing, not a page): pageLoaded gives them through data().
    void fetchData(const QString& address);
    const QByteArray& data() const { return mData; }
    // Starts fetching a page that the caller is about to ask for, so that
    // the fetch overlaps the caller's own work; several pages may be fetched
    // ahead at once, each on a connection of its own. Nothing is reported
    // for one until fetch asks for the same address, which takes it over
    // and keeps the others; a fetch of an address not fetched ahead, or
    // stop, drops them all. Its time limits run from the moment it is asked
    // for, as for any page.
    void prefetch(const QString& address) override;
    // Drops the fetch in progress and every page fetched ahead.
    void stop() override;
    // How many pages are being fetched ahead or wait to be asked for.
    int pagesAhead() const;
    bool isBusy() const { return !mReply.isNull(); }

    // The last loaded page; null before the first one.
    std::shared_ptr<HtmlDocument> document() const override { return mDocument; }
    void readPagesWith(const PageLayout* layout) override { mReader = layout; }
    std::optional<ThreadPage> takeReadPage(const PageLayout* layout) override;
    // The address the last loaded page was loaded from.
    const QString& location() const { return mLocation; }

    // Time without any data from the server after which a load fails.
    void setTimeout(int milliseconds) { mTimeoutMs = milliseconds; }
    int timeout() const { return mTimeoutMs; }
    // Time after which a load fails however the data trickles in: a server
    // that sends a byte now and then never lets the timeout above pass.
    void setDeadline(int milliseconds) { mDeadlineMs = milliseconds; }
    int deadline() const { return mDeadlineMs; }
    // Overrides the proxy settings of the environment (http_proxy, no_proxy),
    // which are followed otherwise.
    void setProxy(const QNetworkProxy& proxy);

    // Replaces the network access (tests use a manager that fails on cue);
    // the fetcher does not take ownership.
    void useNetworkAccessManager(QNetworkAccessManager* manager);

    // Whether the last page that failed was answered, and refused here for
    // what it holds (markup built to take too long to read), rather than
    // not answered.
    bool refusedLastPage() const override { return mRefusedPage; }
    // The HTTP status of the last answer (0 when none came), and the
    // Retry-After it carried.
    int lastStatus() const { return mLastStatus; }
    const QByteArray& lastRetryAfter() const { return mLastRetryAfter; }

signals:
    // Bytes of the page received so far, and its size (0 while unknown).
    void progress(qint64 received, qint64 total);

private:
    QNetworkReply* startRequest(const QUrl& url);
    // Lets a redirect of the page at page go on, or stops it.
    void checkRedirect(QNetworkReply* reply, const QUrl& page, const QUrl& target);
    void dropReply(QPointer<QNetworkReply>& reply);
    void watch(QNetworkReply* reply);
    void onFinished(QNetworkReply* reply);
    void onProgress(qint64 received, qint64 total);
    void onTimeout();
    void onDeadline();
    void startTimers();
    void fail(const QString& address, const QString& reason);
    QString failureReason(QNetworkReply* reply) const;
    // A page fetched ahead that came in whole is read at once, away from the
    // event loop, so that its reading overlaps the caller's work.
    void onAheadFinished(QNetworkReply* reply);
    // Reports the page once its reading ends, unless a later fetch or stop
    // dropped it meanwhile.
    void report(QFuture<PageReading> parsing, const QString& address, const QString& location);
    void onParsed();

    QNetworkAccessManager mOwnManager;
    QNetworkAccessManager* mManager = &mOwnManager;
    HostLookup mLookup;
    QPointer<QNetworkReply> mReply;
    QString mRequested;
    struct Ahead
    {
        QString address;
        QPointer<QNetworkReply> reply;
        QFuture<PageReading> parsing; // its reading, once it came in
    };
    void dropAhead();
    QList<Ahead> mAhead;
    QTimer mTimer;
    QTimer mDeadline;
    bool mTimedOut = false;
    bool mDeadlinePassed = false;
    bool mTooLarge = false;
    int mTimeoutMs = kDefaultTimeoutMs;
    int mDeadlineMs = kDefaultDeadlineMs;
    // The reading of the page asked for, when it came in; the number of the
    // fetch it belongs to, so that a reading a later fetch or stop dropped
    // is never reported (the worker holds nothing of the fetcher, which may
    // be gone when it ends).
    QFuture<PageReading> mParsing;
    quint64 mFetchNumber = 0;
    // Watches the reading being reported (a watcher, which lets go of its
    // future safely when the fetcher goes), and what it is reported as.
    QFutureWatcher<PageReading> mWatcher;
    quint64 mReportNumber = 0;
    QString mReportAddress;
    QString mReportLocation;
    const PageLayout* mReader = nullptr;
    std::shared_ptr<HtmlDocument> mDocument;
    const PageLayout* mReadBy = nullptr;
    std::optional<ThreadPage> mReadPage;
    QString mLocation;
    bool mRefusedPage = false;
    bool mWantsData = false;
    QByteArray mData;
    int mLastStatus = 0;
    QByteArray mLastRetryAfter;
};
