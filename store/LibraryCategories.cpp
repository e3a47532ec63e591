/*
 * Reads and changes the tree of categories, the filing of threads under them, and the counts of
 * posts and unread posts per thread. Database work runs inside storeStep, which turns a thrown
 * StoreFailure into the StoreError the caller gets. Changes to a thread's filing are announced
 * through threadFiled, and only after the step has succeeded. A read that fails part way gives
 * back an empty value with its error, not the rows read so far.
 */
#include "store/Library.h"

#include "store/Database.h"
#include "store/LibraryRows.h"
#include "store/StoreFailure.h"

#include <QSet>

using namespace LibraryRows;

// Categories are the rows of Category: a name, unique in the library, and
// the number of the category it stands in (0 at the top). A thread is filed
// under one category by its CatID, 0 for none, as every version has kept
// them.

namespace {

void requireCategory(Database& db, qint32 id)
{
    if (db.query(QStringLiteral("SELECT ID FROM Category WHERE ID = ?"), {id}).eof())
        throw StoreFailure(StoreError::Kind::NotFound, QStringLiteral("No current record."));
}

} // namespace

StoreError Library::addCategory(const QString& name, qint32 parent)
{
    // The parent number is kept in 16 bits; a larger one cannot be stored.
    if (parent < -32768 || parent > 32767)
        return StoreError::of(StoreError::Kind::TooLong,
                              QStringLiteral("The parent number %1 does not fit.").arg(parent));
    return storeStep([&] {
        mDb->execute(QStringLiteral("INSERT INTO Category (CatName, Parent) VALUES (?, ?)"),
                     {name, parent});
    });
}

// An UPDATE that matches no row is no error in SQL, so the category is looked up first; otherwise
// renaming a missing id would look like a success.
StoreError Library::renameCategory(qint32 id, const QString& name)
{
    return storeStep([&] {
        requireCategory(*mDb, id);
        mDb->execute(QStringLiteral("UPDATE Category SET CatName = ? WHERE ID = ?"), {name, id});
    });
}

StoreResult<QList<CategoryRecord>> Library::categories()
{
    StoreResult<QList<CategoryRecord>> result;
    result.error = storeStep([&] {
        // A NULL parent reads as 0, the top. The order is by ID, so a category can come before the
        // one it stands in.
        for (Query rows = mDb->query(QStringLiteral(
                 "SELECT ID, CatName, coalesce(Parent, 0) FROM Category ORDER BY ID"));
             !rows.eof(); rows.next())
            result.value.append({qint32(rows.integer(0)), rows.text(1), qint32(rows.integer(2))});
    });
    if (!result.ok())
        result.value.clear();
    return result;
}

// Gives only the threads filed directly under the category, not those of categories within it. An
// unknown id gives an empty list, not an error.
StoreResult<QList<ThreadRecord>> Library::threadsInCategory(qint32 categoryId)
{
    StoreResult<QList<ThreadRecord>> result;
    result.error = storeStep([&] {
        Query rows = mDb->query(QStringLiteral("SELECT %1 FROM tblTopics WHERE CatID = ? ORDER BY ID")
                                    .arg(threadColumns(mKeyed)),
                                {categoryId});
        for (; !rows.eof(); rows.next())
            result.value.append(threadOf(rows));
    });
    if (!result.ok())
        result.value.clear();
    return result;
}

StoreError Library::fileThread(qint32 threadId, qint32 categoryId)
{
    const StoreError error = storeStep([&] {
        // 0 has no row in Category to look up; filing under it takes the thread out of its
        // category.
        if (categoryId != 0)
            requireCategory(*mDb, categoryId);
        if (mDb->query(QStringLiteral("SELECT ID FROM tblTopics WHERE ID = ?"), {threadId}).eof())
            throw StoreFailure(StoreError::Kind::NotFound, QStringLiteral("No current record."));
        mDb->execute(QStringLiteral("UPDATE tblTopics SET CatID = ? WHERE ID = ?"),
                     {categoryId, threadId});
    });
    if (error.ok())
        emit threadFiled(threadId, categoryId);
    return error;
}

