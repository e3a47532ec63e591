#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

struct sqlite3;

// The text a reader sees in a stored post body: what the search index holds,
// so that a search finds words as they read and never the markup around
// them (tag and attribute names, attribute values, the letters of character
// references, picture placeholders). It is the document layer's innerText
// of the body: character references decoded, a text split by tags joined
// again, <br> and blocks giving line breaks.
//
// The index is filled by the store's own statements, which call this as the
// SQL function post_text(body); it is registered on every connection the
// store opens and is never named in the file's schema, so that any other
// program can still write the library's tables.
namespace PostText {

QString fromBody(const QString& body);

// Texts of bodies worked out before they were stored (with their page, away
// from the event loop), which post_text() gives for those bodies instead of
// reading each again on the connection's thread. Each is taken once; what
// is never asked for goes when too much is kept.
class Known
{
public:
    // Keeps the text of the body, as fromBody gives it. A body whose UTF-16
    // is broken is left out: stored as UTF-8 it reads back otherwise.
    void keep(const QString& body, const QString& text);
    // The text kept for the body's UTF-8 bytes, taken out; null when none.
    QByteArray take(const QByteArray& body);

private:
    static constexpr qsizetype kMostBytes = 16 * 1024 * 1024;
    QHash<QByteArray, QByteArray> mTexts;
    qsizetype mBytes = 0;
};

// Makes post_text() known to a connection; the texts known answer for their
// bodies.
void registerSqlFunction(sqlite3* db, Known& known);

} // namespace PostText
