/*
 * Copies 16-bit units into a QString, choosing the compressed or plain form by the first two
 * bytes.
 */
#include "import/JetText.h"

namespace JetText {

QString decode(const char* bytes, qsizetype size)
{
    const auto* in = reinterpret_cast<const unsigned char*>(bytes);
    QString text;
    if (size >= 2 && in[0] == 0xFF && in[1] == 0xFE) {
        text.reserve(size - 2);
        bool compressed = true;
        qsizetype i = 2;
        while (i < size) {
            // The switch byte adds no character: FF FE 41 00 2D 4E gives "A", then U+4E2D.
            if (in[i] == 0) {
                compressed = !compressed;
                ++i;
            } else if (compressed) {
                text.append(QChar(char16_t(in[i])));
                ++i;
            } else if (i + 1 < size) {
                text.append(QChar(char16_t(in[i] | (in[i + 1] << 8))));
                i += 2;
            } else {
                break; // half a character at the end
            }
        }
        return text;
    }
    text.resize(size / 2);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    // An odd last byte is dropped: five bytes give two characters.
    for (qsizetype i = 0; i + 1 < size; i += 2)
        out[i / 2] = char16_t(in[i] | (in[i + 1] << 8));
    return text;
}

} // namespace JetText
