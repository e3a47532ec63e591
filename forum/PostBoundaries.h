#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <utility>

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

// A start tag of a page's markup, as written.
struct StartTag
{
    qsizetype at = 0;                              // where its "<" stands
    QList<std::pair<QString, QString>> attributes; // names in lower case, values as written

    // The first value of that attribute (a lower-case name); "" when absent.
    QString attribute(QLatin1String name) const;
    // Whether the class attribute lists that class.
    bool hasClass(QLatin1String name) const;
};

// The later layouts mark each post by its element's start tag
// (<div class="atl-item" …>). Where the start tags of elements of that name
// (lower case) that wanted takes stand in the page's markup, in page order:
// a tag written inside a comment, a quoted value or a script's text is only
// text, as long as that ends before the next such tag; one that runs on past
// it was left open, and ends where the next tag starts. A tag longer than a
// few thousand characters is none.
QList<StartTag> startTags(const QString& html, QLatin1String name,
                          const std::function<bool(const StartTag&)>& wanted);

// The page's document type declaration, when it opens the page: a stretch
// of a page read without it would be read in the browsers' old compatible
// mode, where a table does not end a paragraph, and its posts would come
// out otherwise than on the whole page. None when it is longer than
// kMaximumDocumentType characters (no page of the forum's is).
constexpr qsizetype kMaximumDocumentType = 512;
QString documentTypeOf(const QString& markup);

} // namespace PostBoundaries
