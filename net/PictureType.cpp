#include "net/PictureType.h"

#include <QCoreApplication>
#include <QtEndian>

#include <algorithm>

namespace PictureType {

namespace {

// Bytes read from a header, every read checked against its end: a header
// may be cut short anywhere.
class HeaderReader
{
public:
    explicit HeaderReader(const QByteArray& bytes) : mBytes(bytes) {}

    bool has(qsizetype offset, qsizetype count) const
    {
        return offset >= 0 && count >= 0 && offset <= mBytes.size() - count;
    }
    quint8 byte(qsizetype offset) const { return quint8(mBytes.at(offset)); }
    quint32 bigEndian16(qsizetype offset) const
    {
        return qFromBigEndian<quint16>(mBytes.constData() + offset);
    }
    quint32 bigEndian32(qsizetype offset) const
    {
        return qFromBigEndian<quint32>(mBytes.constData() + offset);
    }
    quint32 littleEndian16(qsizetype offset) const
    {
        return qFromLittleEndian<quint16>(mBytes.constData() + offset);
    }
    quint32 littleEndian24(qsizetype offset) const
    {
        return littleEndian16(offset) | (quint32(byte(offset + 2)) << 16);
    }
    quint32 littleEndian32(qsizetype offset) const
    {
        return qFromLittleEndian<quint32>(mBytes.constData() + offset);
    }
    bool matches(qsizetype offset, const char* text, qsizetype count) const
    {
        return has(offset, count) && mBytes.mid(offset, count) == QByteArray(text, count);
    }

private:
    const QByteArray& mBytes;
};

std::optional<Size> pngSize(const HeaderReader& in)
{
    // The signature, then IHDR: always the first chunk.
    if (!in.has(8, 16) || !in.matches(12, "IHDR", 4))
        return std::nullopt;
    return Size{in.bigEndian32(16), in.bigEndian32(20)};
}

// Skips the sub-blocks that follow an extension or a frame's first byte;
// the position after the ending empty block, or -1 when cut short.
qsizetype skipSubBlocks(const HeaderReader& in, qsizetype at)
{
    while (in.has(at, 1)) {
        const quint8 length = in.byte(at);
        at += 1 + length;
        if (length == 0)
            return at;
    }
    return -1;
}

std::optional<Size> gifSize(const HeaderReader& in)
{
    if (!in.has(6, 7))
        return std::nullopt;
    // Decoders widen the screen to a frame that is larger than it.
    Size size{in.littleEndian16(6), in.littleEndian16(8)};
    const quint8 flags = in.byte(10);
    qsizetype at = 13;
    if (flags & 0x80)
        at += 3 * (qsizetype(1) << ((flags & 0x07) + 1));
    while (in.has(at, 1)) {
        const quint8 block = in.byte(at);
        if (block == 0x21) { // an extension: its label, then sub-blocks
            at = skipSubBlocks(in, at + 2);
        } else if (block == 0x2C) { // a frame: where, how large, then its pixels
            if (!in.has(at, 10))
                break;
            size.width = std::max<qint64>(size.width, in.littleEndian16(at + 1) +
                                                          in.littleEndian16(at + 5));
            size.height = std::max<qint64>(size.height, in.littleEndian16(at + 3) +
                                                            in.littleEndian16(at + 7));
            const quint8 frameFlags = in.byte(at + 9);
            at += 10;
            if (frameFlags & 0x80)
                at += 3 * (qsizetype(1) << ((frameFlags & 0x07) + 1));
            at = in.has(at, 1) ? skipSubBlocks(in, at + 1) : -1; // the code size, then data
        } else {
            break; // the trailer, or bytes no decoder reads on from
        }
        if (at < 0)
            break;
    }
    return size;
}

bool isFrameHeader(quint8 marker)
{
    // SOF0–SOF15 but for DHT (C4), JPG (C8) and DAC (CC).
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 &&
           marker != 0xCC;
}

std::optional<Size> jpegSize(const HeaderReader& in)
{
    qsizetype at = 2;
    for (;;) {
        // Decoders pass over stray bytes and fill bytes before a marker.
        while (in.has(at, 1) && in.byte(at) != 0xFF)
            ++at;
        while (in.has(at, 1) && in.byte(at) == 0xFF)
            ++at;
        if (!in.has(at, 1))
            return std::nullopt;
        const quint8 marker = in.byte(at++);
        if (marker == 0xD9 || marker == 0xDA) // the end, or pixels before any frame header
            return std::nullopt;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8))
            continue; // markers without a length
        if (!in.has(at, 2))
            return std::nullopt;
        const quint32 length = in.bigEndian16(at);
        if (isFrameHeader(marker)) {
            if (length < 7 || !in.has(at, 7))
                return std::nullopt;
            const Size size{in.bigEndian16(at + 5), in.bigEndian16(at + 3)};
            // A height of 0 is given later (DNL), which decoders refuse.
            if (size.width == 0 || size.height == 0)
                return std::nullopt;
            return size;
        }
        if (length < 2)
            return std::nullopt;
        at += length;
    }
}

