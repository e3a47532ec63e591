#pragma once

#include <QList>
#include <QString>

// Where the posts of a thread page start in its markup, found before the
// page is parsed, so that each post can be read on its own: a body that
// leaves a table, a list, a comment or a script open would otherwise take
// every later post of the page into it.
//
// The page marks a post by its header, a table whose text names the author
// ("作者"), followed directly by the body's <div class="post">. Such a mark
// counts where the page's markup really holds it: written inside a comment,
// a quoted attribute value or the text of a script, textarea and the like,
// it is only text of a body, as long as that comment or text ends before the
// next post's header does. One that runs on past the next header was left
// open, and ends where the post after it starts.
namespace PostBoundaries {

// A table whose text holds this is a post's header (or the starter's line).
inline const QString kAuthorMark = QStringLiteral("作者");
// The class of a post's body.
inline const QString kBodyClass = QStringLiteral("post");

// Where each post's header table starts, in page order; empty when the page
// holds no such mark.
QList<qsizetype> headerStarts(const QString& html);

} // namespace PostBoundaries
