#pragma once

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

// Makes post_text() known to a connection.
void registerSqlFunction(sqlite3* db);

} // namespace PostText
