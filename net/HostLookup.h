#pragma once

#include <QDeadlineTimer>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

// Looks host names up for the address checks, once per name for a while:
// the pictures of a thread mostly come from one or two hosts, and where no
// name server answers (a network reached only through a proxy) every look-up
// of a name may wait for the resolver's time-out. Look-ups of a name already
// on its way wait for that one.
class HostLookup : public QObject
{
    Q_OBJECT
public:
    // How long an answer is used again.
    static constexpr int kKeepMs = 5 * 60 * 1000;

    struct Answer
    {
        QList<QHostAddress> addresses; // empty when the name could not be looked up
        QString error;
    };
    using Done = std::function<void(const Answer&)>;

    explicit HostLookup(QObject* parent = nullptr) : QObject(parent) {}

    // Calls done on the event loop, never from within lookUp, unless the
    // context is gone by then.
    void lookUp(const QString& host, QObject* context, Done done);

private:
    struct Waiting
    {
        QPointer<QObject> context;
        Done done;
    };
    struct Kept
    {
        Answer answer;
        QDeadlineTimer until;
    };

    void answer(const QString& host, const Answer& answer);

    QHash<QString, Kept> mKept;
    QHash<QString, QList<Waiting>> mWaiting;
};
