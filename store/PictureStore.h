#pragma once

#include "store/StoreError.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class Database;
class Library;

// A picture the library holds: its type (image/png …) and its bytes.
struct StoredPicture
{
    QString type;
    QByteArray bytes;
};

// How much of the library pictures take.
struct PictureTotals
{
    qint64 stored = 0;      // pictures held
    qint64 storedBytes = 0; // their bytes
    qint64 failed = 0;      // pictures whose last fetch failed
    qint64 waiting = 0;     // pictures known to a post but never fetched yet
};

// What one fetch of a picture gave: its type and bytes, or why it failed.
struct PictureOutcome
{
    QString address;
    QString type;
    QByteArray bytes;
    QString failure; // empty when the bytes are the picture
    // The address is never to be fetched (it leads to this machine or the
    // reader's own network): it is not tried again.
    bool refused = false;
    // The bytes the host gave were its stand-in for pictures it will not
    // give out: whatever the library holds for the address goes with the
    // failure, and the picture is asked for again later.
    bool standIn = false;
};

// A stored post's body, for finding the pictures it shows.
struct PostBodyRow
{
    qint64 postId = 0;
    QString bodyHtml;
};

// The pictures the posts show, kept in the library: one row per address
// across the library, with the threads that show it. A picture is known as
// soon as a thread shows it, and holds bytes once fetched or the reason its
// last fetch failed, with how many fetches failed in a row and when the last
// was: a picture that failed is asked for again only after a delay that
// grows with each failure (retryDelaySeconds), so that pictures gone for good
// do not cost every update their time.
class PictureStore
{
public:
    // The delay after the first failure, doubling with each one after it up
    // to the longest.
    static constexpr qint64 kFirstRetryDelaySeconds = 60 * 60;
    static constexpr qint64 kLongestRetryDelaySeconds = 30 * 24 * 60 * 60;

    explicit PictureStore(Library& library);

    // Records that the thread shows the pictures at these addresses.
    StoreError noteUses(qint32 threadId, const QStringList& addresses);
    // The addresses the thread shows that have no bytes yet and are due at
    // that time: never fetched, or failed long enough ago; never those
    // refused.
    StoreResult<QStringList> due(qint32 threadId, const QDateTime& now);
    // The same across the library.
    StoreResult<QStringList> due(const QDateTime& now);
    StoreError store(const QString& address, const QString& type, const QByteArray& bytes);
    StoreError recordFailure(const QString& address, const QString& reason);
    // Several outcomes of fetches made at that time, in one unit: each write
    // of the file costs a sync.
    StoreError record(const QList<PictureOutcome>& outcomes,
                      const QDateTime& at = QDateTime::currentDateTimeUtc());
    // How long a picture that failed so many times in a row waits before it
    // is asked for again.
    static qint64 retryDelaySeconds(qint64 failedAttempts);

    // The picture at a real address; none when the library holds no bytes
    // for it. This is what every page and export shows.
    StoreResult<std::optional<StoredPicture>> picture(const QString& address);
    StoreResult<PictureTotals> totals();
    // Addresses known to the library and whether each holds bytes (true) or
    // failed last time (false); those never fetched are left out.
    StoreResult<QHash<QString, bool>> fetchedStates();

    // The posts of the thread after afterPostId, and those of the page that
    // post came from (an update writes that page again), whose bodies hold
    // a picture; and the thread's last post id.
    StoreResult<QList<PostBodyRow>> bodiesWithPictures(qint32 threadId, qint64 afterPostId,
                                                       qint64* lastPostId);

    // Drops the pictures no thread shows any more; part of deleting threads.
    static void removeUnused(Database& db);

private:
    Library& mLibrary;
};
