#include "store/Library.h"

#include "store/Database.h"
#include "store/LibraryRows.h"
#include "store/PictureStore.h"
#include "store/Schema.h"
#include "store/SearchIndex.h"
#include "store/StoreFailure.h"
#include "store/ThreadKeys.h"

#include <QSet>

#include <algorithm>
#include <utility>
#include <vector>

using namespace LibraryRows;

// ---- threads ----

StoreResult<std::optional<ThreadRecord>> Library::findThreadByKey(const ThreadKey& key)
{
    StoreResult<std::optional<ThreadRecord>> result;
    // A key the field cannot hold is no stored thread's.
    const QVariant stored = ThreadKeys::field(key);
    if (!mKeyed || stored.isNull())
        return result;
    result.error = storeStep([&] {
        result.value = firstThread(*mDb, mKeyed, QStringLiteral("ThreadKey = ?"), {stored});
    });
    return result;
}

StoreResult<std::optional<ThreadRecord>> Library::findThread(const QString& title)
{
    StoreResult<std::optional<ThreadRecord>> result;
    // A thread known by its key is another thread of the same title.
    result.error = storeStep([&] {
        result.value = firstThread(
            *mDb, mKeyed, mKeyed ? QStringLiteral("FTitle = ? AND ThreadKey IS NULL") : QStringLiteral("FTitle = ?"),
            {Schema::fitField(title, kTitleSize)});
    });
    return result;
}

StoreError Library::giveKey(qint32 id, const ThreadKey& key)
{
    if (!mKeyed)
        return StoreError::of(StoreError::Kind::ReadOnly,
                              QStringLiteral("Cannot update. Database or object is read-only."));
    return storeStep([&] {
        mDb->execute(QStringLiteral("UPDATE tblTopics SET ThreadKey = ? WHERE ID = ? AND ThreadKey IS NULL"),
                     {ThreadKeys::field(key), id});
    });
}

StoreError Library::keepAddress(qint32 id, const QString& address)
{
    return storeStep([&] {
        mDb->execute(QStringLiteral("UPDATE tblTopics SET Furl = ? WHERE ID = ?"),
                     {Schema::fitField(address, kAddressSize), id});
    });
}

StoreResult<std::optional<ThreadRecord>> Library::thread(qint32 id)
{
    StoreResult<std::optional<ThreadRecord>> result;
    result.error = storeStep(
        [&] { result.value = firstThread(*mDb, mKeyed, QStringLiteral("ID = ?"), {id}); });
    return result;
}

bool Library::titleWasCut(const QString& title)
{
    return Schema::fitField(title, kTitleSize).size() < title.size();
}

StoreResult<ThreadRecord> Library::addThread(const QString& title, const QString& starter,
                                             const QString& address, std::optional<ThreadKey> key)
{
    StoreResult<ThreadRecord> result;
    result.error = storeStep([&] {
        // An empty starter or address is stored as absent: the fields refuse
        // empty texts.
        auto field = [](const QString& text, int size) {
            return text.isEmpty() ? QVariant() : QVariant(Schema::fitField(text, size));
        };
        const QString kept = Schema::fitField(title, kTitleSize);
        QVariantList values = {kept, field(starter, kNameSize), field(address, kAddressSize)};
        if (mKeyed) {
            // A thread added without its key is known by the one its
            // address names, as an upgrade names the threads kept before.
            values.append(ThreadKeys::field(key ? key : ThreadKey::ofAddress(address)));
            mDb->execute(QStringLiteral("INSERT INTO tblTopics (FTitle, FAuthor, Furl, ThreadKey) "
                                        "VALUES (?, ?, ?, ?)"),
                         values);
        } else {
            // An older library read as it is has no keys: the engine refuses
            // this write as it refuses every other.
            mDb->execute(QStringLiteral("INSERT INTO tblTopics (FTitle, FAuthor, Furl) VALUES (?, ?, ?)"),
                         values);
        }
        const std::optional<ThreadRecord> added =
            firstThread(*mDb, mKeyed, QStringLiteral("ID = ?"), {mDb->lastInsertId()});
        if (!added)
            throw StoreFailure(StoreError::Kind::NotFound, QStringLiteral("No current record."));
        result.value = *added;
    });
    if (result.ok())
        emit threadAdded(result.value);
    return result;
}

StoreResult<QList<ThreadSummary>> Library::threads()
{
    StoreResult<QList<ThreadSummary>> result;
    result.error = storeStep([&] {
        Query rows = mDb->query(
            QStringLiteral("SELECT %1, (SELECT count(*) FROM tblArticles a WHERE a.TopicID = t.ID) "
                           "FROM tblTopics t ORDER BY t.ID")
                .arg(threadColumns(mKeyed, QStringLiteral("t"))));
        for (; !rows.eof(); rows.next())
            result.value.append({threadOf(rows), rows.integer(5)});
    });
    return result;
}

StoreResult<QList<ThreadRecord>> Library::threadsOf(const QString& starter)
{
    StoreResult<QList<ThreadRecord>> result;
    result.error = storeStep([&] {
        Query rows = mDb->query(QStringLiteral("SELECT %1 FROM tblTopics WHERE FAuthor = ? ORDER BY ID")
                                    .arg(threadColumns(mKeyed)),
                                {starter});
        for (; !rows.eof(); rows.next())
            result.value.append(threadOf(rows));
    });
    if (!result.ok())
        result.value.clear();
    return result;
}

StoreResult<QStringList> Library::starters()
{
    return startersIn(*mDb);
}

StoreResult<QStringList> Library::startersIn(Database& db)
{
    StoreResult<QStringList> result;
    // The names are told apart and put in order here, as the column's
    // case-blind collation does (ASCII letters folded, then byte by byte):
    // the engine's DISTINCT ... ORDER BY on that column takes several times
    // as long as reading the rows, and the window waits for it at start.
    // Of names differing only in case, the first stored one stands for all.
    std::vector<std::pair<QByteArray, QString>> names;
    QSet<QByteArray> seen;
    result.error = storeStep([&] {
        Query rows = db.query(QStringLiteral("SELECT FAuthor FROM tblTopics ORDER BY ID"));
        for (; !rows.eof(); rows.next()) {
            QString name = nullableText(rows, 0);
            QByteArray key = name.toUtf8();
            for (char& c : key)
                if (c >= 'A' && c <= 'Z')
                    c = char(c - 'A' + 'a');
            if (!seen.contains(key)) {
                seen.insert(key);
                names.emplace_back(std::move(key), std::move(name));
            }
        }
    });
    if (!result.ok())
        return result;
    std::sort(names.begin(), names.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    result.value.reserve(qsizetype(names.size()));
    for (auto& name : names)
        result.value.append(std::move(name.second));
    return result;
}

StoreError Library::deleteThread(qint32 id)
{
    const StoreError error = storeStep([&] {
        if (mDb->query(QStringLiteral("SELECT ID FROM tblTopics WHERE ID = ?"), {id}).eof())
            throw StoreFailure(StoreError::Kind::NotFound, QStringLiteral("No current record."));
        Transaction unit(*mDb);
        mDb->execute(QStringLiteral("DELETE FROM tblTopics WHERE ID = ?"), {id});
        SearchIndex::dropDeleted(*mDb);
        PictureStore::removeUnused(*mDb);
        unit.commit();
    });
    if (error.ok())
        emit threadDeleted(id);
    return error;
}

