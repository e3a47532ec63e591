#include "store/Library.h"

#include "forum/PostIdentity.h"
#include "store/AuthorFunction.h"
#include "store/Database.h"
#include "store/LibraryRows.h"
#include "store/Schema.h"
#include "store/SearchIndex.h"
#include "store/StoreFailure.h"

#include <QHash>

using namespace LibraryRows;

// ---- posts ----

StoreResult<QString> Library::lastStoredPageId(qint32 threadId)
{
    StoreResult<QString> result;
    result.error = storeStep([&] {
        Query rows = mDb->query(QStringLiteral("SELECT FPosturl FROM tblArticles WHERE TopicID = ? "
                                               "ORDER BY ID DESC LIMIT 1"),
                                {threadId});
        if (!rows.eof())
            result.value = nullableText(rows, 0);
    });
    return result;
}

StoreResult<QSet<QString>> Library::storedPageIds(qint32 threadId)
{
    StoreResult<QSet<QString>> result;
    result.error = storeStep([&] {
        Query rows = mDb->query(
            QStringLiteral("SELECT DISTINCT FPosturl FROM tblArticles WHERE TopicID = ? AND FPosturl IS NOT NULL"),
            {threadId});
        for (; !rows.eof(); rows.next())
            result.value.insert(nullableText(rows, 0));
    });
    return result;
}

namespace {

// What became of one post of a page.
enum class Stored { Added, Rewritten, Skipped };

// One post as the store writes it: the fields as they fit the library.
struct PostFields
{
    qint32 threadId = 0;
    QString pageId;
    QString header;
    QVariant body;
};

std::optional<qint64> firstId(Database& db, const QString& sql, const QVariantList& params)
{
    const Query rows = db.query(sql, params);
    if (rows.eof())
        return std::nullopt;
    return rows.integer(0);
}

// The thread's posts without a floor by who wrote them and when, read once
// for a page when one of its posts with a floor is not found otherwise: a
// thread kept from the old layout, whose headers the forum wrote otherwise.
class FloorlessPosts
{
public:
    FloorlessPosts(Database& db, qint32 threadId) : mDb(db), mThreadId(threadId) {}

    std::optional<qint64> take(const QString& identity)
    {
        if (identity.isEmpty())
            return std::nullopt;
        if (!mRead) {
            mRead = true;
            // Most threads have no such post: that is told by the index of
            // their headers alone, without reading the thread.
            if (mDb.query(QStringLiteral("SELECT 1 FROM tblArticles INDEXED BY PostHeaders "
                                         "WHERE TopicID = ? AND Floor IS NULL LIMIT 1"),
                          {mThreadId})
                    .eof())
                return std::nullopt;
            for (Query rows = mDb.query(QStringLiteral("SELECT ID, FPostTitle FROM tblArticles "
                                                       "WHERE TopicID = ? AND Floor IS NULL ORDER BY ID"),
                                        {mThreadId});
                 !rows.eof(); rows.next()) {
                const QString found = PostIdentity::of(rows.text(1));
                if (!found.isEmpty() && !mByIdentity.contains(found))
                    mByIdentity.insert(found, rows.integer(0));
            }
        }
        const auto found = mByIdentity.constFind(identity);
        if (found == mByIdentity.constEnd())
            return std::nullopt;
        const qint64 id = *found;
        mByIdentity.erase(found);
        return id;
    }

private:
    Database& mDb;
    qint32 mThreadId;
    bool mRead = false;
    QHash<QString, qint64> mByIdentity;
};

// A post with a floor is the thread's post of that floor, whichever page
// holds it now, as long as the page it came from or who wrote it and when
// agree (a post cannot take another's place by naming its floor); a post
// kept from a page without floors becomes it when its header matches, or
// who wrote it and when.
Stored storeFloor(Database& db, const PostFields& post, int floor, FloorlessPosts& floorless)
{
    if (const Query kept = db.query(QStringLiteral("SELECT ID, FPosturl, FPostTitle FROM tblArticles "
                                                   "WHERE TopicID = ? AND Floor = ?"),
                                    {post.threadId, floor});
        !kept.eof()) {
        if (kept.text(1) != post.pageId &&
            PostIdentity::of(kept.text(2)) != PostIdentity::of(post.header))
            return Stored::Skipped;
        db.execute(QStringLiteral("UPDATE tblArticles SET FPostTitle = ?, FPostContent = ?, "
                                  "FPosturl = ? WHERE ID = ?"),
                   {post.header, post.body, post.pageId, kept.integer(0)});
        return Stored::Rewritten;
    }
    std::optional<qint64> unnumbered =
        firstId(db, QStringLiteral("SELECT ID FROM tblArticles WHERE TopicID = ? "
                                   "AND FPostTitle = ? AND Floor IS NULL"),
                {post.threadId, post.header});
    if (!unnumbered)
        unnumbered = floorless.take(PostIdentity::of(post.header));
    if (unnumbered) {
        db.execute(QStringLiteral("UPDATE tblArticles SET Floor = ?, FPostTitle = ?, "
                                  "FPostContent = ?, FPosturl = ? WHERE ID = ?"),
                   {floor, post.header, post.body, post.pageId, *unnumbered});
        return Stored::Rewritten;
    }
    db.execute(QStringLiteral("INSERT INTO tblArticles (TopicID, FPosturl, FPostTitle, "
                              "FPostContent, Floor) VALUES (?, ?, ?, ?, ?)"),
               {post.threadId, post.pageId, post.header, post.body, floor});
    return Stored::Added;
}

// A post without a floor rewrites the post stored before in its place on
// the page (unless a floor took that one over meanwhile), or is added; a
// header that another post of the thread without a floor has is skipped.
Stored storeInPlace(Database& db, const PostFields& post, std::optional<qint64> place)
{
    try {
        if (place) {
            db.execute(QStringLiteral("UPDATE tblArticles SET FPosturl = ?, FPostTitle = ?, "
                                      "FPostContent = ? WHERE ID = ? AND Floor IS NULL"),
                       {post.pageId, post.header, post.body, *place});
            if (db.changes() > 0)
                return Stored::Rewritten;
        }
        db.execute(QStringLiteral("INSERT INTO tblArticles (TopicID, FPosturl, FPostTitle, "
                                  "FPostContent) VALUES (?, ?, ?, ?)"),
                   {post.threadId, post.pageId, post.header, post.body});
        return Stored::Added;
    } catch (const StoreFailure& failure) {
        if (failure.kind() != StoreError::Kind::Duplicate)
            throw;
        return Stored::Skipped;
    }
}

} // namespace

