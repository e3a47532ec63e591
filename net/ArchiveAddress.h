#pragma once

#include <QString>

#include <optional>

// Addresses of the Web Archive (the Wayback Machine), where readers find the
// forum's pages now that the forum is gone: a capture is
// web.archive.org/web/<timestamp><flag>/<original address>.
namespace ArchiveAddress {

// The flags that ask for a capture's original bytes (no toolbar, links as
// the page had them) and for a picture.
inline const QString kOriginalBytes = QStringLiteral("id_");
inline const QString kPicture = QStringLiteral("im_");

// One capture address taken apart.
struct Capture
{
    QString timestamp; // 1 to 14 digits; a partial one names the nearest capture
    QString flag;      // "id_", "im_" …, or empty for the page as the archive shows it
    QString original;  // the address captured, with its scheme
};

// The capture a typed address names; nothing for an address of anything
// else (another host, a listing, a search of the archive).
std::optional<Capture> parse(const QString& address);

// The original address a typed address leads to: the captured one for a
// capture address, the address itself for any other.
QString originalOf(const QString& address);

// The address of a capture. The scheme is http, as the archive's own links
// write it.
QString capture(const QString& timestamp, const QString& flag, const QString& original);

// The address listing the captures of every address that begins with
// prefix (scheme left out), with their timestamps, addresses and statuses
// as JSON rows.
QString listingByPrefix(const QString& prefix);
// The same for one address.
QString listingOf(const QString& address);

// Whether the address is on the archive's host (captures, listings).
bool isArchiveHost(const QString& address);

} // namespace ArchiveAddress
