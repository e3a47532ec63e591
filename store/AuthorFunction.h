#pragma once

#include <QString>

struct sqlite3;

// The author rule (forum/AuthorName.h) as the SQL function author_name(header),
// which the library's queries call so that they and the program agree.
namespace AuthorFunction {

// SQL expression giving the author of the header held in `column`; valid on
// every connection that the store opens (registerSqlFunction).
QString sqlExpression(const QString& column);

// Makes author_name() known to a connection.
void registerSqlFunction(sqlite3* db);

} // namespace AuthorFunction
