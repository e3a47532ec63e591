#include "store/AuthorName.h"

#include <QList>

namespace AuthorName {

namespace {

const QString kReplyDate = QStringLiteral("回复日期");
const QString kPostDate = QStringLiteral("发表日期");
const QString kColon = QStringLiteral("：");

QString authorFromMarker(const QString& column, const QString& marker)
{
    // substr/instr count characters; trim(…, ' ') removes spaces only.
    return QStringLiteral("substr(trim(substr(%1,1,instr(%1,'%2')-1),' '),instr(%1,'%3')+1)")
        .arg(column, marker, kColon);
}

qsizetype findCodePoints(const QList<uint>& text, const QList<uint>& what)
{
    if (what.isEmpty() || what.size() > text.size())
        return -1;
    for (qsizetype i = 0; i + what.size() <= text.size(); ++i) {
        if (std::equal(what.begin(), what.end(), text.begin() + i))
            return i;
    }
    return -1;
}

} // namespace

QString sqlExpression(const QString& column)
{
    return QStringLiteral("(CASE WHEN instr(%1,'%2')>0 THEN %3 WHEN instr(%1,'%4')>0 THEN %5 END)")
        .arg(column, kReplyDate, authorFromMarker(column, kReplyDate), kPostDate,
             authorFromMarker(column, kPostDate));
}

std::optional<QString> fromHeader(const QString& header)
{
    const QList<uint> text = header.toUcs4();
    qsizetype m = findCodePoints(text, kReplyDate.toUcs4());
    if (m < 0)
        m = findCodePoints(text, kPostDate.toUcs4());
    if (m < 0)
        return std::nullopt;

    QList<uint> prefix = text.mid(0, m);
    while (!prefix.isEmpty() && prefix.first() == ' ')
        prefix.removeFirst();
    while (!prefix.isEmpty() && prefix.last() == ' ')
        prefix.removeLast();

    const qsizetype colon = findCodePoints(text, kColon.toUcs4()); // -1 when absent
    const qsizetype start = colon + 1;                             // 0-based start in prefix
    if (start >= prefix.size())
        return QString();
    const QList<uint> author = prefix.mid(start);
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(author.constData()),
                             author.size());
}

} // namespace AuthorName
