#pragma once

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

// Network access where no name can be looked up: every request fails the way
// a failed DNS look-up does, without any traffic.
class FailedReply : public QNetworkReply
{
public:
    FailedReply(const QNetworkRequest& request, QObject* parent) : QNetworkReply(parent)
    {
        setRequest(request);
        setUrl(request.url());
        setOpenMode(QIODevice::ReadOnly);
        QTimer::singleShot(0, this, [this] {
            setError(HostNotFoundError, QStringLiteral("Host %1 not found").arg(url().host()));
            setFinished(true);
            emit errorOccurred(HostNotFoundError);
            emit finished();
        });
    }
    void abort() override {}
    qint64 readData(char*, qint64) override { return -1; }
};

class NoNameServiceManager : public QNetworkAccessManager
{
protected:
    QNetworkReply* createRequest(Operation, const QNetworkRequest& request, QIODevice*) override
    {
        return new FailedReply(request, this);
    }
};

