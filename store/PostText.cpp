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
    const int size = sqlite3_value_bytes(args[0]);
    QByteArray text =
        static_cast<Known*>(sqlite3_user_data(context))->take(QByteArray::fromRawData(body, size));
    if (text.isNull())
        text = fromBody(QString::fromUtf8(body, size)).toUtf8();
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

void Known::keep(const QString& body, const QString& text)
{
    if (!QStringView(body).isValidUtf16())
        return;
    QByteArray key = body.toUtf8();
    QByteArray value = text.toUtf8();
    // An empty text is a text all the same, told apart from none.
    if (value.isNull())
        value = QByteArray("");
    const qsizetype bytes = key.size() + value.size();
    if (mBytes + bytes > kMostBytes) {
        mTexts.clear();
        mBytes = 0;
    }
    if (const auto kept = mTexts.constFind(key); kept != mTexts.constEnd())
        mBytes -= kept.key().size() + kept.value().size();
    mTexts.insert(std::move(key), std::move(value));
    mBytes += bytes;
}

QByteArray Known::take(const QByteArray& body)
{
    const auto kept = mTexts.find(body);
    if (kept == mTexts.end())
        return QByteArray();
    QByteArray text = std::move(kept.value());
    mBytes -= kept.key().size() + text.size();
    mTexts.erase(kept);
    return text;
}

void registerSqlFunction(sqlite3* db, Known& known)
{
    sqlite3_create_function_v2(db, "post_text", 1,
                               SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, &known,
                               postTextFunction, nullptr, nullptr, nullptr);
}

} // namespace PostText
