/*
 * Writes thread IDs as comma-separated decimal text and reads them back, so 3 and 17 travel as
 * "3,17".
 */
#include "app/ThreadDrag.h"

#include <QMimeData>
#include <QStringList>

namespace ThreadDrag {

QMimeData* make(const QList<qint32>& threadIds)
{
    QStringList numbers;
    for (const qint32 id : threadIds)
        numbers.append(QString::number(id));
    auto* data = new QMimeData;
    data->setData(kMimeType, numbers.join(u',').toLatin1());
    return data;
}

QList<qint32> threadIds(const QMimeData& data)
{
    QList<qint32> ids;
    const QList<QByteArray> numbers = data.data(kMimeType).split(',');
    for (const QByteArray& number : numbers) {
        bool ok = false;
        const qint32 id = number.toInt(&ok);
        // Missing data splits into one empty piece, which toInt() refuses, so the list stays
        // empty.
        if (ok && id > 0)
            ids.append(id);
    }
    return ids;
}

} // namespace ThreadDrag
