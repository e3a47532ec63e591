// The size a picture's header claims, read before a picture is kept or
// shown: what decoding it would cost.
#include "fixture/PictureBytes.h"

#include "net/PictureType.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using PictureType::Size;

// One header and what must be read from it. The size and the verdict are apart because a header
// can be read well and still claim too much, as 7072 × 7072 does; a row without a size is never
// shown.
struct SizeCase
{
    const char* name;
    QByteArray bytes;
    std::optional<Size> size; // none: the header cannot be read
    bool shown;
};

// A size at or past the end returns the bytes whole, which would turn a case of a cut header into
// a readable one, so the sizes passed must lie inside the header.
QByteArray cut(const QByteArray& bytes, qsizetype size)
{
    return bytes.left(size);
}

// A JPEG whose frame header follows stray bytes and fill bytes, which
// decoders pass over.
QByteArray jpegWithStrayBytes(quint16 width, quint16 height)
{
    QByteArray bytes = PictureBytes::jpeg(width, height);
    // FF C0 is the marker of a baseline frame header. The builder's bytes must contain it, as the
    // insertion goes right before it.
    const qsizetype frame = bytes.indexOf("\xFF\xC0");
    // The length is given because the first byte is zero, where a plain C string would end. The
    // last two bytes, FF FF, are the fill before the marker's own FF.
    bytes.insert(frame, QByteArray("\x00\x13\x37\xFF\xFF", 5));
    return bytes;
}

// Changes only the second byte of the frame marker and leaves width and height as built. With C2
// the baseline frame becomes a progressive one, whose size must be found just the same.
QByteArray jpegWithHeight(quint16 width, quint16 height, char sofMarker)
{
    QByteArray bytes = PictureBytes::jpeg(width, height);
    bytes[bytes.indexOf("\xFF\xC0") + 1] = sofMarker;
    return bytes;
}

// The signature takes 8 bytes and the chunk's length 4, so the type starts at 12. The size stays
// in its usual place but now belongs to a chunk of another type, and must not be read from it.
QByteArray pngWithChunkFirst()
{
    QByteArray bytes = PictureBytes::png(100, 100);
    bytes.replace(12, 4, "tEXt");
    return bytes;
}

