#include "net/ArchiveAddress.h"

#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

namespace ArchiveAddress {

namespace {

const QString kHost = QStringLiteral("web.archive.org");

// A captured address as the archive writes it after the flag: with its
// scheme, with the scheme's slashes folded to one (as some links carry
// it), or without any scheme.
QString completed(QString original)
{
    static const QRegularExpression folded(QStringLiteral("^(https?):/+"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = folded.match(original);
    if (match.hasMatch())
        return match.captured(1).toLower() + QStringLiteral("://") + original.mid(match.capturedEnd());
    return QStringLiteral("http://") + original;
}

QString withoutScheme(const QString& address)
{
    static const QRegularExpression scheme(QStringLiteral("^https?://"),
                                           QRegularExpression::CaseInsensitiveOption);
    QString rest = address;
    return rest.remove(scheme);
}

QString listing(const QString& url, bool prefix)
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("url"), url);
    if (prefix)
        query.addQueryItem(QStringLiteral("matchType"), QStringLiteral("prefix"));
    query.addQueryItem(QStringLiteral("output"), QStringLiteral("json"));
    query.addQueryItem(QStringLiteral("fl"), QStringLiteral("timestamp,original,statuscode"));
    query.addQueryItem(QStringLiteral("filter"), QStringLiteral("statuscode:200"));
    QUrl address(QStringLiteral("http://web.archive.org/cdx/search/cdx"));
    address.setQuery(query);
    return address.toString(QUrl::FullyEncoded);
}

} // namespace

bool isArchiveHost(const QString& address)
{
    const QUrl url = QUrl::fromUserInput(address.trimmed());
    const QString scheme = url.scheme().toLower();
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           url.host().compare(kHost, Qt::CaseInsensitive) == 0;
}

std::optional<Capture> parse(const QString& address)
{
    const QString typed = address.trimmed();
    if (!isArchiveHost(typed))
        return std::nullopt;
    // The captured address is everything after the flag, its own query
    // included; it is read from the typed text, since parsing the whole as
    // one address would take the captured address's query for the
    // archive's.
    static const QRegularExpression form(
        QStringLiteral("^(?:https?://)?web\\.archive\\.org(?::\\d+)?/web/(\\d{1,14})([a-z]{2}_)?/(.+)$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = form.match(typed);
    if (!match.hasMatch())
        return std::nullopt;
    Capture capture{match.captured(1), match.captured(2).toLower(), completed(match.captured(3))};
    const QUrl original(capture.original);
    if (!original.isValid() || original.host().isEmpty() || isArchiveHost(capture.original))
        return std::nullopt;
    return capture;
}

QString originalOf(const QString& address)
{
    const std::optional<Capture> found = parse(address);
    return found ? found->original : address;
}

QString capture(const QString& timestamp, const QString& flag, const QString& original)
{
    return QStringLiteral("http://%1/web/%2%3/%4").arg(kHost, timestamp, flag, original);
}

QString listingByPrefix(const QString& prefix)
{
    return listing(withoutScheme(prefix), true);
}

QString listingOf(const QString& address)
{
    return listing(withoutScheme(address), false);
}

} // namespace ArchiveAddress
