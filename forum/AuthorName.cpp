/*
 * Cuts the name out of a header line: fromHeader() finds the date label, then the first colon, and
 * trimBlanks() strips what lies between.
 */
#include "forum/AuthorName.h"

namespace AuthorName {

namespace {

const QString kReplyDate = QStringLiteral("回复日期");
const QString kPostDate = QStringLiteral("发表日期");
const QString kColon = QStringLiteral("：");

} // namespace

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
    // The reply label wins even when the post label stands earlier.
    qsizetype marker = header.indexOf(kReplyDate);
    if (marker < 0)
        marker = header.indexOf(kPostDate);
    if (marker < 0)
        return std::nullopt;
    const qsizetype colon = header.indexOf(kColon);
    const qsizetype start = colon < 0 ? 0 : colon + 1;
    if (start > marker) // the first "：" belongs to the date
        return QString();
    return trimBlanks(header.mid(start, marker - start));
}

} // namespace AuthorName
