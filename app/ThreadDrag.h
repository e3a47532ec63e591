#pragma once

#include <QList>
#include <QString>

class QMimeData;

// Threads dragged from the thread list: their IDs, under the program's own
// type, so that nothing else dropped on the tree is taken for them.
namespace ThreadDrag {

inline const QString kMimeType = QStringLiteral("application/x-velmora-thread-ids");

QMimeData* make(const QList<qint32>& threadIds);
// The IDs the data carries; none when it carries no threads.
QList<qint32> threadIds(const QMimeData& data);

} // namespace ThreadDrag