// A picture is shown if it keeps to two limits, one for its pixels and one for each side. 7071 ×
// 7071 is 49,999,041 pixels and 7072 × 7072 is 50,013,184. 32768 × 600 passes, while 600 × 32769
// has few pixels and fails by its side alone.
TEST(PictureSizeTest, TheHeaderOfEachTypeTellsItsSizeAndWhatIsTooLargeToShow)
{
    // The plain WebP forms have 14 bits for a side, so their rows pass the limit by the height:
    // 16383 × 3051 is 49,984,533 pixels, 16383 × 3053 is 50,017,299. Two sides of 0xFFFFFFFF would
    // multiply to 1 in 32 bits, so a huge claim must not slip under the limit by overflow.
    const SizeCase cases[] = {
        // 50 million pixels at most: 7071 × 7071 is under, 7072 × 7072 over.
        {"png under the pixels", PictureBytes::png(7071, 7071), Size{7071, 7071}, true},
        {"png over the pixels", PictureBytes::png(7072, 7072), Size{7072, 7072}, false},
        {"png as long as a side may be", PictureBytes::png(32768, 600), Size{32768, 600}, true},
        {"png a pixel longer", PictureBytes::png(600, 32769), Size{600, 32769}, false},
        {"png of 20000 × 20000", PictureBytes::png(20000, 20000, 1024), Size{20000, 20000}, false},
        {"png of four thousand million on a side", PictureBytes::png(0xFFFFFFFF, 0xFFFFFFFF),
         Size{0xFFFFFFFF, 0xFFFFFFFF}, false},
        {"png without pixels", PictureBytes::png(0, 10), Size{0, 10}, false},
        {"gif under", PictureBytes::gif(7071, 7071), Size{7071, 7071}, true},
        {"gif over", PictureBytes::gif(7072, 7072), Size{7072, 7072}, false},
        {"gif with a frame larger than its screen", PictureBytes::gif(100, 100, 8000, 8000),
         Size{8000, 8000}, false},
        {"gif with a frame within its screen", PictureBytes::gif(640, 480, 32, 32),
         Size{640, 480}, true},
        {"jpeg under", PictureBytes::jpeg(7071, 7071), Size{7071, 7071}, true},
        {"jpeg over", PictureBytes::jpeg(7072, 7072), Size{7072, 7072}, false},
        {"jpeg as wide as it can say", PictureBytes::jpeg(65535, 1), Size{65535, 1}, false},
        {"jpeg over, past stray bytes", jpegWithStrayBytes(7072, 7072), Size{7072, 7072}, false},
        {"progressive jpeg over", jpegWithHeight(20000, 20000, '\xC2'), Size{20000, 20000}, false},
        {"lossy webp under", PictureBytes::webpLossy(16383, 3051), Size{16383, 3051}, true},
        {"lossy webp over", PictureBytes::webpLossy(16383, 3053), Size{16383, 3053}, false},
        {"lossless webp under", PictureBytes::webpLossless(16383, 3051), Size{16383, 3051}, true},
        {"lossless webp over", PictureBytes::webpLossless(16383, 3053), Size{16383, 3053}, false},
        {"extended webp under", PictureBytes::webpExtended(7071, 7071), Size{7071, 7071}, true},
        {"extended webp over", PictureBytes::webpExtended(7072, 7072), Size{7072, 7072}, false},
        {"extended webp as large as it can say", PictureBytes::webpExtended(16777216, 16777216),
         Size{16777216, 16777216}, false},
        {"bmp under", PictureBytes::bmp(7071, 7071), Size{7071, 7071}, true},
        {"bmp over", PictureBytes::bmp(7072, 7072), Size{7072, 7072}, false},
        {"bmp top-down over", PictureBytes::bmp(7072, -7072), Size{7072, 7072}, false},
        {"bmp top-down under", PictureBytes::bmp(640, -480), Size{640, 480}, true},
        // Headers that cannot be read cannot be shown either.
        {"png cut in its header", cut(PictureBytes::png(100, 100), 20), std::nullopt, false},
        {"png whose first chunk is not its header", pngWithChunkFirst(), std::nullopt, false},
        {"gif cut in its screen", cut(PictureBytes::gif(100, 100), 8), std::nullopt, false},
        {"jpeg cut before its frame header", cut(PictureBytes::jpeg(100, 100), 20),
         std::nullopt, false},
        {"jpeg cut in its frame header", cut(PictureBytes::jpeg(100, 100), 26), std::nullopt,
         false},
        {"jpeg whose height comes later", PictureBytes::jpeg(100, 0), std::nullopt, false},
        {"lossy webp cut in its frame", cut(PictureBytes::webpLossy(100, 100), 26), std::nullopt,
         false},
        {"extended webp cut in its canvas", cut(PictureBytes::webpExtended(100, 100), 27),
         std::nullopt, false},
        {"bmp cut in its info header", cut(PictureBytes::bmp(100, 100), 24), std::nullopt, false},
        {"bmp of a negative width", PictureBytes::bmp(-100, 100), std::nullopt, false},
        {"a page", QByteArray("<html><body>图片</body></html>"), std::nullopt, false},
        {"nothing", QByteArray(), std::nullopt, false},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<Size> size = PictureType::sizeOf(c.bytes);
        // Ends the whole test on a mismatch, the rows after it included; past this line both sizes
        // are there or neither is, so one check of size is enough for both.
        ASSERT_EQ(size.has_value(), c.size.has_value());
        if (size) {
            EXPECT_EQ(size->width, c.size->width);
            EXPECT_EQ(size->height, c.size->height);
        }
        const QString problem = PictureType::sizeProblem(c.bytes);
        EXPECT_EQ(problem.isEmpty(), c.shown) << problem.toStdString();
        // The text must name the size claimed. A width of zero is left out, as in the row of 0 ×
        // 10, whose wording is not fixed here.
        if (!c.shown && size && size->width > 0) {
            EXPECT_TRUE(problem.contains(QStringLiteral("%1×%2").arg(size->width).arg(size->height)))
                << problem.toStdString();
        }
        // An unreadable header has a message of its own, so that it is not mistaken for a picture
        // that is too large.
        if (!size) {
            EXPECT_TRUE(problem.contains(QStringLiteral("读不出图片的尺寸"))) << problem.toStdString();
        }
    }
}

} // namespace
