/*
 * Brings the categories, threads and posts of another library into an open one inside a single
 * transaction, which begin() opens together with a temporary table for posts. Categories and
 * threads go straight into the library's tables, and the ids they return are what setParent() and
 * addPost() take. Posts pass through two stages first: a list in memory, then the temporary table,
 * from which commit() copies them. Listeners hear of the new threads and posts after the commit;
 * an object destroyed before that gives the whole import up.
 */
#include "store/ImportUnit.h"

#include "store/Database.h"
#include "store/LibraryRows.h"
#include "store/Schema.h"
#include "store/StoreFailure.h"
#include "store/ThreadKeys.h"

#include <utility>

namespace {

constexpr int kCategoryNameSize = 50;
// A full statement binds 200 * 6 = 1200 values; raising either number must stay within SQLite's
// limit on parameters.
constexpr int kPostsPerStatement = 200;
constexpr int kPostFields = 6;

// An empty text is kept as absent: the library's fields refuse empty texts.
QVariant field(const QString& text, int size = 0)
{
    if (text.isEmpty())
        return {};
    return size > 0 ? QVariant(Schema::fitField(text, size)) : QVariant(text);
}

} // namespace

ImportUnit::ImportUnit(Library& library) : mLibrary(library) {}

// After a successful commit() mUnit is null and nothing is left to do. Otherwise the transaction
// has to end first; the drop then covers a table that outlived it. Nothing may be thrown from
// here, so a failed drop is swallowed.
ImportUnit::~ImportUnit()
{
    if (mUnit) {
        mUnit.reset();
        try {
            mLibrary.database().execute(QStringLiteral("DROP TABLE IF EXISTS temp.ImportPosts"));
        } catch (const StoreFailure&) {
            // The temporary table goes with the connection at the latest.
        }
    }
}

StoreResult<std::unique_ptr<ImportUnit>> ImportUnit::begin(Library& library)
{
    StoreResult<std::unique_ptr<ImportUnit>> result;
    if (library.isReadOnly()) {
        result.error = StoreError::of(StoreError::Kind::ReadOnly,
                                      QStringLiteral("Cannot update. Database or object is read-only."));
        return result;
    }
    std::unique_ptr<ImportUnit> unit(new ImportUnit(library));
    result.error = storeStep([&] {
        Database& db = library.database();
        unit->mUnit = std::make_unique<Transaction>(db);
        // NOCASE makes "Re: Hello" and "RE: HELLO" the same header within a thread. Posts without
        // a header are stored as NULL, which UNIQUE never treats as equal, so they all stay.
        db.execute(QStringLiteral(
            "CREATE TEMP TABLE ImportPosts (Ord INTEGER NOT NULL, TopicID INTEGER NOT NULL, "
            "Header TEXT COLLATE NOCASE, Body TEXT, PageID TEXT, Read INTEGER, "
            "UNIQUE (TopicID, Header))"));
    });
    if (result.ok())
        result.value = std::move(unit);
    return result;
}

StoreResult<qint32> ImportUnit::category(const QString& name, bool* added)
{
    StoreResult<qint32> result;
    if (added)
        *added = false;
    result.error = storeStep([&] {
        Database& db = mLibrary.database();
        // The search uses the name as it would be stored, so a name longer than 50 characters
        // finds the category an earlier import made from it. An empty name becomes NULL, which "="
        // cannot match, so it skips the search and adds a category.
        const QVariant kept = field(name, kCategoryNameSize);
        if (!kept.isNull()) {
            const Query found = db.query(QStringLiteral("SELECT ID FROM Category WHERE CatName = ? "
                                                        "ORDER BY ID LIMIT 1"),
                                         {kept});
            if (!found.eof()) {
                result.value = qint32(found.integer(0));
                return;
            }
        }
        db.execute(QStringLiteral("INSERT INTO Category (CatName, Parent) VALUES (?, 0)"), {kept});
        result.value = qint32(db.lastInsertId());
        ++mCounts.categoriesAdded;
        if (added)
            *added = true;
    });
    return result;
}

