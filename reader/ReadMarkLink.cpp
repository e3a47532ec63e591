/*
 * Turns a post and its view into a zorv address and reads such an address back. build joins the
 * prefix, the post number and viewFields; parse splits at the slashes, then at the bars, and one
 * field that does not convert drops the whole link. A view may come back changed: one of neither
 * kind All nor kind Author is written as the starter's name with False|False, which parse reads as
 * that author's view.
 */
#include "reader/ReadMarkLink.h"

#include <QStringList>
#include <QUrl>

namespace ReadMarkLink {

namespace {

std::optional<bool> flag(const QString& text)
{
    if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    return std::nullopt;
}

QString flagText(bool flag)
{
    return flag ? QStringLiteral("True") : QStringLiteral("False");
}

// Blanks around the number are accepted; an empty field, other text or a value beyond 32 bits,
// such as 2147483648, gives nothing.
std::optional<qint32> number(const QString& text)
{
    bool ok = false;
    const qint32 value = text.trimmed().toInt(&ok);
    return ok ? std::optional<qint32>(value) : std::nullopt;
}

} // namespace

bool isCommandLink(const QString& address)
{
    return address.section(QLatin1Char(':'), 0, 0) == QLatin1String("zorv");
}

std::optional<ReadMark> parse(const QString& address)
{
    if (!isCommandLink(address))
        return std::nullopt;
    const QStringList pieces = address.split(QLatin1Char('/'));
    if (pieces.size() < 3)
        return std::nullopt;
    const QStringList fields = pieces.at(2).split(QLatin1Char('|'));
    if (fields.size() != 6 || fields.at(0) != QLatin1String("Showstyle"))
        return std::nullopt;
    const auto post = number(fields.at(1));
    const auto thread = number(fields.at(2));
    const auto all = flag(fields.at(4));
    const auto withStarter = flag(fields.at(5));
    if (!post || !thread || !all || !withStarter)
        return std::nullopt;
    // Decoded only after the splitting, so a "/" or "|" inside a name, which travels as %2F or
    // %7C, is not taken for a separator.
    const QString name = QUrl::fromPercentEncoding(fields.at(3).toUtf8());
    return ReadMark{*post, *all ? PostView::allOf(*thread)
                                : PostView::authorOf(*thread, name, *withStarter)};
}

QString viewFields(const PostView& view, const QString& starter)
{
    // Every view but one author's names the starter: the thread list's
    // views have always carried the starter's name.
    const QString& name = view.kind == PostView::Kind::Author ? view.author : starter;
    return QString::number(view.threadId) + QLatin1Char('|') + encodeName(name) +
           QLatin1Char('|') + flagText(view.kind == PostView::Kind::All) + QLatin1Char('|') +
           flagText(view.kind == PostView::Kind::Author && view.withStarter) + QLatin1Char('/');
}

QString build(qint64 postId, const PostView& view, const QString& starter)
{
    return kPrefix + QString::number(postId) + QLatin1Char('|') + viewFields(view, starter);
}

QString encodeName(const QString& name)
{
    // encodeURIComponent leaves letters, digits and - _ . ! ~ * ' ( ) alone.
    return QString::fromLatin1(QUrl::toPercentEncoding(name, QByteArrayLiteral("!*'()")));
}

} // namespace ReadMarkLink
