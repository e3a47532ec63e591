#pragma once

#include "download/HtmlDocument.h"

#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <memory>

class QNetworkProxy;
class QNetworkReply;

// The hidden page loader of the download: fetches one page at a time over
// HTTP and hands over its parsed document. Navigate returns at once; the
// outcome arrives later on the event loop, either DocumentComplete with the
// address the page was finally loaded from (after redirects) or LoadFailed
// with the reason. A new Navigate drops the load in progress, whose outcome
// is then never reported.
class PageLoader : public QObject
{
    Q_OBJECT
public:
    static constexpr int kDefaultTimeoutMs = 30000;
    static constexpr int kDefaultDeadlineMs = 120000;
    static constexpr qint64 kMaximumPageBytes = 32 * 1024 * 1024;

    explicit PageLoader(QObject* parent = nullptr);
    ~PageLoader() override;

    // Starts loading the address. An address without a scheme is completed
    // as a web address ("www.x.cn/a" → "http://www.x.cn/a").
    void Navigate(const QString& address);
    // Starts fetching a page that the caller is about to ask for, so that
    // the fetch overlaps the caller's own work. Nothing is reported for it
    // until Navigate asks for the same address; a Navigate to another
    // address, or Stop, drops it.
    void Prefetch(const QString& address);
    // Drops the load in progress and any page fetched ahead.
    void Stop();
    bool Busy() const { return !mReply.isNull(); }

    // The last completed page; null before the first one.
    std::shared_ptr<HtmlDocument> Document() const { return mDocument; }
    // The address the last completed page was loaded from.
    const QString& LocationURL() const { return mLocation; }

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
    // the loader does not take ownership.
    void useNetworkAccessManager(QNetworkAccessManager* manager);

    // A desktop browser's identification; some servers refuse unknown agents.
    static QString userAgent();

signals:
    void DocumentComplete(const QString& url);
    void LoadFailed(const QString& address, const QString& reason);
    void ProgressChange(qint64 progress, qint64 progressMax);
    void StatusTextChange(const QString& text);

private:
    QNetworkReply* startRequest(const QUrl& url);
    void dropReply(QPointer<QNetworkReply>& reply);
    void watch(QNetworkReply* reply);
    void onFinished(QNetworkReply* reply);
    void onProgress(qint64 received, qint64 total);
    void onTimeout();
    void onDeadline();
    void startTimers();
    void fail(const QString& address, const QString& reason);
    QString failureReason(QNetworkReply* reply) const;

    QNetworkAccessManager mOwnManager;
    QNetworkAccessManager* mManager = &mOwnManager;
    QPointer<QNetworkReply> mReply;
    QString mRequested;
    QPointer<QNetworkReply> mPrefetch;
    QString mPrefetchAddress;
    QTimer mTimer;
    QTimer mDeadline;
    bool mTimedOut = false;
    bool mDeadlinePassed = false;
    bool mTooLarge = false;
    int mTimeoutMs = kDefaultTimeoutMs;
    int mDeadlineMs = kDefaultDeadlineMs;
    std::shared_ptr<HtmlDocument> mDocument;
    QString mLocation;
};
