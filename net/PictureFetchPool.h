#pragma once

#include "net/PictureFetch.h"

#include <QNetworkProxy>
#include <QObject>
#include <QSet>
#include <QString>
#include <QThread>
#include <QUrl>

#include <optional>

class PictureBudget;

// Fetches pictures (each a PictureFetch) on a thread of its own, several at
// once within limits per host and in all: the thread that reads and stores
// the pages may be busy for a while with each, and a picture that had to wait
// for it between every step of its fetch, or for the next to begin, would
// take many times its time on the network. Only the fetching runs there;
// what a fetch gave comes back with finished, on this object's thread. A host
// that ran out of time is asked for nothing more (its fetches wait) until
// resumeHosts: the caller decides what becomes of them.
class PictureFetchPool : public QObject
{
    Q_OBJECT
public:
    using Ticket = quint64;

    // One picture to fetch: as PictureFetch takes it.
    struct Request
    {
        QString address;
        QUrl pageAddress; // the page that shows it (its host is trusted)
        QUrl referer;     // named on every request, when set
        QUrl source;      // asked for in place of the address, when set
        // The host whose connections it takes; the address's own if empty.
        QString host;
        // Tells the digest of the bytes with them, worked out on the pool's
        // thread: it takes a while for large pictures.
        bool withDigest = false;
        // Whether its host running out of time stops the host's other
        // fetches (not for the archive, which says nothing of the host).
        bool stopsHostWhenSilent = true;
    };

    // How many fetches run at once.
    struct Connections
    {
        int perHost = 4;
        int total = 8;
    };

    // Fetches through the proxy given, else the environment's, within the
    // time limits given; within budget when one is given (not owned; it
    // must outlive the pool; it is used from the pool's thread too).
    PictureFetchPool(const std::optional<QNetworkProxy>& proxy, const PictureFetch::Limits& limits,
                     PictureBudget* budget, const Connections& connections,
                     QObject* parent = nullptr);
    // Drops every fetch and ends the thread.
    ~PictureFetchPool() override;

    // Starts the fetch once its host has a connection free; finished tells
    // its outcome under the ticket, once, unless it is aborted first.
    Ticket fetch(const Request& request);
    // Drops a fetch; its outcome, when already on its way, is not told.
    void abort(Ticket ticket);
    // Drops every fetch.
    void abortAll();
    // Hosts that ran out of time are asked again.
    void resumeHosts();

signals:
    void finished(PictureFetchPool::Ticket ticket, const PictureFetchResult& result);

private:
    class Worker;

    // On this object's thread: the outcome of a fetch not aborted is told.
    void tell(Ticket ticket, const PictureFetchResult& result);

    QThread mThread;
    Worker* mWorker;
    Ticket mNext = 0;
    // Tickets started and not yet told or aborted: an outcome that crossed
    // an abort on its way is not told.
    QSet<Ticket> mOpen;
};
