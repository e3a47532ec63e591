/*
 * Keeps the library's pictures in the Pictures table, one row per address, and links them to
 * threads through PictureUses. noteUses creates a bare row for an address; due lists the rows that
 * have no bytes, are not refused and have waited long enough; record writes what fetching them
 * gave. The attempt count and time that record stores decide when due names a failed address
 * again. Failures inside the SQL steps come back through storeStep, except in removeUnused, which
 * works directly on the caller's connection.
 */
#include "store/PictureStore.h"

#include "store/Database.h"
#include "store/Library.h"

#include <QDateTime>
#include <QHash>

#include <algorithm>

namespace {

// Converting to UTC first lets dueAddresses read the same moment back in whatever zone it was
// taken: 15:30:00 at UTC+2 is written as 13:30:00Z. Fractions of a second are dropped.
QString timeText(const QDateTime& at)
{
    return at.toUTC().toString(Qt::ISODate);
}

// The addresses of rows (Address, Attempts, LastAttempt) whose delay has
// passed by then. A failure without a time (recorded before attempts were
// kept) is due at once.
QStringList dueAddresses(Query rows, const QDateTime& now)
{
    QStringList list;
    for (; !rows.eof(); rows.next()) {
        const qint64 attempts = rows.integer(1);
        const QDateTime last = QDateTime::fromString(rows.text(2), Qt::ISODate);
        // The delay is computed only for a count of at least 1 with a readable time. The bound is
        // inclusive: one failure at 10:00:00 is due at exactly 11:00:00.
        if (attempts <= 0 || !last.isValid() ||
            last.addSecs(PictureStore::retryDelaySeconds(attempts)) <= now)
            list.append(rows.text(0));
    }
    return list;
}

} // namespace

PictureStore::PictureStore(Library& library) : mLibrary(library) {}

StoreError PictureStore::noteUses(qint32 threadId, const QStringList& addresses)
{
    if (addresses.isEmpty())
        return {};
    return storeStep([&] {
        Database& db = mLibrary.database();
        Transaction unit(db);
        for (const QString& address : addresses) {
            // The picture row must come first: the next statement looks up its ID by address and
            // would insert nothing, without an error, if it were missing. A row already there
            // keeps its bytes and attempt count.
            db.execute(QStringLiteral("INSERT OR IGNORE INTO Pictures (Address) VALUES (?)"),
                       {address});
            db.execute(QStringLiteral("INSERT OR IGNORE INTO PictureUses (TopicID, PictureID) "
                                      "SELECT ?, ID FROM Pictures WHERE Address = ?"),
                       {threadId, address});
        }
        unit.commit();
    });
}

// Counts of 1 or less give the first delay, 3600 s. Ten failures give 3600 * 512 = 1843200 s; the
// eleventh would give 3686400 s and is cut to 2592000 s. The loop ends once the cap is reached, so
// a huge count cannot overflow.
qint64 PictureStore::retryDelaySeconds(qint64 failedAttempts)
{
    qint64 delay = kFirstRetryDelaySeconds;
    for (qint64 i = 1; i < failedAttempts && delay < kLongestRetryDelaySeconds; ++i)
        delay *= 2;
    return std::min(delay, kLongestRetryDelaySeconds);
}

StoreResult<QStringList> PictureStore::due(qint32 threadId, const QDateTime& now)
{
    StoreResult<QStringList> result;
    result.error = storeStep([&] {
        // dueAddresses reads columns by position, so address, attempts and last attempt must stay
        // in this order in both queries.
        result.value = dueAddresses(
            mLibrary.database().query(
                QStringLiteral("SELECT p.Address, p.Attempts, p.LastAttempt FROM PictureUses u "
                               "JOIN Pictures p ON p.ID = u.PictureID WHERE u.TopicID = ? AND "
                               "p.Bytes IS NULL AND p.Refused = 0 ORDER BY p.ID"),
                {threadId}),
            now);
    });
    return result;
}

// Reads Pictures alone, so an address that record added without any thread using it is listed
// here, though not by the thread's variant.
StoreResult<QStringList> PictureStore::due(const QDateTime& now)
{
    StoreResult<QStringList> result;
    result.error = storeStep([&] {
        result.value = dueAddresses(
            mLibrary.database().query(
                QStringLiteral("SELECT Address, Attempts, LastAttempt FROM Pictures "
                               "WHERE Bytes IS NULL AND Refused = 0 ORDER BY ID")),
            now);
    });
    return result;
}

StoreError PictureStore::store(const QString& address, const QString& type, const QByteArray& bytes)
{
    return record({{address, type, bytes, QString()}});
}

StoreError PictureStore::recordFailure(const QString& address, const QString& reason)
{
    // record takes an empty failure for a success, so a missing reason is replaced by a mark;
    // otherwise the failure would overwrite the row as a fetched picture.
    return record(
        {{address, QString(), QByteArray(), reason.isEmpty() ? QStringLiteral("?") : reason}});
}

