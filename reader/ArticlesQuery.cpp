#include "reader/ArticlesQuery.h"

#include "store/AuthorName.h"

namespace ArticlesQuery {

namespace {

const QString kSelect = QStringLiteral(
    "SELECT tblTopics.FTitle, tblarticles.ID, tblarticles.FPostTitle, tblarticles.FPostContent, "
    "tblarticles.TopicID, tblarticles.FPosturl, tblarticles.FRead FROM tblarticles INNER JOIN "
    "tblTopics ON tblarticles.topicID = tblTopics.ID WHERE ");

} // namespace

QString condition(const ArticlesView& view, QVariantList* params)
{
    params->append(view.topicId);
    if (view.showAll)
        return QStringLiteral("(((tblTopics.ID)=?))");

    // A post whose header names no author (no date marker) gives NULL here and
    // so never matches a name: it shows only in the all-posts view.
    const QString author = AuthorName::sqlExpression(QStringLiteral("tblarticles.FPostTitle"));
    params->append(view.author);
    if (view.withStarter) {
        // The starter is the thread's own FAuthor, the text the thread list
        // shows in its author column for this thread.
        return QStringLiteral("tblTopics.ID=? AND (%1 = ? COLLATE NOCASE OR %1 = "
                              "tblTopics.FAuthor COLLATE NOCASE)")
            .arg(author);
    }
    return QStringLiteral("tblTopics.ID=? AND %1 = ? COLLATE NOCASE").arg(author);
}

Query open(Database& db, const ArticlesView& view)
{
    QVariantList params;
    const QString where = condition(view, &params);
    return db.query(kSelect + where + QStringLiteral(" ORDER BY tblarticles.ID;"), params);
}

QString threadTitle(Database& db, const ArticlesView& view)
{
    Query thread =
        db.query(QStringLiteral("SELECT FTitle FROM tblTopics WHERE ID = ?;"), {view.topicId});
    return thread.eof() || thread.isNull(0) ? QString() : thread.text(0);
}

bool isRead(const Query& rows)
{
    if (rows.isNull(Read))
        return false;
    const QVariant value = rows.value(Read);
    // The engine's truth: a number other than 0 (a text counts by its
    // leading number, as in the queries that pick unread posts).
    if (value.typeId() == QMetaType::QString)
        return value.toString().trimmed().toDouble() != 0;
    return value.toDouble() != 0;
}

} // namespace ArticlesQuery
