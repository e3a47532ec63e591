#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

// The one way to the Web Archive, shared by every request the program puts
// to it (pages, listings, pictures): one request at a time, a pause between
// two, and a 429 ("too many requests") waited out as its Retry-After says,
// each further one in a row waited out twice as long. The archive blocks
// clients that ignore it.
class ArchiveGate : public QObject
{
    Q_OBJECT
public:
    static QString gaveUpText()
    {
        return QCoreApplication::translate(
            "ArchiveGate", "网页存档一再要求放慢速度，已停止向它要网页，请过一会儿再试");
    }

    struct Pace
    {
        // Time from the start of one request to the start of the next.
        int intervalMs = 1000;
        // The same between two listings, which the archive allows about 25
        // times a minute.
        int listingIntervalMs = 2500;
        // The wait after a 429 that gives no Retry-After, doubled for each
        // further one in a row.
        int firstWaitMs = 5000;
        // A wait longer than this ends the asking instead.
        int longestWaitMs = 10 * 60 * 1000;
        // 429s in a row after which the archive is asked nothing more.
        int mostRefusals = 6;
    };

    explicit ArchiveGate(QObject* parent = nullptr);
    ArchiveGate(const Pace& pace, QObject* parent = nullptr);

    using Ticket = quint64;
    enum class Kind { Capture, Listing };
    // Queues a request: go runs, on the event loop, when the archive may be
    // asked. Every request let through is ended with leave or withdraw.
    // refused runs instead, on the event loop, when the gate has given up
    // asking the archive (now or while the request waits).
    Ticket enter(std::function<void()> go, Kind kind = Kind::Capture,
                 std::function<void()> refused = nullptr);
    // Drops a request waiting or on its way.
    void withdraw(Ticket ticket);
    // The request let through ended with the archive's answer (its HTTP
    // status, 0 for none, and its Retry-After). True when it is to be asked
    // again (it was a 429 waited out); it then enters again by itself and
    // its go runs again.
    bool leave(Ticket ticket, int status, const QByteArray& retryAfter);
    // Whether the archive asked to slow down so often that nothing more is
    // asked of it, until the longest wait has passed.
    bool gaveUp() const;

    // The seconds a Retry-After value asks for (a number of seconds or an
    // HTTP date); -1 when it says nothing readable.
    static qint64 retryAfterMs(const QByteArray& value, const QDateTime& now);

private:
    struct Waiting
    {
        Ticket ticket;
        std::function<void()> go;
        Kind kind = Kind::Capture;
        std::function<void()> refused;
    };
    void giveUp();
    void refuse(std::function<void()> refused);
    // How long the first waiting request has still to wait; 0 when it may go.
    qint64 dueIn() const;
    void schedule();
    void letNextThrough();

    Pace mPace;
    QList<Waiting> mWaiting;
    Ticket mNext = 1;
    Ticket mInFlight = 0;
    std::function<void()> mInFlightGo;
    Kind mInFlightKind = Kind::Capture;
    std::function<void()> mInFlightRefused;
    QElapsedTimer mSinceStart;
    QElapsedTimer mSinceListing;
    qint64 mPauseUntil = 0; // on mClock, after a 429
    QElapsedTimer mClock;
    int mRefusals = 0;
    bool mGaveUp = false;
    qint64 mGaveUpAt = 0; // on mClock
    QTimer mTimer;
};
