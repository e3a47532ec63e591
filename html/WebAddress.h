#pragma once

#include <QString>
#include <QUrl>

// Whether an address may be fetched from the web at all: http or https,
// and a host.
inline bool isWebAddress(const QUrl& address)
{
    const QString scheme = address.scheme().toLower();
    return address.isValid() && !address.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}
