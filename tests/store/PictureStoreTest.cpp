/*
 * Exercises the keeping of pictures by address: which threads show them, what came of fetching
 * them, and when to try again. A use is noted first, which makes an address known; storing bytes
 * or recording a failure then changes its state, and `due` lists what is to be fetched at a given
 * time. Deleting threads runs through the library and must drop pictures that no thread shows any
 * longer. Results are read both through the store and by SQL on its tables. Where delays matter
 * the time is passed in or read back, so no test has to wait.
 */
#include "LibraryFixture.h"

#include "store/PictureStore.h"
#include "store/Schema.h"
#include "support/FirstSchemaLibrary.h"

#include <iterator>

namespace {

class PictureStoreTest : public LibraryFixture
{
protected:
    // Makes a new store for each call, so what one call leaves for the next has to be in the
    // library. It also follows `library` when a test reopens it.
    PictureStore pictures() { return PictureStore(*library); }

    // The table name is joined into the statement because SQL cannot bind a name as a parameter;
    // callers pass literals.
    qint64 rows(const QString& table)
    {
        return db().query(QStringLiteral("SELECT count(*) FROM ") + table).integer(0);
    }

    // Lists of these are compared in order: `due` is expected to give addresses as they were first
    // noted, so `own` may come before `other`.
    const QString shared = QStringLiteral("http://img3.laibafile.cn/p/m/shared.jpg");
    const QString own = QStringLiteral("http://img3.laibafile.cn/p/m/own.jpg");
    const QString other = QStringLiteral("http://img3.laibafile.cn/p/m/other.jpg");
};

TEST_F(PictureStoreTest, APictureShownByTwoThreadsIsKeptOnceAndGoesWithTheLastThreadShowingIt)
{
    const qint32 first = qint32(addThread(QStringLiteral("first"), QStringLiteral("a")));
    const qint32 second = qint32(addThread(QStringLiteral("second"), QStringLiteral("b")));
    ASSERT_TRUE(pictures().noteUses(first, {shared, own}).ok());
    ASSERT_TRUE(pictures().noteUses(second, {shared, other}).ok());
    ASSERT_TRUE(pictures().noteUses(second, {shared}).ok()); // told again on the next page
    // The space ends the last hex escape; a digit or a letter from a to f in its place would be
    // read as part of the byte.
    ASSERT_TRUE(pictures().store(shared, QStringLiteral("image/jpeg"), "\xFF\xD8\xFF shared").ok());
    ASSERT_TRUE(pictures().store(own, QStringLiteral("image/png"), "\x89PNG own").ok());
    // Five uses were noted but three addresses are distinct. `other` has its row although no bytes
    // were stored for it.
    EXPECT_EQ(rows(QStringLiteral("Pictures")), 3);

    ASSERT_TRUE(library->deleteThread(first).ok());
    // A picture that is no longer kept comes back as an empty optional.
    EXPECT_FALSE(pictures().picture(own).value.has_value());
    ASSERT_TRUE(pictures().picture(shared).value.has_value());
    EXPECT_EQ(pictures().picture(shared).value->bytes, QByteArray("\xFF\xD8\xFF shared"));
    // `shared` and `other` remain, both shown by the second thread.
    EXPECT_EQ(rows(QStringLiteral("Pictures")), 2);

    ASSERT_TRUE(library->deleteThread(second).ok());
    EXPECT_EQ(rows(QStringLiteral("Pictures")), 0);
    // `shared` was noted twice for the second thread, and no use may be left over from that.
    EXPECT_EQ(rows(QStringLiteral("PictureUses")), 0);
}

TEST_F(PictureStoreTest, DeletingACategoryKeepsItsThreadsAndTheirPictures)
{
    db().execute(QStringLiteral("INSERT INTO Category (CatName, Parent) VALUES ('c', 0)"));
    // Read at once, since the threads added next would change the last insert id.
    const qint32 category = qint32(db().lastInsertId());
    const qint32 filed = qint32(addThread(QStringLiteral("filed"), QStringLiteral("a")));
    const qint32 kept = qint32(addThread(QStringLiteral("kept"), QStringLiteral("b")));
    db().execute(QStringLiteral("UPDATE tblTopics SET CatID = ? WHERE ID = ?"), {category, filed});
    ASSERT_TRUE(pictures().noteUses(filed, {own, shared}).ok());
    ASSERT_TRUE(pictures().noteUses(kept, {shared}).ok());

    ASSERT_TRUE(library->deleteCategory(category).ok());
    // `own` and `shared` both stay: the category is gone, but the thread filed in it still shows
    // them.
    EXPECT_EQ(db().query(QStringLiteral("SELECT count(*) FROM Pictures")).integer(0), 2);
    // Deleting the thread itself drops the picture only it showed.
    ASSERT_TRUE(library->deleteThread(filed).ok());
    // group_concat would join several addresses with commas, so equality with `shared` proves that
    // it is the one row left.
    EXPECT_EQ(db().query(QStringLiteral("SELECT group_concat(Address) FROM Pictures")).text(0),
              shared);
}

TEST_F(PictureStoreTest, AFailureIsKeptUntilTheBytesArriveAndUnfetchedListsWhatHasNoBytes)
{
    const qint32 thread = qint32(addThread(QStringLiteral("t"), QStringLiteral("a")));
    const qint32 elsewhere = qint32(addThread(QStringLiteral("u"), QStringLiteral("a")));
    ASSERT_TRUE(pictures().noteUses(thread, {own, shared}).ok());
    ASSERT_TRUE(pictures().noteUses(elsewhere, {other}).ok());
    ASSERT_TRUE(pictures().recordFailure(own, QStringLiteral("HTTP 404")).ok());
    // Past its delay, the failed picture is due again beside the new one.
    const QDateTime later = QDateTime::currentDateTimeUtc().addDays(1);
    // recordFailure is given no time here, so `later` lies a day past the present, well beyond the
    // one hour that a first failure waits.
    EXPECT_EQ(pictures().due(thread, later).value, QStringList({own, shared}));

    PictureTotals totals = pictures().totals().value;
    EXPECT_EQ(totals.failed, 1);
    // Of three addresses one has failed and two were never tried; the failed one is not counted as
    // waiting.
    EXPECT_EQ(totals.waiting, 2);
    EXPECT_EQ(totals.stored, 0);
    // Only addresses that were tried have an entry, false for a failure; `shared` and `other` are
    // absent.
    EXPECT_EQ(pictures().fetchedStates().value, (QHash<QString, bool>{{own, false}}));

    ASSERT_TRUE(pictures().store(own, QStringLiteral("image/gif"), QByteArray("GIF89a", 6)).ok());
    EXPECT_EQ(pictures().due(thread, later).value, QStringList({shared}));
    // Without a thread the list covers the whole library, so `other` from the second thread joins
    // `shared`.
    EXPECT_EQ(pictures().due(later).value, QStringList({shared, other}));
    totals = pictures().totals().value;
    EXPECT_EQ(totals.stored, 1);
    // The six bytes of "GIF89a" stored above.
    EXPECT_EQ(totals.storedBytes, 6);
    EXPECT_EQ(totals.failed, 0);
    // Yields 1 only if the failure was cleared and the time of fetching set, both by the same
    // store call.
    EXPECT_EQ(
        db().query(QStringLiteral("SELECT Failure IS NULL AND Fetched IS NOT NULL FROM Pictures "
                                  "WHERE Address = ?"),
                   {own})
            .integer(0),
        1);
    EXPECT_EQ(pictures().picture(own).value->type, QStringLiteral("image/gif"));
}

// Each failure in a row doubles the wait before the next attempt, from an
// hour up to thirty days; a picture that came back is held and never due.
TEST_F(PictureStoreTest, AFailedPictureIsDueAgainOnlyAfterADelayThatGrowsWithEachFailure)
{
    const qint32 thread = qint32(addThread(QStringLiteral("t"), QStringLiteral("a")));
    ASSERT_TRUE(pictures().noteUses(thread, {own, other}).ok());
    // A fixed start that is passed to each call, so thirty days of delay can be tested without
    // waiting.
    QDateTime at(QDate(2011, 6, 1), QTime(9, 0), Qt::UTC);
    ASSERT_EQ(pictures().due(thread, at).value, QStringList({own, other}));
    // The hours each failure in a row waits.
    const qint64 hours[] = {1, 2, 4, 8, 16, 32, 64, 128, 256, 512, 720, 720, 720};
    QDateTime lastFailure;
    // Ten failures double the wait from 1 to 512 hours. The eleventh would make 1024 and is held
    // at 720, which is thirty days; two more show that it stays there.
    for (qsizetype failure = 0; failure < qsizetype(std::size(hours)); ++failure) {
        SCOPED_TRACE(failure + 1);
        ASSERT_TRUE(pictures()
                        .record({{own, QString(), QByteArray(), QStringLiteral("HTTP 503"), false}},
                                at)
                        .ok());
        // Kept because `at` moves on to the next attempt, while the checks after the loop count
        // from this failure.
        lastFailure = at;
        const QDateTime next = at.addSecs(hours[failure] * 3600);
        // The limit itself counts as due. After the third failure the wait is 4 hours, or 14,400
        // seconds: at 14,399 only `other` is listed, at 14,400 `own` is back.
        EXPECT_EQ(pictures().due(thread, at).value, QStringList({other}));
        EXPECT_EQ(pictures().due(thread, next.addSecs(-1)).value, QStringList({other}));
        EXPECT_EQ(pictures().due(thread, next).value, QStringList({own, other}));
        EXPECT_EQ(pictures().due(next).value, QStringList({own, other}));
        // The next failure falls at the very moment the picture is due, so the failures follow in
        // a row without a success between.
        at = next;
    }
    // However many failures there were, the wait stays at its longest.
    db().execute(QStringLiteral("UPDATE Pictures SET Attempts = 9000000000000 WHERE Address = ?"),
                 {own});
    // Doubling the hour that many times would overflow any 64-bit number, so the wait must be
    // capped before it is computed. The update left the time of the last attempt alone, hence the
    // count from `lastFailure`.
    EXPECT_EQ(pictures().due(thread, lastFailure.addDays(30).addSecs(-1)).value,
              QStringList({other}));
    EXPECT_EQ(pictures().due(thread, lastFailure.addDays(30)).value, QStringList({own, other}));

    // Back on its host: kept, and the failures in a row start again from none.
    ASSERT_TRUE(pictures().record({{own, QStringLiteral("image/gif"), "GIF89a", QString(), false}}, at).ok());
    // Five years exceed the longest wait by far, so `own` is missing because its bytes are held
    // and not because of a delay.
    EXPECT_EQ(pictures().due(thread, at.addYears(5)).value, QStringList({other}));
    EXPECT_EQ(db().query(QStringLiteral("SELECT Attempts FROM Pictures WHERE Address = ?"), {own})
                  .integer(0),
              0);
}

// A failure kept by a library of the version before attempts were counted
// has no time: it is due at once, and waits as a second failure after that.
TEST_F(PictureStoreTest, AFailureKeptBeforeAttemptsWereCountedIsDueAtOnceAndThenWaits)
{
    const qint32 thread = qint32(addThread(QStringLiteral("t"), QStringLiteral("a")));
    ASSERT_TRUE(pictures().noteUses(thread, {own, other}).ok());
    // Given its bytes now, `other` stays out of the lists below, which then speak for `own` alone.
    ASSERT_TRUE(pictures().store(other, QStringLiteral("image/gif"), "GIF89a").ok());
    // Sets the failure text alone, by SQL, because recordFailure would also note the time of the
    // attempt.
    db().execute(QStringLiteral("UPDATE Pictures SET Failure = 'HTTP 404' WHERE Address = ?"),
                 {own});
    // Takes the schema back step by step. The version is written last, so 4 stands whatever the
    // statements before it set.
    db().execute(fifthSchemaSql() + QStringLiteral("ALTER TABLE Pictures DROP COLUMN Attempts;"
                                                   "ALTER TABLE Pictures DROP COLUMN LastAttempt;"
                                                   "PRAGMA user_version = 4;"));
    // Opening brings the file up to the current version, so the columns dropped above can be used
    // again.
    reopen();
    EXPECT_EQ(db().userVersion(), Schema::kVersion);
    const QDateTime now(QDate(2011, 6, 1), QTime(9, 0), Qt::UTC);
    EXPECT_EQ(pictures().due(thread, now).value, QStringList({own}));
    ASSERT_TRUE(pictures().recordFailure(own, QStringLiteral("HTTP 404")).ok());
    // The store took the time of this failure from its own clock, so the test reads it back from
    // the row instead of guessing it.
    const QDateTime failed =
        QDateTime::fromString(db().query(QStringLiteral("SELECT LastAttempt FROM Pictures WHERE "
                                                        "Address = ?"),
                                         {own})
                                  .text(0),
                              Qt::ISODate);
    ASSERT_TRUE(failed.isValid());
    // The old failure counts as the first and this one as the second, so the wait is 2 hours:
    // nothing is due at 7,199 seconds, `own` is at 7,200.
    EXPECT_EQ(pictures().due(thread, failed.addSecs(2 * 3600 - 1)).value, QStringList());
    EXPECT_EQ(pictures().due(thread, failed.addSecs(2 * 3600)).value, QStringList({own}));
}

TEST_F(PictureStoreTest, BodiesWithPicturesAreTheNewPostsAndThoseOfTheLastScannedPostsPage)
{
    const qint64 thread = addThread(QStringLiteral("t"), QStringLiteral("a"));
    // Adds a post with the given header, page and body and returns its row id, which later serves
    // as a position in the scan.
    auto post = [&](const QString& header, const QString& page, const QString& body) {
        db().execute(QStringLiteral("INSERT INTO tblArticles (FPostTitle, FPostContent, TopicID, "
                                    "FPosturl) VALUES (?, ?, ?, ?)"),
                     {header, body, thread, page});
        return db().lastInsertId();
    };
    post(QStringLiteral("h1"), QStringLiteral("1"), QStringLiteral("<IMG src=x>"));
    const qint64 scanned = post(QStringLiteral("h2"), QStringLiteral("2"), QStringLiteral("text"));
    const qint64 samePage =
        post(QStringLiteral("h0"), QStringLiteral("2"), QStringLiteral("<img src=y>"));
    post(QStringLiteral("h3"), QStringLiteral("3"), QStringLiteral("no picture"));
    const qint64 last =
        post(QStringLiteral("h4"), QStringLiteral("3"), QStringLiteral("a<img src=z>"));

    // Filled by the call with the last post it reached, so that a later scan can go on from there.
    qint64 lastId = 0;
    const auto rowsAfter = pictures().bodiesWithPictures(qint32(thread), scanned, &lastId);
    ASSERT_TRUE(rowsAfter.ok());
    QList<qint64> ids;
    for (const PostBodyRow& row : rowsAfter.value)
        ids.append(row.postId);
    // Of the five posts h1 lies on a page before the scanned one, h2 and h3 hold no picture, and
    // h0 and h4 are left.
    EXPECT_EQ(ids, (QList<qint64>{samePage, last}));
    EXPECT_EQ(lastId, last);
    // From 0 the whole thread is scanned and h1 joins h0 and h4. Its tag is written `<IMG`, so the
    // case of the tag must not matter.
    EXPECT_EQ(pictures().bodiesWithPictures(qint32(thread), 0, &lastId).value.size(), 3);
}

} // namespace
