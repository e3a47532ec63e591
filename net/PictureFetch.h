#pragma once

#include "net/AddressGuard.h"
#include "net/PictureBudget.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

// What one fetch of a picture gave.
struct PictureFetchResult
{
    QString address;
    QString type; // image/png …, empty unless the bytes are a picture
    QByteArray bytes;
    QString failure; // empty when the bytes are the picture
    // The address leads to this machine or the reader's own network: it is
    // never asked for, now or later.
    bool refused = false;
    // The server ran out of time: it did not answer, or sent too slowly.
    bool timedOut = false;
    // Then the host that was asked when the time ran out (a redirect may
    // have led away from the address's own).
    QString silentHost;
    // The HTTP status of the last answer (0 when none came) and its
    // Retry-After.
    int status = 0;
    QByteArray retryAfter;
    // The SHA-256 of the bytes, when the fetch was asked to tell it
    // (PictureFetchPool::Request::withDigest); empty otherwise.
    QByteArray digest;
};

// Fetches one picture a stranger's page names: only from the web
// (AddressGuard, on the address and on every redirect), only what is a
// picture by its type and by its bytes, at most kMaximumBytes and a size
// that can be shown (PictureType::sizeProblem), within the time limits
// given. It ends with finished, once, on the event loop; abort ends it
// without a word.
class PictureFetch : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 kMaximumBytes = 20 * 1024 * 1024;
    static constexpr int kMaximumRedirects = 10;

    struct Limits
    {
        int timeoutMs = 30000;  // without any data
        int deadlineMs = 120000; // for the whole picture, redirects included
    };

    // pageAddress: the page that shows the picture (its host is trusted).
    PictureFetch(QNetworkAccessManager& manager, HostLookup& lookup, const QString& address,
                 const QUrl& pageAddress, const Limits& limits, QObject* parent = nullptr);
    ~PictureFetch() override;

    // The bytes this fetch holds count against the budget (not owned; it
    // must outlive the fetch); set before start. Time spent waiting for it
    // does not count against the time limits.
    void setBudget(PictureBudget* budget) { mBudget = budget; }
    // The page named as the one that shows the picture, on the first request
    // and on every redirect, as a browser does (a picture host may answer a
    // stand-in picture without it); set before start. None by default.
    void setReferer(const QUrl& page) { mReferer = page; }
    // Asks for the picture at another address (its capture in the web
    // archive) and reports it under its own; set before start.
    void setSource(const QUrl& source) { mSource = source; }
    void start();
    void abort();
    const QString& address() const { return mResult.address; }

signals:
    void finished(const PictureFetchResult& result);

private:
    void ask(const QUrl& address);
    void send(const AddressGuard::Target& target);
    void onMetaData();
    void onReadyRead();
    void onFinished();
    void onBudgetFreed();
    // Reads what the reply holds, as far as the budget lets it; false while
    // some is left for later.
    bool readAllowed();
    void complete();
    void follow(const QUrl& target);
    void refuse(const QString& reason);
    void timeOut(const QString& reason);
    void pauseClocks();
    void resumeClocks();
    void finish(const QString& failure, bool refused = false);
    void dropPieces();
    // Stops the timers, drops the reply and what it brought, gives back the
    // budget: the fetch is over.
    void end();
    void dropReply();
    QString failureOfReply() const;

    QNetworkAccessManager& mManager;
    AddressGuard mGuard;
    Limits mLimits;
    QPointer<PictureBudget> mBudget; // it may go before a fetch its owner let go
    QUrl mCurrent; // the address asked for now, as the page or a redirect named it
    QUrl mReferer;
    QUrl mSource;
    int mRedirects = 0;
    QPointer<QNetworkReply> mReply;
    bool mReplyFinished = false;
    bool mWaiting = false; // for the budget, with bytes left in the reply
    QString mRefusal; // why the reply on its way was stopped
    QTimer mDeadline;
    QTimer mSilence;
    int mDeadlineLeftMs = 0;
    bool mDone = false;
    QList<QByteArray> mPieces; // read so far
    qint64 mRead = 0;
    PictureFetchResult mResult;
};