StoreError Library::deleteCategory(qint32 id)
{
    // Filled inside the step but announced after it, so that no listener hears of a change that
    // failed.
    QList<qint32> unfiled;
    const StoreError error = storeStep([&] {
        requireCategory(*mDb, id);
        // The category and every category within it, however deep; a
        // library whose parents run in a circle ends where it began.
        QList<qint32> gone{id};
        QSet<qint32> seen{id};
        // The list grows while it is walked, hence the index and the size read anew each round. If
        // 5 holds 7 and 8, and 7 holds 9, it becomes 5, 7, 8, 9.
        for (qsizetype at = 0; at < gone.size(); ++at)
            for (Query rows = mDb->query(QStringLiteral("SELECT ID FROM Category WHERE Parent = ?"),
                                         {gone.at(at)});
                 !rows.eof(); rows.next()) {
                const auto child = qint32(rows.integer(0));
                if (!seen.contains(child)) {
                    seen.insert(child);
                    gone.append(child);
                }
            }
        // The threads' numbers are read before the UPDATE, which would leave nothing for the same
        // condition to find.
        Transaction unit(*mDb);
        for (const qint32 category : gone) {
            // Its threads stay in the library, filed under no category.
            for (Query rows = mDb->query(QStringLiteral("SELECT ID FROM tblTopics WHERE CatID = ?"),
                                         {category});
                 !rows.eof(); rows.next())
                unfiled.append(qint32(rows.integer(0)));
            mDb->execute(QStringLiteral("UPDATE tblTopics SET CatID = 0 WHERE CatID = ?"), {category});
            mDb->execute(QStringLiteral("DELETE FROM Category WHERE ID = ?"), {category});
        }
        unit.commit();
    });
    if (error.ok())
        for (const qint32 thread : unfiled)
            emit threadFiled(thread, 0);
    return error;
}

StoreResult<QHash<qint32, PostCounts>> Library::postCounts(const QList<qint32>& threadIds)
{
    // Past this many threads one pass over every post costs less.
    constexpr qsizetype kCountedOneByOne = 200;
    // 200 threads are still counted one by one; 201 take the single pass, whose result is then cut
    // down to the wanted ones. If that pass fails, its error is returned with an empty hash.
    if (threadIds.size() > kCountedOneByOne) {
        StoreResult<QHash<qint32, PostCounts>> all = postCounts();
        const QSet<qint32> wanted(threadIds.cbegin(), threadIds.cend());
        for (auto it = all.value.begin(); it != all.value.end();)
            it = wanted.contains(it.key()) ? std::next(it) : all.value.erase(it);
        return all;
    }
    StoreResult<QHash<qint32, PostCounts>> result;
    result.error = storeStep([&] {
        for (const qint32 id : threadIds) {
            const Query row = mDb->query(
                QStringLiteral("SELECT count(*), sum(CASE WHEN coalesce(FRead, 0) THEN 0 ELSE 1 END) "
                               "FROM tblArticles WHERE TopicID = ?"),
                {id});
            // A count without GROUP BY gives a row even for a thread with no posts. Leaving out
            // the zero keeps both ways alike: such a thread has no entry.
            if (!row.eof() && row.integer(0) > 0)
                result.value.insert(id, {row.integer(0), row.integer(1)});
        }
    });
    if (!result.ok())
        result.value.clear();
    return result;
}

// Each entry holds the number of posts, then of unread ones. A NULL FRead counts as unread, so
// posts with 1, 0 and NULL give 3 and 2.
StoreResult<QHash<qint32, PostCounts>> Library::postCounts()
{
    StoreResult<QHash<qint32, PostCounts>> result;
    result.error = storeStep([&] {
        for (Query rows = mDb->query(QStringLiteral(
                 "SELECT TopicID, count(*), sum(CASE WHEN coalesce(FRead, 0) THEN 0 ELSE 1 END) "
                 "FROM tblArticles GROUP BY TopicID"));
             !rows.eof(); rows.next())
            result.value.insert(qint32(rows.integer(0)), {rows.integer(1), rows.integer(2)});
    });
    if (!result.ok())
        result.value.clear();
    return result;
}
