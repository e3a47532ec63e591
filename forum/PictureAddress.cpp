/*
 * Checks and converts picture addresses both ways between the web and the program's own scheme.
 * Both directions rest on one check: real() picks an address that passes it, and fromLocal()
 * applies it again to whatever local() or anyone else encoded.
 */
#include "forum/PictureAddress.h"

#include "forum/ThreadKey.h"
#include "html/WebAddress.h"

#include <QUrl>

namespace PictureAddress {

namespace {

QString webAddress(const QString& value)
{
    const QString address = addressAsRead(value);
    // The limit applies to the address after addressAsRead(), in UTF-16 units: 2048 passes, 2049
    // gives an empty string.
    if (address.size() > kMaximumSize || !isWebAddress(address))
        return QString();
    return address;
}

} // namespace

QString real(const QString& src, const QString& original)
{
    const QString fromOriginal = webAddress(original);
    // An original that is too long also falls back to src.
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
    // Kept percent-encoded, a stray character stays as "%XX", and "%" makes the strict decoding
    // below fail.
    const QByteArray encoded = local.path(QUrl::FullyEncoded).toLatin1();
    const auto decoded = QByteArray::fromBase64Encoding(
        encoded, QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return QString();
    const QString address = QString::fromUtf8(*decoded);
    // Only an address that the check leaves unchanged is accepted, so one picture has no second
    // spelling here.
    return webAddress(address) == address ? address : QString();
}

QString refererFor(const QString& threadAddress)
{
    const std::optional<ThreadKey> key = ThreadKey::ofAddress(threadAddress);
    return key ? key->laterAddress() : threadAddress;
}

bool givesStandIns(const QString& host)
{
    // The leading dot admits "img.laibafile.cn" but not "notlaibafile.cn".
    return host == QLatin1String("laibafile.cn") || host.endsWith(QLatin1String(".laibafile.cn"));
}

} // namespace PictureAddress
