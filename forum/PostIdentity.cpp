/*
 * Builds a comparable key from a post's header: the author, a line break, then the date and time
 * padded to fixed width; without an author or a date the key is empty.
 */
#include "forum/PostIdentity.h"

#include "forum/AuthorName.h"

#include <QRegularExpression>

namespace PostIdentity {

QString of(const QString& header)
{
    const std::optional<QString> author = AuthorName::fromHeader(header);
    if (!author || author->isEmpty())
        return {};
    static const QRegularExpression time(QStringLiteral(
        "日期[：:]\\s*([0-9]{4})-([0-9]{1,2})-([0-9]{1,2})\\s+([0-9]{1,2}):([0-9]{1,2})(?::([0-9]{1,2}))?"));
    const QRegularExpressionMatch match = time.match(header);
    if (!match.hasMatch())
        return {};
    const auto two = [&](int part) { return match.captured(part).rightJustified(2, u'0'); };
    // A header without seconds gets "00", so "2009-3-5 8:07" gives "2009-03-05 08:07:00".
    return *author + QLatin1Char('\n') + match.captured(1) + QLatin1Char('-') + two(2) +
           QLatin1Char('-') + two(3) + QLatin1Char(' ') + two(4) + QLatin1Char(':') + two(5) +
           QLatin1Char(':') + (match.captured(6).isEmpty() ? QStringLiteral("00") : two(6));
}

} // namespace PostIdentity
