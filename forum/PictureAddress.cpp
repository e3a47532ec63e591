#include "forum/PictureAddress.h"

#include "html/WebAddress.h"
#include "html/PostBodyRules.h"

#include <QUrl>

namespace PictureAddress {

namespace {

// An address as a browser reads it: tabs and line breaks anywhere are
// ignored, and so are controls and spaces at either end.
QString cleaned(const QString& value)
{
    QString address;
    address.reserve(value.size());
    for (const QChar c : value) {
        if (c != u'\t' && c != u'\n' && c != u'\r')
            address += c;
    }
    qsizetype start = 0;
    qsizetype end = address.size();
    while (start < end && address.at(start).unicode() <= 0x20)
        ++start;
    while (end > start && address.at(end - 1).unicode() <= 0x20)
        --end;
    return address.mid(start, end - start);
}

QString webAddress(const QString& value)
{
    if (!PostBodyRules::isWebAddress(value))
        return QString();
    const QString address = cleaned(value);
    if (address.size() > kMaximumSize || !isWebAddress(QUrl(address)))
        return QString();
    return address;
}

} // namespace

QString real(const QString& src, const QString& original)
{
    const QString fromOriginal = webAddress(original);
    return fromOriginal.isEmpty() ? webAddress(src) : fromOriginal;
}

QString local(const QString& address)
{
    // The address travels as base64: nothing in it can be read as another
    // part of the program's address, and it comes back exactly.
    return kScheme + QLatin1Char(':') +
           QString::fromLatin1(address.toUtf8().toBase64(QByteArray::Base64UrlEncoding |
                                                         QByteArray::OmitTrailingEquals));
}

QString fromLocal(const QUrl& local)
{
    if (local.scheme() != kScheme)
        return QString();
    const QByteArray encoded = local.path(QUrl::FullyEncoded).toLatin1();
    const auto decoded = QByteArray::fromBase64Encoding(
        encoded, QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return QString();
    const QString address = QString::fromUtf8(*decoded);
    return webAddress(address) == address ? address : QString();
}

} // namespace PictureAddress
