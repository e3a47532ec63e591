#include "reader/ReadMarks.h"

#include "app/Viewer.h"
#include "store/DbHelper.h"

#include <QStringList>

namespace ReadMarks {

QList<qint64> markUpTo(DbHelper& store, qint32 postId, const ArticlesView& view)
{
    Database& db = store.library();
    QVariantList params;
    const QString pick = QStringLiteral("SELECT tblarticles.ID FROM tblarticles INNER JOIN "
                                        "tblTopics ON tblarticles.topicID = tblTopics.ID WHERE (") +
                         ArticlesQuery::condition(view, &params) +
                         QStringLiteral(") AND tblarticles.ID <= ? AND NOT coalesce("
                                        "tblarticles.FRead, 0)");
    params.append(postId);

    Transaction unit(db);
    QList<qint64> ids;
    for (Query rows = db.query(pick + QStringLiteral(" ORDER BY tblarticles.ID"), params);
         !rows.eof(); rows.next())
        ids.append(rows.integer(0));
    if (!ids.isEmpty()) {
        db.execute(QStringLiteral("UPDATE tblArticles SET FRead = 1 WHERE ID IN (") + pick +
                       QLatin1Char(')'),
                   params);
    }
    unit.commit();
    return ids;
}

QString drawAsReadScript(const QList<qint64>& ids)
{
    QStringList numbers;
    numbers.reserve(ids.size());
    for (const qint64 id : ids)
        numbers.append(QString::number(id));
    return QStringLiteral("(function(ids){for(var i=0;i<ids.length;i++){"
                          "var link=document.getElementById('s'+ids[i]);"
                          "if(link)link.style.display='none';"
                          "var row=document.getElementById(String(ids[i]));"
                          "if(row)row.style.backgroundColor='#FFF';}})([") +
           numbers.join(QLatin1Char(',')) + QStringLiteral("]);");
}

void MarkArticlesRead(DbHelper& store, Viewer& viewer, qint32 postId, const ArticlesView& view)
{
    try {
        viewer.waitUntilReady();
        const QList<qint64> ids = markUpTo(store, postId, view);
        if (!ids.isEmpty())
            viewer.runScript(drawAsReadScript(ids));
    } catch (const Fault&) {
        // Ends without a message, as a click on a page always has.
    }
}

} // namespace ReadMarks
