#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The picture type bytes are, by their signature: what a server calls a
// picture may be a page or anything else. And the size a picture's header
// claims, which is what showing it costs: a small file may claim more pixels
// than the memory of the machine holds.
namespace PictureType {

// At most this many pixels, and at most this many on a side, are shown or
// kept: 50 million pixels take 200 MB once decoded.
constexpr qint64 kMaximumPixels = 50'000'000;
constexpr qint64 kMaximumSide = 32768;

struct Size
{
    qint64 width = 0;
    qint64 height = 0;
};

// "image/png", "image/jpeg", "image/gif", "image/webp" or "image/bmp"; empty
// for bytes of any other kind.
QString of(const QByteArray& bytes);

// The size the picture's header claims: PNG's IHDR, GIF's logical screen
// widened by every frame, JPEG's frame header (SOF), WebP's VP8, VP8L or
// VP8X chunk, BMP's info header. None when the header cannot be read:
// bytes of no known type, or cut short before the size.
std::optional<Size> sizeOf(const QByteArray& bytes);

// Why the picture may not be kept or shown, in words for the user; empty
// when its size is known and within the bounds above.
QString sizeProblem(const QByteArray& bytes);

} // namespace PictureType
