/*
 * Takes the author out of a post's header line: the text between the first "：" and the date
 * marker, without blanks at its ends. authorNameFunction hands SQL values to the same fromHeader
 * that C++ callers use, so both give the same answer.
 */
#include "store/AuthorName.h"

#include <sqlite3.h>

namespace AuthorName {

namespace {

const QString kReplyDate = QStringLiteral("回复日期");
const QString kPostDate = QStringLiteral("发表日期");
const QString kColon = QStringLiteral("：");

void authorNameFunction(sqlite3_context* context, int, sqlite3_value** args)
{
    if (sqlite3_value_type(args[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    // Text first, byte count second: the first call may convert the value and so change its
    // length.
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(args[0]));
    const QString header = QString::fromUtf8(text, sqlite3_value_bytes(args[0]));
    const std::optional<QString> author = fromHeader(header);
    if (!author) {
        sqlite3_result_null(context);
        return;
    }
    const QByteArray utf8 = author->toUtf8();
    sqlite3_result_text64(context, utf8.constData(), sqlite3_uint64(utf8.size()),
                          SQLITE_TRANSIENT, SQLITE_UTF8);
}

} // namespace

// Besides the ASCII blanks, the ideographic space and the no-break space count, so names padded
// with either are trimmed too.
bool isBlank(QChar c)
{
    switch (c.unicode()) {
    case u' ':
    case u'\t':
    case u'\r':
    case u'\n':
    case u'\u3000':
    case u'\u00A0':
        return true;
    default:
        return false;
    }
}

QString trimBlanks(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text.at(begin)))
        ++begin;
    while (end > begin && isBlank(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

std::optional<QString> fromHeader(const QString& header)
{
    // The reply marker wins wherever it stands; the post marker is looked for only when there is
    // none.
    qsizetype marker = header.indexOf(kReplyDate);
    if (marker < 0)
        marker = header.indexOf(kPostDate);
    if (marker < 0)
        return std::nullopt;
    // In "作者：Ann  回复日期：" the colon is at 2 and the marker at 8, so the five characters from 3 are
    // cut out and trimmed to "Ann". Without a colon the name starts at 0.
    const qsizetype colon = header.indexOf(kColon);
    const qsizetype start = colon < 0 ? 0 : colon + 1;
    if (start > marker) // the first "：" belongs to the date
        return QString();
    return trimBlanks(header.mid(start, marker - start));
}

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

} // namespace AuthorName