StoreError ImportUnit::setParent(qint32 id, qint32 parent)
{
    // The parent number is kept in 16 bits, as the old program kept it.
    if (parent < -32768 || parent > 32767)
        return StoreError::of(StoreError::Kind::TooLong,
                              QStringLiteral("The parent number %1 does not fit.").arg(parent));
    return storeStep([&] {
        mLibrary.database().execute(QStringLiteral("UPDATE Category SET Parent = ? WHERE ID = ?"),
                                    {parent, id});
    });
}

StoreResult<ImportedThreadPlace> ImportUnit::thread(const ImportedThread& thread)
{
    StoreResult<ImportedThreadPlace> result;
    // The thread as a download would find it: by the key its address
    // names, else by its title among the threads kept without a key, which
    // then takes the key.
    const std::optional<ThreadKey> key = ThreadKey::ofAddress(thread.address);
    StoreResult<std::optional<ThreadRecord>> found;
    if (key)
        found = mLibrary.findThreadByKey(*key);
    if (found.ok() && !found.value && !thread.title.isEmpty()) {
        found = mLibrary.findThread(thread.title);
        // A failure to store the key lands in found.error, so the check below ends the call before
        // the thread is touched.
        if (found.ok() && found.value && key && !ThreadKeys::field(key).isNull())
            found.error = mLibrary.giveKey(found.value->id, *key);
    }
    if (!found.ok()) {
        result.error = found.error;
        return result;
    }
    result.error = storeStep([&] {
        Database& db = mLibrary.database();
        const QVariant category = thread.category ? QVariant(*thread.category) : QVariant();
        if (found.value) {
            // A thread the library has keeps what it has; it takes the
            // category and comment only where it has none.
            const qint32 id = found.value->id;
            db.execute(QStringLiteral("UPDATE tblTopics SET CatID = coalesce(CatID, ?), "
                                      "FComment = coalesce(FComment, ?) WHERE ID = ?"),
                       {category, field(thread.comment), id});
            result.value = {id, false};
            // Several threads of the source can land on one library thread; the set counts it once
            // and gives commit() each id once.
            if (!mMerged.contains(id)) {
                mMerged.insert(id);
                ++mCounts.threadsMerged;
            }
            return;
        }
        db.execute(QStringLiteral("INSERT INTO tblTopics (FTitle, FAuthor, Furl, ThreadKey, CatID, FComment) "
                                  "VALUES (?, ?, ?, ?, ?, ?)"),
                   {field(thread.title, Library::kTitleSize), field(thread.starter, Library::kNameSize),
                    field(thread.address, Library::kAddressSize), ThreadKeys::field(key), category,
                    field(thread.comment)});
        const qint32 id = qint32(db.lastInsertId());
        // Read back so that listeners get the thread as it was stored, with its texts cut to their
        // fields.
        const std::optional<ThreadRecord> added =
            LibraryRows::firstThread(db, true, QStringLiteral("ID = ?"), {id});
        if (!added)
            throw StoreFailure(StoreError::Kind::NotFound, QStringLiteral("No current record."));
        mAdded.append(*added);
        ++mCounts.threadsAdded;
        result.value = {id, true};
    });
    return result;
}

// Queues the six values in the column order flushPending() writes. Success may mean just that the
// post is waiting: the first 199 calls store nothing, the 200th writes the batch, and an error in
// a smaller last batch shows up in commit().
StoreError ImportUnit::addPost(qint32 threadId, const ImportedPost& post)
{
    mPending << post.order << threadId << field(post.header, Library::kHeaderSize) << field(post.bodyHtml)
             << field(post.pageId, Schema::kPageIdSize) << (post.read ? 1 : 0);
    if (++mPendingPosts < kPostsPerStatement)
        return {};
    return storeStep([&] { flushPending(); });
}