std::optional<Size> webpSize(const HeaderReader& in)
{
    if (!in.has(12, 8))
        return std::nullopt;
    constexpr qsizetype kChunk = 20; // where the first chunk's data begins
    if (in.matches(12, "VP8 ", 4)) {
        // A key frame's three-byte tag, the start code, then the sizes.
        if (!in.has(kChunk, 10) || !in.matches(kChunk + 3, "\x9D\x01\x2A", 3))
            return std::nullopt;
        return Size{in.littleEndian16(kChunk + 6) & 0x3FFF,
                    in.littleEndian16(kChunk + 8) & 0x3FFF};
    }
    if (in.matches(12, "VP8L", 4)) {
        if (!in.has(kChunk, 5) || in.byte(kChunk) != 0x2F)
            return std::nullopt;
        const quint32 bits = in.littleEndian32(kChunk + 1);
        return Size{(bits & 0x3FFF) + 1, ((bits >> 14) & 0x3FFF) + 1};
    }
    if (in.matches(12, "VP8X", 4)) {
        if (!in.has(kChunk, 10))
            return std::nullopt;
        return Size{qint64(in.littleEndian24(kChunk + 4)) + 1,
                    qint64(in.littleEndian24(kChunk + 7)) + 1};
    }
    return std::nullopt;
}

std::optional<Size> bmpSize(const HeaderReader& in)
{
    if (!in.has(14, 4))
        return std::nullopt;
    const quint32 headerSize = in.littleEndian32(14);
    if (headerSize == 12) { // the old core header: 16-bit sizes
        if (!in.has(18, 4))
            return std::nullopt;
        return Size{in.littleEndian16(18), in.littleEndian16(20)};
    }
    if (headerSize < 40 || !in.has(18, 8))
        return std::nullopt;
    const auto width = qint32(in.littleEndian32(18));
    const auto height = qint32(in.littleEndian32(22));
    if (width <= 0 || height == 0)
        return std::nullopt;
    // A negative height is a picture stored top-down.
    return Size{width, height < 0 ? -qint64(height) : qint64(height)};
}

} // namespace

QString of(const QByteArray& bytes)
{
    if (bytes.startsWith("\x89PNG\r\n\x1A\n"))
        return QStringLiteral("image/png");
    if (bytes.startsWith("\xFF\xD8\xFF"))
        return QStringLiteral("image/jpeg");
    if (bytes.startsWith("GIF87a") || bytes.startsWith("GIF89a"))
        return QStringLiteral("image/gif");
    if (bytes.size() >= 12 && bytes.startsWith("RIFF") && bytes.mid(8, 4) == "WEBP")
        return QStringLiteral("image/webp");
    // "BM", the file's size, two reserved words and where the pixels start:
    // the header alone is 14 bytes and the pixels lie past it.
    if (bytes.size() > 26 && bytes.startsWith("BM")) {
        const auto offset = qFromLittleEndian<quint32>(bytes.constData() + 10);
        if (offset >= 26 && offset < quint32(bytes.size()))
            return QStringLiteral("image/bmp");
    }
    return QString();
}

std::optional<Size> sizeOf(const QByteArray& bytes)
{
    const QString type = of(bytes);
    const HeaderReader in(bytes);
    if (type == QLatin1String("image/png"))
        return pngSize(in);
    if (type == QLatin1String("image/gif"))
        return gifSize(in);
    if (type == QLatin1String("image/jpeg"))
        return jpegSize(in);
    if (type == QLatin1String("image/webp"))
        return webpSize(in);
    if (type == QLatin1String("image/bmp"))
        return bmpSize(in);
    return std::nullopt;
}

QString sizeProblem(const QByteArray& bytes)
{
    const std::optional<Size> size = sizeOf(bytes);
    if (!size || size->width <= 0 || size->height <= 0)
        return QCoreApplication::translate("PictureType", "读不出图片的尺寸，无法显示");
    if (size->width > kMaximumSide || size->height > kMaximumSide ||
        size->width * size->height > kMaximumPixels)
        return QCoreApplication::translate(
                   "PictureType", "图片有 %1×%2 像素，超过了能显示的 %3 万像素（每边至多 %4）")
            .arg(size->width)
            .arg(size->height)
            .arg(kMaximumPixels / 10000)
            .arg(kMaximumSide);
    return QString();
}

} // namespace PictureType
