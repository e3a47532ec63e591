#pragma once

#include "net/AddressGuard.h"

#include <QByteArray>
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
};

// Fetches one picture a stranger's page names: only from the web
// (AddressGuard, on the address and on every redirect), only what is a
// picture by its type and by its bytes, at most kMaximumBytes, within the
// time limits given. It ends with finished, once, on the event loop; abort
// ends it without a word.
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
    void follow(const QUrl& target);
    void refuse(const QString& reason);
    void finish(const QString& failure, bool refused = false);
    void dropReply();
    QString failureOfReply() const;

    QNetworkAccessManager& mManager;
    AddressGuard mGuard;
    Limits mLimits;
    QUrl mCurrent; // the address asked for now, as the page or a redirect named it
    int mRedirects = 0;
    QPointer<QNetworkReply> mReply;
    QString mRefusal; // why the reply on its way was stopped
    QTimer mDeadline;
    bool mDone = false;
    PictureFetchResult mResult;
};
