#include "net/PictureType.h"

#include <QtEndian>

namespace PictureType {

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

} // namespace PictureType
