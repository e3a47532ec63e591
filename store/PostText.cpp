#include "store/PostText.h"

#include "html/HtmlDocument.h"

#include <sqlite3.h>

namespace PostText {

namespace {

void postTextFunction(sqlite3_context* context, int, sqlite3_value** args)
{
    if (sqlite3_value_type(args[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const auto* body = reinterpret_cast<const char*>(sqlite3_value_text(args[0]));
    const QByteArray text =
        fromBody(QString::fromUtf8(body, sqlite3_value_bytes(args[0]))).toUtf8();
    sqlite3_result_text64(context, text.constData(), sqlite3_uint64(text.size()), SQLITE_TRANSIENT,
                          SQLITE_UTF8);
}

} // namespace

QString fromBody(const QString& body)
{
    const HtmlParse parsed = HtmlDocument::parse(body);
    // A body nested beyond what any browser lays out shows no text either:
    // it is kept out of the index rather than failing the write that stored
    // it.
    if (!parsed.document)
        return QString();
    return parsed.document->getElementsByTagName(QStringLiteral("body")).item(0).innerText();
}

void registerSqlFunction(sqlite3* db)
{
    sqlite3_create_function_v2(db, "post_text", 1,
                               SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
                               postTextFunction, nullptr, nullptr, nullptr);
}

} // namespace PostText
