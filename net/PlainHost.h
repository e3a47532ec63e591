#pragma once

#include <QString>
#include <QUrl>

// A host as the fetches compare it: in its encoded form, letter case and a
// closing dot not mattering, so that "Img.Example.com." and
// "img.example.com" are one host.
inline QString plainHost(const QUrl& address)
{
    QString host = address.host(QUrl::FullyEncoded).toLower();
    while (host.endsWith(QLatin1Char('.')))
        host.chop(1);
    return host;
}
