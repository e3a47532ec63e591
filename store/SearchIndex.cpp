#include "store/SearchIndex.h"

#include "store/AuthorFunction.h"
#include "store/Database.h"
#include "store/PairTokenizer.h"
#include "store/PostText.h"
#include "store/SearchSnippet.h"

#include <limits>
#include <utility>

namespace SearchIndex {

namespace {

// Posts indexed by one run of the statements: the engine's work per
// statement stays small, and progress is reported as often.
constexpr qint64 kBatch = 2000;

// The trigram tokenizer answers texts of three characters or more, the pair
// tokenizer those of two.
constexpr int kShortestTerm = 3;
constexpr int kPairTerm = 2;

// A post is queued once, whichever program changed it; the triggers use
// no function of ours, so that other programs can still write posts.
const QString kQueue = QStringLiteral("INSERT INTO SearchQueue (PostID) SELECT %1 WHERE NOT EXISTS "
                                      "(SELECT 1 FROM SearchQueue WHERE PostID = %1);");

// SearchText's rows are noted for SearchPairs once, with the text that
// SearchPairs holds for them: a row that was in step holds its old text
// before an update or delete, and nothing before an insert. A row noted
// already keeps what was noted first. The triggers use plain SQL only
// and touch no table of FTS5, so that earlier builds still write SearchText.
const QString kPairQueue = QStringLiteral(
    "INSERT INTO SearchPairQueue (PostID, Body) SELECT %1, %2 WHERE NOT EXISTS "
    "(SELECT 1 FROM SearchPairQueue WHERE PostID = %1);");

const QString kQueueTable = QStringLiteral("SearchQueue");
const QString kPairQueueTable = QStringLiteral("SearchPairQueue");

bool tableExists(Database& db, const QString& name)
{
    return !db.query(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?"),
                     {name})
                .eof();
}

qint64 queued(Database& db, const QString& queue)
{
    return db.query(QStringLiteral("SELECT count(*) FROM %1").arg(queue)).integer(0);
}

// Brings SearchPairs in step with SearchText for the noted rows that
// condition picks: what it held for them goes, their text of now comes in.
// Returns the rows taken off the queue.
qint64 followPairs(Database& db, const QString& condition, const QVariantList& params)
{
    if (!tableExists(db, kPairQueueTable))
        return 0;
    db.execute(QStringLiteral("INSERT INTO SearchPairs (SearchPairs, rowid, Body) SELECT 'delete', "
                              "PostID, Body FROM SearchPairQueue WHERE Body IS NOT NULL AND (%1)")
                   .arg(condition),
               params);
    db.execute(QStringLiteral("INSERT INTO SearchPairs (rowid, Body) SELECT ID, Body FROM SearchText "
                              "WHERE ID IN (SELECT PostID FROM SearchPairQueue WHERE %1)")
                   .arg(condition),
               params);
    db.execute(QStringLiteral("DELETE FROM SearchPairQueue WHERE ") + condition, params);
    return db.changes();
}

// Indexes anew the queued posts that condition (on SearchQueue's PostID,
// with its parameters numbered ?1 …) picks: their old entries go, and the posts
// that are still stored come back with their text of now. SearchPairs then
// follows the rows of SearchText that the same condition picks. Returns the
// posts taken off SearchQueue and the rows taken off SearchPairQueue.
std::pair<qint64, qint64> indexWhere(Database& db, const QString& condition,
                                     const QVariantList& params = {})
{
    const QString picked =
        QStringLiteral("(SELECT PostID FROM SearchQueue WHERE %1)").arg(condition);
    db.execute(QStringLiteral("INSERT INTO SearchIndex (SearchIndex, rowid, Body) "
                              "SELECT 'delete', ID, Body FROM SearchText WHERE ID IN ") +
                   picked,
               params);
    db.execute(QStringLiteral("DELETE FROM SearchText WHERE ID IN ") + picked, params);
    db.execute(QStringLiteral("INSERT INTO SearchText (ID, Author, Body) SELECT a.ID, %1, "
                              "post_text(a.FPostContent) FROM tblArticles a WHERE a.ID IN %2")
                   .arg(AuthorFunction::sqlExpression(QStringLiteral("a.FPostTitle")), picked),
               params);
    db.execute(QStringLiteral("INSERT INTO SearchIndex (rowid, Body) SELECT ID, Body FROM "
                              "SearchText WHERE ID IN ") +
                   picked,
               params);
    db.execute(QStringLiteral("DELETE FROM SearchQueue WHERE ") + condition, params);
    const qint64 posts = db.changes();
    return {posts, followPairs(db, condition, params)};
}

// The id of the last post of the next batch of the queue; the largest id
// when the batch takes all that is left.
qint64 batchEnd(Database& db, const QString& queue)
{
    const Query last =
        db.query(QStringLiteral("SELECT PostID FROM %1 ORDER BY PostID LIMIT 1 OFFSET ?").arg(queue),
                 {kBatch - 1});
    return last.eof() ? std::numeric_limits<qint64>::max() : last.integer(0);
}

int characters(const QString& text)
{
    return int(text.toUcs4().size());
}

QString likePattern(const QString& text)
{
    QString escaped = text;
    escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
        .replace(QLatin1Char('%'), QLatin1String("\\%"))
        .replace(QLatin1Char('_'), QLatin1String("\\_"));
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

// The text as one FTS5 string: whatever it holds (quotes, operators, "*",
// NEAR, column names) is matched as the characters it is.
QString phrase(const QString& text)
{
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// Where a search reads its posts from: the rows (tblArticles as "a" among
// them), the condition that picks the posts holding the text with its
// parameters, the expressions of each post's author and visible text, and
// the order of the posts.
struct Source
{
    QString rows;
    QString match;
    QVariantList text;
    QString author;
    QString body;
    QString order;
};

SearchResults collect(Database& db, const SearchRequest& request, const Source& source)
{
    QString sql = QStringLiteral("SELECT a.ID, a.TopicID, a.FPosturl, t.FTitle, %1, %2 FROM %3 "
                                 "JOIN tblTopics t ON t.ID = a.TopicID WHERE %4")
                      .arg(source.author, source.body, source.rows, source.match);
    QVariantList params = source.text;
    if (request.threadId != 0) {
        sql += QStringLiteral(" AND a.TopicID = ?");
        params << request.threadId;
    }
    if (!request.author.isEmpty()) {
        sql += QStringLiteral(" AND %1 = ? COLLATE NOCASE").arg(source.author);
        params << request.author;
    }
    sql += QStringLiteral(" ORDER BY %1 LIMIT ?").arg(source.order);
    params << qint64(request.limit) + 1;

    SearchResults results;
    for (Query rows = db.query(sql, params); !rows.eof(); rows.next()) {
        if (results.hits.size() == request.limit) {
            results.more = true;
            break;
        }
        const QString body = rows.isNull(5) ? QString() : rows.text(5);
        const SearchSnippet snippet = SearchSnippet::around(body, request.text);
        results.hits.append({rows.integer(0), qint32(rows.integer(1)),
                             rows.isNull(2) ? QString() : rows.text(2), rows.text(3),
                             rows.isNull(4) ? QString() : rows.text(4), snippet.text,
                             snippet.matchStart, snippet.matchLength});
    }
    return results;
}

// SearchPairs keeps only which posts hold each pair (detail none, no
// sizes): a search reads the texts it finds anyway. Its rows are those of
// SearchText, read from there when the engine checks it.
void createPairs(Database& db)
{
    db.execute(
        QStringLiteral(
            "CREATE TABLE SearchPairQueue (PostID INTEGER PRIMARY KEY, Body TEXT);"
            "CREATE VIRTUAL TABLE SearchPairs USING fts5(Body, content='SearchText', "
            "content_rowid='ID', tokenize='%1', detail='none', columnsize=0);"
            "CREATE TRIGGER SearchPairQueueInsert AFTER INSERT ON SearchText BEGIN %2 END;"
            "CREATE TRIGGER SearchPairQueueUpdate AFTER UPDATE OF ID, Body ON SearchText "
            "BEGIN %3 %2 END;"
            "CREATE TRIGGER SearchPairQueueDelete AFTER DELETE ON SearchText BEGIN %3 END;")
            .arg(QLatin1String(PairTokenizer::kName),
                 kPairQueue.arg(QStringLiteral("new.ID"), QStringLiteral("NULL")),
                 kPairQueue.arg(QStringLiteral("old.ID"), QStringLiteral("old.Body"))));
}

} // namespace

void create(Database& db)
{
    db.execute(
        QStringLiteral(
            "CREATE TABLE SearchQueue (PostID INTEGER PRIMARY KEY);"
            "CREATE TABLE SearchText (ID INTEGER PRIMARY KEY, Author TEXT, Body TEXT);"
            "CREATE INDEX SearchTextAuthor ON SearchText (Author COLLATE NOCASE, ID);"
            "CREATE VIRTUAL TABLE SearchIndex USING fts5(Body, content='SearchText', "
            "content_rowid='ID', tokenize='trigram');"
            "CREATE TRIGGER SearchQueueInsert AFTER INSERT ON tblArticles BEGIN %1 END;"
            "CREATE TRIGGER SearchQueueUpdate AFTER UPDATE OF ID, FPostTitle, FPostContent ON "
            "tblArticles BEGIN %2 %1 END;"
            "CREATE TRIGGER SearchQueueDelete AFTER DELETE ON tblArticles BEGIN %2 END;"
            "INSERT INTO SearchQueue (PostID) SELECT ID FROM tblArticles;")
            .arg(kQueue.arg(QStringLiteral("new.ID")), kQueue.arg(QStringLiteral("old.ID"))));
    createPairs(db);
}

bool exists(Database& db)
{
    return !db.query(QStringLiteral("SELECT 1 FROM sqlite_master WHERE name = 'SearchIndex'"))
                .eof();
}

bool hasPairs(Database& db)
{
    return tableExists(db, QStringLiteral("SearchPairs"));
}

void addPairs(Database& db, const Progress& progress)
{
    createPairs(db);
    const qint64 total = db.query(QStringLiteral("SELECT count(*) FROM SearchText")).integer(0);
    if (total == 0)
        return;
    qint64 done = 0;
    if (progress)
        progress(done, total);
    for (qint64 after = std::numeric_limits<qint64>::min(); done < total;) {
        const Query last = db.query(QStringLiteral("SELECT ID FROM SearchText WHERE ID > ?1 "
                                                   "ORDER BY ID LIMIT 1 OFFSET ?2"),
                                    {after, kBatch - 1});
        const qint64 bound = last.eof() ? std::numeric_limits<qint64>::max() : last.integer(0);
        db.execute(QStringLiteral("INSERT INTO SearchPairs (rowid, Body) SELECT ID, Body FROM "
                                  "SearchText WHERE ID > ?1 AND ID <= ?2"),
                   {after, bound});
        done = bound == std::numeric_limits<qint64>::max() ? total : qMin(total, done + kBatch);
        after = bound;
        if (progress)
            progress(done, total);
    }
}

void indexQueued(Database& db, const Progress& progress)
{
    // The posts waiting are counted; when none are, the rows of SearchText
    // that an earlier build changed, which only SearchPairs has to follow.
    qint64 total = queued(db, kQueueTable);
    const bool pairsOnly = total == 0;
    const QString& queue = pairsOnly ? kPairQueueTable : kQueueTable;
    if (pairsOnly && tableExists(db, kPairQueueTable))
        total = queued(db, kPairQueueTable);
    if (total == 0)
        return;
    qint64 done = 0;
    if (progress)
        progress(done, total);
    for (qint64 bound = 0; bound != std::numeric_limits<qint64>::max();) {
        bound = batchEnd(db, queue);
        const auto [posts, pairs] = indexWhere(db, QStringLiteral("PostID <= ?1"), {bound});
        done = qMin(total, done + (pairsOnly ? pairs : posts));
        if (progress)
            progress(done, total);
    }
}

void indexThread(Database& db, qint32 threadId)
{
    // The stretch of the queue that holds the thread's waiting posts, and in
    // it the posts of the thread: each statement then reads a few pages'
    // worth of the queue, looking each post up by its id, rather than every
    // post of the thread, which a long download would read again batch
    // after batch. CROSS JOIN has the engine walk the queue, not the thread.
    const Query stretch = db.query(QStringLiteral("SELECT min(q.PostID), max(q.PostID) FROM SearchQueue q "
                                                  "CROSS JOIN tblArticles a ON a.ID = q.PostID "
                                                  "WHERE a.TopicID = ?"),
                                   {threadId});
    if (stretch.isNull(0))
        return;
    indexWhere(db,
               QStringLiteral("PostID BETWEEN ?1 AND ?2 AND EXISTS (SELECT 1 FROM tblArticles t "
                              "WHERE t.ID = PostID AND t.TopicID = ?3)"),
               {stretch.integer(0), stretch.integer(1), threadId});
}

void dropDeleted(Database& db)
{
    indexWhere(db, QStringLiteral("PostID NOT IN (SELECT ID FROM tblArticles)"));
}

void catchUp(Database& db)
{
    if (queued(db, kQueueTable) == 0 &&
        (!tableExists(db, kPairQueueTable) || queued(db, kPairQueueTable) == 0))
        return;
    Transaction unit(db);
    indexQueued(db);
    unit.commit();
}

namespace {

// SearchPairs answers for SearchText when it follows every change of it.
bool pairsInStep(Database& db)
{
    return tableExists(db, kPairQueueTable) && queued(db, kPairQueueTable) == 0;
}

} // namespace

SearchResults find(Database& db, const SearchRequest& request)
{
    // Posts still waiting for the index (a library that may not be written
    // cannot take them in) are in no index yet: every post's text is read,
    // so that none stored is missed.
    if (queued(db, kQueueTable) != 0)
        return scan(db, request);
    if (characters(request.text) >= kShortestTerm) {
        // The index yields its rows in id order: no sorting of every match.
        return collect(db, request,
                       {QStringLiteral("SearchIndex JOIN SearchText x ON x.ID = SearchIndex.rowid "
                                       "JOIN tblArticles a ON a.ID = x.ID"),
                        QStringLiteral("SearchIndex MATCH ?"), {phrase(request.text)},
                        QStringLiteral("x.Author"), QStringLiteral("x.Body"),
                        QStringLiteral("SearchIndex.rowid")});
    }
    if (characters(request.text) == kPairTerm && pairsInStep(db)) {
        // The posts that hold the pair, in id order; the text itself decides,
        // as it does when every text is read.
        return collect(db, request,
                       {QStringLiteral("SearchPairs JOIN SearchText x ON x.ID = SearchPairs.rowid "
                                       "JOIN tblArticles a ON a.ID = x.ID"),
                        QStringLiteral("SearchPairs MATCH ? AND x.Body LIKE ? ESCAPE '\\'"),
                        {phrase(request.text), likePattern(request.text)},
                        QStringLiteral("x.Author"), QStringLiteral("x.Body"),
                        QStringLiteral("SearchPairs.rowid")});
    }
    // Too short for a term of the index, or SearchPairs is behind the texts
    // (an earlier build changed them in a library that may not be written):
    // every stored text is read.
    return collect(db, request,
                   {QStringLiteral("SearchText x JOIN tblArticles a ON a.ID = x.ID"),
                    QStringLiteral("x.Body LIKE ? ESCAPE '\\'"), {likePattern(request.text)},
                    QStringLiteral("x.Author"), QStringLiteral("x.Body"), QStringLiteral("x.ID")});
}

SearchResults scan(Database& db, const SearchRequest& request)
{
    const QString body = QStringLiteral("post_text(a.FPostContent)");
    return collect(db, request,
                   {QStringLiteral("tblArticles a"), body + QStringLiteral(" LIKE ? ESCAPE '\\'"),
                    {likePattern(request.text)},
                    AuthorFunction::sqlExpression(QStringLiteral("a.FPostTitle")), body,
                    QStringLiteral("a.ID")});
}

} // namespace SearchIndex