StoreResult<int> Library::replacePagePosts(qint32 threadId, const QString& pageId,
                                           const QList<PagePost>& posts, PageStoring* outcome)
{
    StoreResult<int> result;
    PageStoring counts;
    // A read-only library would refuse every post; it is said once.
    if (mDb->isReadOnly()) {
        result.error = StoreError::of(StoreError::Kind::ReadOnly,
                                      QStringLiteral("Cannot update. Database or object is read-only."));
        if (outcome)
            *outcome = counts;
        return result;
    }
    result.error = storeStep([&] {
        Transaction unit(*mDb);
        // The library keeps a page's id in 50 characters; a longer one is
        // kept cut, and found again the same way.
        PostFields fields{threadId, Schema::fitField(pageId, Schema::kPageIdSize), {}, {}};
        QList<qint64> places;
        for (Query rows = mDb->query(QStringLiteral("SELECT ID FROM tblArticles WHERE TopicID = ? "
                                                    "AND FPosturl = ? AND Floor IS NULL ORDER BY ID"),
                                     {threadId, fields.pageId});
             !rows.eof(); rows.next())
            places.append(rows.integer(0));
        qsizetype position = 0;
        FloorlessPosts floorless(*mDb, threadId);
        for (const PagePost& post : posts) {
            fields.header = Schema::fitField(post.header, kHeaderSize);
            // An empty body is stored as absent: the field refuses empty texts.
            fields.body = post.bodyHtml.isEmpty() ? QVariant() : QVariant(post.bodyHtml);
            Stored stored = Stored::Skipped;
            if (post.floor) {
                stored = storeFloor(*mDb, fields, *post.floor, floorless);
            } else {
                std::optional<qint64> place;
                if (position < places.size())
                    place = places.at(position++);
                stored = storeInPlace(*mDb, fields, place);
            }
            if (stored != Stored::Skipped && post.visibleText && !post.bodyHtml.isEmpty())
                mDb->knownTexts().keep(post.bodyHtml, *post.visibleText);
            switch (stored) {
            case Stored::Added:
                ++counts.added;
                break;
            case Stored::Rewritten:
                ++counts.rewritten;
                break;
            case Stored::Skipped:
                ++counts.skipped;
                break;
            }
        }
        unit.commit();
    });
    if (!result.ok())
        counts = {};
    result.value = counts.added;
    if (outcome)
        *outcome = counts;
    if (result.ok())
        emit postsStored(threadId, result.value);
    return result;
}

PostCursor Library::postsOf(const PostView& view)
{
    return postsWhere(view, QString(), {}, 0);
}

PostCursor Library::postsBetween(const PostView& view, qint64 firstId, qint64 lastId)
{
    return postsWhere(view, QStringLiteral(" AND tblarticles.ID BETWEEN ? AND ?"),
                      {firstId, lastId}, firstId);
}

