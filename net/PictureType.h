#pragma once

#include <QByteArray>
#include <QString>

// The picture type bytes are, by their signature: what a server calls a
// picture may be a page or anything else.
namespace PictureType {

// "image/png", "image/jpeg", "image/gif", "image/webp" or "image/bmp"; empty
// for bytes of any other kind.
QString of(const QByteArray& bytes);

} // namespace PictureType
