#include "store/Rescue.h"

#include "store/Database.h"
#include "store/SearchIndex.h"
#include "store/ThreadKeys.h"

#include <QCoreApplication>
#include <QStringList>

#include <functional>
#include <limits>
#include <set>

namespace Rescue {

namespace {

using IdSet = std::set<qint64>;

struct Table
{
    QString name;
    QStringList columns; // the ID first
    // The indexes that hold every row's ID, of this version or an older one
    // (a damaged library is rescued as it is, whatever its version).
    QStringList indexes;
};

const Table kCategories{QStringLiteral("Category"),
                        {QStringLiteral("ID"), QStringLiteral("CatName"), QStringLiteral("Parent")},
                        {QStringLiteral("index1"), QStringLiteral("index2")}};
const Table kThreads{QStringLiteral("tblTopics"),
                     {QStringLiteral("ID"), QStringLiteral("FTitle"), QStringLiteral("CatID"),
                      QStringLiteral("FComment"), QStringLiteral("FAuthor"), QStringLiteral("Furl"),
                      QStringLiteral("ThreadKey")},
                     {QStringLiteral("index3"), QStringLiteral("index4"), QStringLiteral("ThreadKeys")}};
const Table kPosts{QStringLiteral("tblArticles"),
                   {QStringLiteral("ID"), QStringLiteral("FPostTitle"), QStringLiteral("FPostContent"),
                    QStringLiteral("TopicID"), QStringLiteral("FPosturl"), QStringLiteral("FRead"),
                    QStringLiteral("Floor")},
                   {QStringLiteral("index5"), QStringLiteral("index6"), QStringLiteral("Topicarticles"),
                    QStringLiteral("Pagearticles")}};
constexpr int kPostTopicColumn = 3;

// A part of the file that cannot be read; a library that is only busy is
// not damaged, and waiting is the caller's business.
void rethrowUnlessUnreadable(const StoreFailure& failure)
{
    if (failure.kind() == StoreError::Kind::Busy)
        throw failure;
}

// Adds the IDs a query yields until its end or until a damaged part stops
// it; false when it was stopped. last, when given, follows the IDs read.
bool collect(Database& db, const QString& sql, const QVariantList& params, IdSet& ids,
             qint64* last = nullptr)
{
    try {
        for (Query rows = db.query(sql, params); !rows.eof(); rows.next()) {
            if (rows.isNull(0))
                continue;
            ids.insert(rows.integer(0));
            if (last)
                *last = rows.integer(0);
        }
        return true;
    } catch (const StoreFailure& failure) {
        rethrowUnlessUnreadable(failure);
        return false;
    }
}

// Whether the table can be read from the first row at or after id on.
bool readsFrom(Database& db, const Table& table, qint64 id)
{
    try {
        db.query(QStringLiteral("SELECT ID FROM %1 NOT INDEXED WHERE ID >= ? ORDER BY ID LIMIT 1")
                     .arg(table.name),
                 {id});
        return true;
    } catch (const StoreFailure& failure) {
        rethrowUnlessUnreadable(failure);
        return false;
    }
}

// The smallest ID after a damaged part that the table reads from again:
// steps of growing size find a readable place, halving finds its start.
// Rows too close behind the damage may be missed here; the indexes name them.
bool nextReadable(Database& db, const Table& table, qint64 bad, qint64* good)
{
    constexpr qint64 kLargest = std::numeric_limits<qint64>::max();
    qint64 readable = 0;
    bool found = false;
    for (qint64 step = 1; step > 0 && bad <= kLargest - step; step *= 2) {
        if (readsFrom(db, table, bad + step)) {
            readable = bad + step;
            found = true;
            break;
        }
    }
    if (!found)
        return false;
    qint64 unreadable = bad;
    while (readable - unreadable > 1) {
        const qint64 middle = unreadable + (readable - unreadable) / 2;
        (readsFrom(db, table, middle) ? readable : unreadable) = middle;
    }
    *good = readable;
    return true;
}

// The IDs of the table's rows as far as the table itself can be walked,
// walking on behind every damaged part it meets.
void walkTable(Database& db, const Table& table, IdSet& ids)
{
    const QString sql =
        QStringLiteral("SELECT ID FROM %1 NOT INDEXED WHERE ID > ? ORDER BY ID").arg(table.name);
    qint64 after = 0; // the engine numbers rows from 1
    while (!collect(db, sql, {after}, ids, &after)) {
        qint64 good = 0;
        if (after == std::numeric_limits<qint64>::max() || !nextReadable(db, table, after + 1, &good))
            return;
        after = good - 1;
    }
}

// The names of the file's columns of a table, or of its indexes, as far as
// they can be read.
QStringList namesIn(Database& db, const QString& sql, const QString& table)
{
    QStringList names;
    try {
        for (Query rows = db.query(sql, {table}); !rows.eof(); rows.next())
            names.append(rows.text(0));
    } catch (const StoreFailure& failure) {
        rethrowUnlessUnreadable(failure);
    }
    return names;
}

// Every ID that some readable part of the file gives for the table.
IdSet knownIds(Database& db, const Table& table)
{
    IdSet ids;
    walkTable(db, table, ids);
    const QStringList present = namesIn(
        db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = ?"),
        table.name);
    for (const QString& index : table.indexes) {
        if (present.contains(index, Qt::CaseInsensitive))
            collect(db, QStringLiteral("SELECT ID FROM %1 INDEXED BY %2").arg(table.name, index), {},
                    ids);
    }
    return ids;
}

// Whether the damaged library has the column: an older one lacks those
// later versions added. Columns that cannot be listed are looked for row by
// row, as always.
bool hasColumn(Database& db, const Table& table, const QString& column)
{
    const QStringList present =
        namesIn(db, QStringLiteral("SELECT name FROM pragma_table_info(?)"), table.name);
    return present.isEmpty() || present.contains(column, Qt::CaseInsensitive);
}

QString placeholders(int count)
{
    QStringList marks;
    for (int i = 0; i < count; ++i)
        marks << QStringLiteral("?");
    return marks.join(QStringLiteral(", "));
}

// Copies the rows of the given IDs, keeping their IDs; returns the IDs
// copied. A column an older library lacks stays absent. beforeInsert may
// prepare what a row needs in the new library.
IdSet copyRows(Database& from, Database& into, const Table& table, const IdSet& ids, Counts& counts,
               const std::function<void(const QVariantList&)>& beforeInsert = {})
{
    const QString columns = table.columns.join(QStringLiteral(", "));
    QStringList read;
    for (const QString& column : table.columns)
        read.append(hasColumn(from, table, column) ? column : QStringLiteral("NULL"));
    const QString select = QStringLiteral("SELECT %1 FROM %2 WHERE ID = ?")
                               .arg(read.join(QStringLiteral(", ")), table.name);
    const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                               .arg(table.name, columns, placeholders(int(table.columns.size())));
    IdSet copied;
    for (const qint64 id : ids) {
        QVariantList row;
        try {
            Query found = from.query(select, {id});
            if (!found.eof()) {
                for (int column = 0; column < table.columns.size(); ++column)
                    row << found.value(column);
            }
        } catch (const StoreFailure& failure) {
            rethrowUnlessUnreadable(failure);
            row.clear();
        }
        // Another part of the file names the row, but the table lost it.
        if (row.isEmpty()) {
            ++counts.unreadable;
            continue;
        }
        try {
            if (beforeInsert)
                beforeInsert(row);
            into.execute(insert, row);
            copied.insert(id);
            ++counts.copied;
        } catch (const StoreFailure&) {
            // Damage that reads as a value the library refuses.
            ++counts.unreadable;
        }
    }
    return copied;
}

// New rows get IDs after every ID the damaged library ever gave.
void keepNumbering(Database& from, Database& into)
{
    try {
        for (Query rows = from.query(QStringLiteral("SELECT name, seq FROM sqlite_sequence"));
             !rows.eof(); rows.next()) {
            const QVariantList values = {rows.integer(1), rows.text(0)};
            into.execute(QStringLiteral("UPDATE sqlite_sequence SET seq = max(seq, ?) WHERE name = ?"),
                         values);
            if (into.changes() == 0)
                into.execute(QStringLiteral("INSERT INTO sqlite_sequence (seq, name) SELECT ?, name "
                                            "FROM sqlite_master WHERE type = 'table' AND name = ?"),
                             values);
        }
    } catch (const StoreFailure& failure) {
        rethrowUnlessUnreadable(failure);
    }
}

QString standInTitle(qint64 threadId)
{
    return QCoreApplication::translate("Rescue", "帖子 %1（标题已无法读出）").arg(threadId);
}

} // namespace

bool isDamaged(Database& db)
{
    try {
        Query check = db.query(QStringLiteral("PRAGMA quick_check(1)"));
        return check.eof() || check.text(0) != QLatin1String("ok");
    } catch (const StoreFailure& failure) {
        if (failure.kind() == StoreError::Kind::NotALibrary || failure.kind() == StoreError::Kind::Damaged)
            return true;
        throw;
    }
}

Counts copyReadableRows(Database& damaged, Database& fresh)
{
    Counts counts;
    Transaction transaction(fresh);
    copyRows(damaged, fresh, kCategories, knownIds(damaged, kCategories), counts);

    IdSet threadIds = knownIds(damaged, kThreads);
    // A post names its thread even when the thread's own row is lost.
    collect(damaged, QStringLiteral("SELECT TopicID FROM tblArticles INDEXED BY Topicarticles"), {},
            threadIds);
    IdSet threads = copyRows(damaged, fresh, kThreads, threadIds, counts);
    // The threads of a library older than their keys get them as its
    // upgrade would have given them.
    if (!hasColumn(damaged, kThreads, QStringLiteral("ThreadKey")))
        ThreadKeys::fillFromAddresses(fresh);

    copyRows(damaged, fresh, kPosts, knownIds(damaged, kPosts), counts, [&](const QVariantList& row) {
        const QVariant topic = row.at(kPostTopicColumn);
        if (topic.isNull() || threads.count(topic.toLongLong()))
            return;
        const qint64 threadId = topic.toLongLong();
        fresh.execute(QStringLiteral("INSERT INTO tblTopics (ID, FTitle) VALUES (?, ?)"),
                      {threadId, standInTitle(threadId)});
        threads.insert(threadId);
        if (!threadIds.count(threadId))
            ++counts.unreadable; // the thread's row was named nowhere else
    });
    keepNumbering(damaged, fresh);
    // The saved posts are searchable in the new library from the start.
    SearchIndex::indexQueued(fresh);
    transaction.commit();
    return counts;
}

} // namespace Rescue
