#include "store/Library.h"

#include "store/AuthorFunction.h"
#include "store/Database.h"
#include "store/LibraryRows.h"
#include "store/Schema.h"
#include "store/SearchIndex.h"
#include "store/StoreFailure.h"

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

StoreResult<int> Library::replacePagePosts(qint32 threadId, const QString& pageId,
                                           const QList<PagePost>& posts)
{
    StoreResult<int> result;
    // A read-only library would refuse every post; it is said once.
    if (mDb->isReadOnly()) {
        result.error = StoreError::of(StoreError::Kind::ReadOnly,
                                      QStringLiteral("Cannot update. Database or object is read-only."));
        return result;
    }
    result.error = storeStep([&] {
        Transaction unit(*mDb);
        // The library keeps a page's id in 50 characters; a longer one is
        // kept cut, and found again the same way.
        const QString storedPageId = Schema::fitField(pageId, Schema::kPageIdSize);
        QList<qint64> stored;
        for (Query rows = mDb->query(QStringLiteral("SELECT ID FROM tblArticles WHERE TopicID = ? "
                                                    "AND FPosturl = ? ORDER BY ID"),
                                     {threadId, storedPageId});
             !rows.eof(); rows.next())
            stored.append(rows.integer(0));
        qsizetype position = 0;
        for (const PagePost& post : posts) {
            const QString header = Schema::fitField(post.header, kHeaderSize);
            // An empty body is stored as absent: the field refuses empty texts.
            const QVariant body = post.bodyHtml.isEmpty() ? QVariant() : QVariant(post.bodyHtml);
            try {
                if (position < stored.size()) {
                    mDb->execute(QStringLiteral("UPDATE tblArticles SET TopicID = ?, FPosturl = ?, "
                                                "FPostTitle = ?, FPostContent = ? WHERE ID = ?"),
                                 {threadId, storedPageId, header, body, stored.at(position)});
                } else {
                    mDb->execute(QStringLiteral("INSERT INTO tblArticles (TopicID, FPosturl, "
                                                "FPostTitle, FPostContent) VALUES (?, ?, ?, ?)"),
                                 {threadId, storedPageId, header, body});
                    ++result.value;
                }
            } catch (const StoreFailure& failure) {
                if (failure.kind() != StoreError::Kind::Duplicate)
                    throw;
            }
            if (position < stored.size())
                ++position;
        }
        SearchIndex::indexThread(*mDb, threadId);
        unit.commit();
    });
    if (!result.ok())
        result.value = 0;
    else
        emit postsStored(threadId, result.value);
    return result;
}

PostCursor Library::postsOf(const PostView& view)
{
    return postsWhere(view, QString(), {});
}

PostCursor Library::postsBetween(const PostView& view, qint64 firstId, qint64 lastId)
{
    return postsWhere(view, QStringLiteral(" AND tblarticles.ID BETWEEN ? AND ?"),
                      {firstId, lastId});
}

PostCursor Library::postsWhere(const PostView& view, const QString& condition,
                               const QVariantList& conditionParams)
{
    std::unique_ptr<Query> rows;
    const StoreError error = storeStep([&] {
        QVariantList params;
        const QString where = QLatin1Char('(') + viewCondition(view, &params) + QLatin1Char(')');
        params += conditionParams;
        rows = std::make_unique<Query>(mDb->query(
            QStringLiteral(
                "SELECT tblarticles.ID, tblarticles.FPostTitle, tblarticles.FPostContent, "
                "tblarticles.FPosturl, tblarticles.FRead") +
                kViewJoin + where + condition + QStringLiteral(" ORDER BY tblarticles.ID;"),
            params));
    });
    return PostCursor(std::move(rows), error);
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

PostCursor::PostCursor(std::unique_ptr<Query> rows, StoreError error)
    : mRows(std::move(rows)), mError(std::move(error))
{
}

PostCursor::PostCursor(PostCursor&&) noexcept = default;
PostCursor& PostCursor::operator=(PostCursor&&) noexcept = default;
PostCursor::~PostCursor() = default;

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
        mPost = {mRows->integer(0), nullableText(*mRows, 1), nullableText(*mRows, 2),
                 nullableText(*mRows, 3), isRead(*mRows, 4)};
        return true;
    } catch (const StoreFailure& failure) {
        mError = failure.error();
        return false;
    }
}
