#pragma once

#include "reader/ArticlesQuery.h"

#include <QList>

class DbHelper;
class Viewer;

// Marking posts read from a click on "已读": the clicked post and every
// earlier unread post of the same view.
namespace ReadMarks {

// Marks in the library, in one unit, every unread post of the view whose ID
// is not greater than postId, and returns their IDs in order. Posts already
// read are not written again; posts outside the view are not touched.
// Throws the engine's fault; nothing is marked then.
QList<qint64> markUpTo(DbHelper& store, qint32 postId, const ArticlesView& view);

// The script that draws the given posts as read in the shown page (white
// header, "已读" hidden); posts the page does not hold are skipped.
QString drawAsReadScript(const QList<qint64>& ids);

// The whole procedure: waits for the viewer's page, marks, and redraws the
// marked posts with one script. A failure ends it silently; what was marked
// before stays.
void MarkArticlesRead(DbHelper& store, Viewer& viewer, qint32 postId, const ArticlesView& view);

} // namespace ReadMarks
