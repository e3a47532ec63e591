#include "store/LibraryRows.h"

#include "store/AuthorFunction.h"

namespace LibraryRows {

QString nullableText(const Query& rows, int column)
{
    return rows.isNull(column) ? QString() : rows.text(column);
}

std::optional<int> nullableInteger(const Query& rows, int column)
{
    if (rows.isNull(column))
        return std::nullopt;
    return int(rows.integer(column));
}

ThreadRecord threadOf(const Query& rows)
{
    return {qint32(rows.integer(0)), nullableText(rows, 1), nullableText(rows, 2),
            nullableText(rows, 3), nullableText(rows, 4)};
}

QString threadColumns(bool keyed, const QString& table)
{
    return QStringLiteral("%1.ID, %1.FTitle, %1.FAuthor, %1.Furl, %2")
        .arg(table, keyed ? table + QStringLiteral(".ThreadKey") : QStringLiteral("NULL"));
}

QString floorColumn(bool keyed)
{
    return keyed ? QStringLiteral("tblarticles.Floor") : QStringLiteral("NULL");
}

std::optional<ThreadRecord> firstThread(Database& db, bool keyed, const QString& condition,
                                        const QVariantList& params)
{
    Query rows = db.query(QStringLiteral("SELECT %1 FROM tblTopics WHERE %2 ORDER BY ID")
                              .arg(threadColumns(keyed), condition),
                          params);
    if (rows.eof())
        return std::nullopt;
    return threadOf(rows);
}

bool isRead(const Query& rows, int column)
{
    if (rows.isNull(column))
        return false;
    const QVariant value = rows.value(column);
    if (value.typeId() == QMetaType::QString)
        return value.toString().trimmed().toDouble() != 0;
    return value.toDouble() != 0;
}

QString viewCondition(const PostView& view, QVariantList* params)
{
    params->append(view.threadId);
    const QString author = AuthorFunction::sqlExpression(QStringLiteral("tblarticles.FPostTitle"));
    switch (view.kind) {
    case PostView::Kind::All:
        return QStringLiteral("tblTopics.ID=?");
    case PostView::Kind::Starter:
        return QStringLiteral("tblTopics.ID=? AND %1 = tblTopics.FAuthor COLLATE NOCASE").arg(author);
    case PostView::Kind::Author:
        params->append(view.author);
        if (view.withStarter)
            return QStringLiteral("tblTopics.ID=? AND (%1 = ? COLLATE NOCASE OR %1 = "
                                  "tblTopics.FAuthor COLLATE NOCASE)")
                .arg(author);
        return QStringLiteral("tblTopics.ID=? AND %1 = ? COLLATE NOCASE").arg(author);
    }
    return QStringLiteral("0");
}

const QString kViewJoin = QStringLiteral(
    " FROM tblarticles INNER JOIN tblTopics ON tblarticles.topicID = tblTopics.ID WHERE ");

} // namespace LibraryRows
