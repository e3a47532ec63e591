/*
 * Splits a stored header line into author, date label and date, and joins them again for line().
 * AuthorName decides whether there is an author; without one the trimmed header is kept as text
 * and no date is looked for.
 */
#include "reader/PostHeading.h"

#include "forum/AuthorName.h"
#include "store/Library.h"

#include <QRegularExpression>

namespace {

const QString kReplyDate = QStringLiteral("回复日期");
const QString kPostDate = QStringLiteral("发表日期");
const QString kGap = QStringLiteral("\u3000");

// The date after a label: the forum's "YYYY-MM-DD HH:MM:SS" (leading zeros
// or not) as written; any other text up to the next blank.
QString dateAfter(const QString& header, qsizetype from)
{
    qsizetype start = from;
    if (start < header.size() &&
        (header.at(start) == u'：' || header.at(start) == u':'))
        ++start;
    while (start < header.size() && AuthorName::isBlank(header.at(start)))
        ++start;
    // "\\G" ties the match to start, so a date further along the header is not taken. "2008-1-5
    // 9:03 x" gives "2008-1-5 9:03": seconds and leading zeros are optional, and what follows is
    // left out.
    static const QRegularExpression stamp(QStringLiteral(
        "\\G[0-9]{4}-[0-9]{1,2}-[0-9]{1,2}(?:[ \\t\\x{3000}\\x{A0}]+[0-9]{1,2}:[0-9]{1,2}(?::[0-9]{1,2})?)?"));
    const QRegularExpressionMatch match = stamp.match(header, start);
    // The blanks between date and time may be several or ideographic; simplified() makes them one
    // plain space.
    if (match.hasMatch())
        return match.captured(0).simplified();
    qsizetype end = start;
    while (end < header.size() && !AuthorName::isBlank(header.at(end)))
        ++end;
    return header.mid(start, end - start);
}

} // namespace

PostHeading PostHeading::of(const QString& header, int floor)
{
    PostHeading heading;
    heading.floor = floor;
    const std::optional<QString> author = AuthorName::fromHeader(header);
    if (!author || author->isEmpty()) {
        heading.text = AuthorName::trimBlanks(header);
        return heading;
    }
    heading.author = *author;
    // The author rule's own marker: the reply's date, else the post's.
    qsizetype marker = header.indexOf(kReplyDate);
    heading.dateLabel = kReplyDate;
    if (marker < 0) {
        marker = header.indexOf(kPostDate);
        heading.dateLabel = kPostDate;
    }
    heading.date = dateAfter(header, marker + heading.dateLabel.size());
    // Label and date are empty together, so a label with nothing after it is dropped.
    if (heading.date.isEmpty())
        heading.dateLabel.clear();
    return heading;
}

PostHeading PostHeading::of(const StoredPost& post)
{
    return of(post.header, post.threadFloor());
}

QString PostHeading::line() const
{
    // An empty author is the sign that of() filled text instead of the other fields.
    if (author.isEmpty())
        return text;
    QString line = QStringLiteral("作者：") + author;
    if (!date.isEmpty())
        line += kGap + dateLabel + QStringLiteral("：") + date;
    return line;
}