PostCursor Library::postsWhere(const PostView& view, const QString& condition,
                               const QVariantList& conditionParams, qint64 firstId)
{
    std::unique_ptr<Query> rows;
    std::unique_ptr<Query> places;
    int before = 0;
    const StoreError error = storeStep([&] {
        QVariantList params;
        const QString where = QLatin1Char('(') + viewCondition(view, &params) + QLatin1Char(')');
        params += conditionParams;
        rows = std::make_unique<Query>(mDb->query(
            QStringLiteral(
                "SELECT tblarticles.ID, tblarticles.FPostTitle, tblarticles.FPostContent, "
                "tblarticles.FPosturl, tblarticles.FRead, %1")
                    .arg(floorColumn(mKeyed)) +
                kViewJoin + where + condition + QStringLiteral(" ORDER BY tblarticles.ID;"),
            params));
        // Every post's place among all the thread's posts, whichever the
        // view picks: read beside the view's rows from the thread's index
        // alone, in the same order, so that it costs little and holds
        // nothing.
        if (firstId > 0)
            before = int(mDb->query(QStringLiteral("SELECT count(*) FROM tblArticles WHERE "
                                                   "TopicID = ? AND ID < ?"),
                                    {view.threadId, firstId})
                             .integer(0));
        places = std::make_unique<Query>(
            mDb->query(QStringLiteral("SELECT ID FROM tblArticles WHERE TopicID = ? AND ID >= ? "
                                      "ORDER BY ID"),
                       {view.threadId, firstId}));
    });
    return PostCursor(std::move(rows), std::move(places), before, error);
}

StoreResult<QList<PostMark>> Library::postMarksOf(const PostView& view)
{
    StoreResult<QList<PostMark>> result;
    result.error = storeStep([&] {
        QVariantList params;
        const QString where = viewCondition(view, &params);
        for (Query rows =
                 mDb->query(QStringLiteral("SELECT tblarticles.ID, tblarticles.FRead") + kViewJoin +
                                where + QStringLiteral(" ORDER BY tblarticles.ID"),
                            params);
             !rows.eof(); rows.next())
            result.value.append({rows.integer(0), isRead(rows, 1)});
    });
    if (!result.ok())
        result.value.clear();
    return result;
}

StoreResult<QStringList> Library::authorsOf(qint32 threadId)
{
    StoreResult<QStringList> result;
    result.error = storeStep([&] {
        const QString author = AuthorFunction::sqlExpression(QStringLiteral("FPostTitle"));
        Query rows = mDb->query(
            QStringLiteral("SELECT author FROM (SELECT %1 AS author, min(ID) AS first FROM "
                           "tblArticles WHERE TopicID = ? GROUP BY %1 COLLATE NOCASE) "
                           "WHERE author IS NOT NULL ORDER BY first")
                .arg(author),
            {threadId});
        for (; !rows.eof(); rows.next())
            result.value.append(rows.text(0));
    });
    return result;
}

StoreResult<QList<qint64>> Library::markReadUpTo(const PostView& view, qint64 postId)
{
    StoreResult<QList<qint64>> result;
    result.error = storeStep([&] {
        QVariantList params;
        const QString pick = QStringLiteral("SELECT tblarticles.ID") + kViewJoin + QLatin1Char('(') +
                             viewCondition(view, &params) +
                             QStringLiteral(") AND tblarticles.ID <= ? AND NOT coalesce("
                                            "tblarticles.FRead, 0)");
        params.append(postId);
        Transaction unit(*mDb);
        for (Query rows = mDb->query(pick + QStringLiteral(" ORDER BY tblarticles.ID"), params);
             !rows.eof(); rows.next())
            result.value.append(rows.integer(0));
        if (!result.value.isEmpty())
            mDb->execute(QStringLiteral("UPDATE tblArticles SET FRead = 1 WHERE ID IN (") + pick +
                             QLatin1Char(')'),
                         params);
        unit.commit();
    });
    if (!result.ok())
        result.value.clear();
    return result;
}

// ---- the cursor ----

PostCursor::PostCursor(std::unique_ptr<Query> rows, std::unique_ptr<Query> places, int before,
                       StoreError error)
    : mRows(std::move(rows)), mPlaces(std::move(places)), mPassed(before), mError(std::move(error))
{
}

PostCursor::PostCursor(PostCursor&&) noexcept = default;
PostCursor& PostCursor::operator=(PostCursor&&) noexcept = default;
PostCursor::~PostCursor() = default;

int PostCursor::placeOf(qint64 id)
{
    // The thread's posts before this one are passed and counted; the post
    // itself stays current, for the next post of the view is later.
    while (mPlaces && !mPlaces->eof() && mPlaces->integer(0) < id) {
        mPlaces->next();
        ++mPassed;
    }
    return mPassed + 1;
}

bool PostCursor::next()
{
    if (!mRows || !mError.ok())
        return false;
    try {
        if (mStarted)
            mRows->next();
        mStarted = true;
        if (mRows->eof())
            return false;
        const qint64 id = mRows->integer(0);
        mPost = {id,
                 nullableText(*mRows, 1),
                 nullableText(*mRows, 2),
                 nullableText(*mRows, 3),
                 isRead(*mRows, 4),
                 nullableInteger(*mRows, 5),
                 placeOf(id)};
        return true;
    } catch (const StoreFailure& failure) {
        mError = failure.error();
        return false;
    }
}
