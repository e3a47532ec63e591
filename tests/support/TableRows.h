#pragma once

#include "store/Database.h"

#include <QStringList>

// Every column of every row of a library table, in the order of the rows'
// ids: the order of a thread's posts is part of the library.
inline QStringList tableRows(Database& database, const QString& table)
{
    QStringList rows;
    Query q = database.query(QStringLiteral("SELECT rowid, * FROM %1 ORDER BY rowid").arg(table));
    for (; !q.eof(); q.next()) {
        QStringList columns;
        for (int c = 0; c < q.columnCount(); ++c)
            columns.append(q.isNull(c) ? QStringLiteral("<null>") : q.text(c));
        rows.append(columns.join(QLatin1Char('|')));
    }
    return rows;
}