StoreError PictureStore::record(const QList<PictureOutcome>& outcomes, const QDateTime& at)
{
    return storeStep([&] {
        Database& db = mLibrary.database();
        Transaction unit(db);
        const QString fetched = timeText(at);
        for (const PictureOutcome& outcome : outcomes) {
            // Makes sure the updates below find a row even for an address noteUses never recorded.
            // Outcomes apply in list order, so two failures of one address raise Attempts by 2.
            db.execute(QStringLiteral("INSERT OR IGNORE INTO Pictures (Address) VALUES (?)"),
                       {outcome.address});
            // A picture already held keeps its bytes; the failure is still told.
            if (outcome.failure.isEmpty())
                db.execute(QStringLiteral("UPDATE Pictures SET Type = ?, Bytes = ?, Fetched = ?, "
                                          "Failure = NULL, Refused = 0, Attempts = 0, "
                                          "LastAttempt = ? WHERE Address = ?"),
                           {outcome.type, outcome.bytes, fetched, fetched, outcome.address});
            else if (outcome.standIn)
                db.execute(QStringLiteral("UPDATE Pictures SET Type = NULL, Bytes = NULL, "
                                          "Fetched = NULL, Failure = ?, Attempts = Attempts + 1, "
                                          "LastAttempt = ? WHERE Address = ?"),
                           {outcome.failure, fetched, outcome.address});
            else
                db.execute(QStringLiteral("UPDATE Pictures SET Failure = ?, Refused = ?, "
                                          "Attempts = Attempts + 1, LastAttempt = ? "
                                          "WHERE Address = ?"),
                           {outcome.failure, outcome.refused ? 1 : 0, fetched, outcome.address});
        }
        unit.commit();
    });
}

StoreResult<std::optional<StoredPicture>> PictureStore::picture(const QString& address)
{
    StoreResult<std::optional<StoredPicture>> result;
    result.error = storeStep([&] {
        Query rows = mLibrary.database().query(
            QStringLiteral(
                "SELECT Type, Bytes FROM Pictures WHERE Address = ? AND Bytes IS NOT NULL"),
            {address});
        // No row leaves the value empty without an error, so callers must check the error to tell
        // a picture not held from a failed read.
        if (!rows.eof())
            result.value = StoredPicture{rows.text(0), rows.value(1).toByteArray()};
    });
    return result;
}

StoreResult<PictureTotals> PictureStore::totals()
{
    StoreResult<PictureTotals> result;
    result.error = storeStep([&] {
        Query rows = mLibrary.database().query(QStringLiteral(
            "SELECT count(Bytes), coalesce(sum(length(Bytes)), 0), "
            "count(CASE WHEN Bytes IS NULL AND Failure IS NOT NULL THEN 1 END), "
            "count(CASE WHEN Bytes IS NULL AND Failure IS NULL THEN 1 END) FROM Pictures"));
        // An aggregate without GROUP BY yields one row even for an empty table, so no eof check is
        // needed. A held picture whose later fetch failed counts as stored, not as failed.
        result.value = {rows.integer(0), rows.integer(1), rows.integer(2), rows.integer(3)};
    });
    return result;
}

StoreResult<QHash<QString, bool>> PictureStore::fetchedStates()
{
    StoreResult<QHash<QString, bool>> result;
    result.error = storeStep([&] {
        for (Query rows = mLibrary.database().query(
                 QStringLiteral("SELECT Address, Bytes IS NOT NULL FROM Pictures "
                                "WHERE Bytes IS NOT NULL OR Failure IS NOT NULL"));
             !rows.eof(); rows.next())
            result.value.insert(rows.text(0), rows.integer(1) != 0);
    });
    return result;
}

StoreResult<QList<PostBodyRow>>
PictureStore::bodiesWithPictures(qint32 threadId, qint64 afterPostId, qint64* lastPostId)
{
    StoreResult<QList<PostBodyRow>> result;
    result.error = storeStep([&] {
        Database& db = mLibrary.database();
        // Covers posts without pictures too, and gives 0 for a thread with no posts. lastPostId
        // must not be null, and is left unset if this query fails.
        Query last = db.query(
            QStringLiteral("SELECT coalesce(max(ID), 0) FROM tblArticles WHERE TopicID = ?"),
            {threadId});
        *lastPostId = last.integer(0);
        // Two parts, each on an index of its own: called for every page
        // stored, the look must not read every post of a long thread.
        for (Query rows = db.query(
                 QStringLiteral(
                     "SELECT ID, FPostContent FROM tblArticles WHERE TopicID = ? AND ID > ? AND "
                     "FPostContent LIKE '%<img%' UNION SELECT ID, FPostContent FROM tblArticles "
                     "WHERE TopicID = ? AND FPosturl = (SELECT FPosturl FROM tblArticles WHERE "
                     "ID = ? AND TopicID = ?) AND FPostContent LIKE '%<img%' ORDER BY ID"),
                 {threadId, afterPostId, threadId, afterPostId, threadId});
             !rows.eof(); rows.next())
            result.value.append({rows.integer(0), rows.text(1)});
    });
    // UNION lists a post matched by both halves once: with afterPostId 20 on a page holding posts
    // 18 to 22, posts 21 and 22 are not repeated.
    return result;
}

// Call it after the threads' PictureUses rows are gone, or their pictures still count as used.
// Attempt counts go with the rows, so an address noted again starts afresh.
void PictureStore::removeUnused(Database& db)
{
    db.execute(
        QStringLiteral("DELETE FROM Pictures WHERE ID NOT IN (SELECT PictureID FROM PictureUses)"));
}
