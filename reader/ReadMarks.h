#pragma once

#include "store/PostView.h"
#include "store/StoreError.h"

#include <QList>
#include <QString>

class Library;

// Marking posts read from a click on "已读": the clicked post and every
// earlier unread post of the same view.
namespace ReadMarks {

struct Marked
{
    // The posts marked now, in order; posts read before are not among them.
    QList<qint64> ids;
    // Draws them as read in the shown page; empty when nothing was marked.
    QString redrawScript;
    // What kept the posts from being marked; nothing is marked then.
    StoreError error;
};

// Marks, in one unit, every unread post of the view up to postId read.
Marked markUpTo(Library& library, const PostView& view, qint64 postId);

// The script that draws the given posts as read in the shown page, the way
// the page's own script does; posts the page does not hold are skipped.
QString redrawScript(const QList<qint64>& ids);

} // namespace ReadMarks
