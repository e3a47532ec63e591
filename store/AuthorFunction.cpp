/*
 * Wraps AuthorName::fromHeader as an SQL function, so a query that uses sqlExpression needs
 * registerSqlFunction to have run on its connection first.
 */
#include "store/AuthorFunction.h"

#include "forum/AuthorName.h"

#include <sqlite3.h>

namespace AuthorFunction {

namespace {

void authorNameFunction(sqlite3_context* context, int, sqlite3_value** args)
{
    if (sqlite3_value_type(args[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    // The text is fetched before its byte count, because fetching may convert the value and change
    // its length.
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(args[0]));
    const QString header = QString::fromUtf8(text, sqlite3_value_bytes(args[0]));
    const std::optional<QString> author = AuthorName::fromHeader(header);
    // No author becomes NULL, while an empty author stays an empty text, so queries can tell the
    // two apart.
    if (!author) {
        sqlite3_result_null(context);
        return;
    }
    const QByteArray utf8 = author->toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, since utf8 is gone once this function returns.
    sqlite3_result_text64(context, utf8.constData(), sqlite3_uint64(utf8.size()),
                          SQLITE_TRANSIENT, SQLITE_UTF8);
}

} // namespace

QString sqlExpression(const QString& column)
{
    return QStringLiteral("author_name(%1)").arg(column);
}

void registerSqlFunction(sqlite3* db)
{
    sqlite3_create_function_v2(db, "author_name", 1,
                               SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
                               authorNameFunction, nullptr, nullptr, nullptr);
}

} // namespace AuthorFunction