// Throws on failure instead of returning an error, so it must run inside a storeStep().
void ImportUnit::flushPending()
{
    // An INSERT with no row after VALUES would be a syntax error.
    if (mPendingPosts == 0)
        return;
    QString sql = QStringLiteral("INSERT OR IGNORE INTO temp.ImportPosts (Ord, TopicID, Header, Body, PageID, Read) "
                                 "VALUES ");
    // A header the file has twice in a thread is one post.
    for (int i = 0; i < mPendingPosts; ++i)
        sql += i == 0 ? QStringLiteral("(?, ?, ?, ?, ?, ?)") : QStringLiteral(", (?, ?, ?, ?, ?, ?)");
    Q_ASSERT(mPending.size() == mPendingPosts * kPostFields);
    // List and count are emptied together before the statement runs, so they still agree if it
    // throws.
    const QVariantList values = std::exchange(mPending, {});
    mPendingPosts = 0;
    mLibrary.database().execute(sql, values);
}

StoreResult<ImportCounts> ImportUnit::commit()
{
    // The posts wait for the search index (the triggers queue them): a
    // large import is stored in a fraction of the time indexing takes, and
    // the caller indexes them next, in a unit of its own
    // (Library::indexWaitingPosts), or a search does.
    StoreResult<ImportCounts> result;
    QList<QPair<qint32, int>> stored;
    result.error = storeStep([&] {
        if (!mUnit)
            throw StoreFailure(StoreError::Kind::Engine, QStringLiteral("The import has ended."));
        Database& db = mLibrary.database();
        flushPending();
        // Counted before the delete below, so that postsKnown covers the posts it removes: with 10
        // staged and 4 already in the library, 6 are added and 10 - 6 = 4 are known. Repeats
        // dropped while staging are in neither number.
        const qint64 staged = db.query(QStringLiteral("SELECT count(*) FROM temp.ImportPosts")).integer(0);
        // A thread the library had takes only the posts whose header it lacks.
        for (const qint32 id : std::as_const(mMerged))
            db.execute(QStringLiteral("DELETE FROM temp.ImportPosts WHERE TopicID = ? AND Header IN "
                                      "(SELECT FPostTitle FROM tblArticles WHERE TopicID = ?)"),
                       {id, id});
        db.execute(QStringLiteral(
            "INSERT OR IGNORE INTO tblArticles (TopicID, FPosturl, FPostTitle, FPostContent, FRead) "
            "SELECT TopicID, PageID, Header, Body, Read FROM temp.ImportPosts ORDER BY Ord"));
        // Must directly follow the insert, as changes() speaks of the latest statement that
        // changed rows.
        mCounts.postsAdded = db.changes();
        mCounts.postsKnown = staged - mCounts.postsAdded;
        // Read after the delete and before the drop: a merged thread with nothing left to add has
        // no row here and gets no signal.
        for (Query rows = db.query(QStringLiteral("SELECT TopicID, count(*) FROM temp.ImportPosts "
                                                  "GROUP BY TopicID ORDER BY TopicID"));
             !rows.eof(); rows.next())
            stored.append({qint32(rows.integer(0)), int(rows.integer(1))});
        db.execute(QStringLiteral("DROP TABLE temp.ImportPosts"));
        mUnit->commit();
        // Tells the destructor there is nothing to give up. When a step above throws, mUnit stays
        // set and the destructor ends the transaction.
        mUnit.reset();
    });
    if (!result.ok())
        return result;
    result.value = mCounts;
    // Threads are announced before posts, so a listener knows a new thread by the time its posts
    // are reported.
    for (const ThreadRecord& thread : std::as_const(mAdded))
        emit mLibrary.threadAdded(thread);
    for (const auto& [threadId, posts] : std::as_const(stored))
        emit mLibrary.postsStored(threadId, posts);
    return result;
}
