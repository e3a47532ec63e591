/*
 * Reads a Jet file's raw pages and turns the first thing found wrong into a JetRefusal; a default
 * JetRefusal means the check passed. checkFile() has to come first, since the page count it sets
 * is the limit checkTableDefinition() holds page numbers against. That second check follows one
 * table from its definition page along the continuation pages to the map of its data pages. Page
 * reads there go through readPage(), which succeeds only with a whole page, so the fixed offsets
 * used afterwards stay inside the buffer.
 */
#include "import/JetFileCheck.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <array>

namespace JetFileCheck {

namespace {

// The comparisons take sizeof of this array, so the terminating zero counts: the file must have a
// zero byte straight after the name.
constexpr char kJetName[] = "Standard Jet DB";
constexpr char kAceName[] = "Standard ACE DB";
constexpr char kSqliteName[] = "SQLite format 3";
constexpr int kVersionOffset = 0x14;
constexpr int kMaskedStart = 0x18;
constexpr int kMaskedLength = 128;
// Offset 62 lies in the masked stretch, which runs from 24 to 151, so the value means something
// only after unmask().
constexpr int kKeyOffset = 0x3e;
constexpr int kRowCountOffset = 0x0c;
constexpr int kUsageMapOffset = 55;
constexpr int kColumnCountOffset = 45;
constexpr quint32 kMaxColumns = 255;

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// Puts the number together low byte first, whatever the byte order of the machine. The caller
// makes sure that offset + 4 is within the page.
quint32 int32At(const QByteArray& page, int offset)
{
    const auto* b = reinterpret_cast<const unsigned char*>(page.constData()) + offset;
    return quint32(b[0]) | quint32(b[1]) << 8 | quint32(b[2]) << 16 | quint32(b[3]) << 24;
}

quint16 int16At(const QByteArray& page, int offset)
{
    const auto* b = reinterpret_cast<const unsigned char*>(page.constData()) + offset;
    return quint16(b[0] | b[1] << 8);
}

// The engine hides part of its first page under RC4 with a fixed key; the
// database key, which says whether the other pages are encrypted, is in it.
void unmask(QByteArray& page)
{
    // RC4 is an XOR with a key stream, so a second call on the same page would mask it again. The
    // page must hold at least 152 bytes; checkFile() calls this after it has made sure of a full
    // page.
    const std::array<unsigned char, 4> key = {0xC7, 0xDA, 0x39, 0x6B};
    std::array<unsigned char, 256> s{};
    for (int i = 0; i < 256; ++i)
        s[i] = static_cast<unsigned char>(i);
    // Key setup: the four key bytes are repeated over the 256 entries to shuffle the table.
    for (int i = 0, j = 0; i < 256; ++i) {
        j = (j + s[i] + key[i % key.size()]) & 0xFF;
        std::swap(s[i], s[j]);
    }
    // The stream starts at its first byte for offset 24, so masked byte n is always paired with
    // stream byte n.
    for (int n = 0, i = 0, j = 0; n < kMaskedLength; ++n) {
        i = (i + 1) & 0xFF;
        j = (j + s[i]) & 0xFF;
        std::swap(s[i], s[j]);
        page[kMaskedStart + n] = char(page[kMaskedStart + n] ^ s[(s[i] + s[j]) & 0xFF]);
    }
}

bool readPage(QFile& file, qint64 page, QByteArray* bytes)
{
    // The page number is 64 bits wide, so the product does not wrap for large files.
    if (!file.seek(page * kPageSize))
        return false;
    *bytes = file.read(kPageSize);
    return bytes->size() == kPageSize;
}

// The bounds of a row of a data page, or false when the page's row table
// does not hold it.
bool rowBounds(const QByteArray& page, int row, int* start, int* end)
{
    // Rows fill a page from its end downwards: row 0 ends at 4096 and each later row ends where
    // the one before it starts. The starts are two-byte entries from offset 14, so the end of row
    // 1 is read at 12 + 2 = 14, the entry of row 0. The mask drops the top three bits, which are
    // not part of the offset.
    const int rows = int16At(page, kRowCountOffset);
    if (row >= rows || kRowCountOffset + 2 + rows * 2 > kPageSize)
        return false;
    *start = int16At(page, kRowCountOffset + 2 + row * 2) & 0x1FFF;
    *end = row == 0 ? kPageSize : int16At(page, kRowCountOffset + row * 2) & 0x1FFF;
    // With three rows the table takes bytes 14 to 19, so a row may not start before 20. The masked
    // offsets can still reach 8191, hence the test against the page size.
    return *start >= kRowCountOffset + 2 + rows * 2 && *start < *end && *end <= kPageSize;
}

// The last page a bitmap of pages marks, counted from first; -1 when it
// marks none.
qint64 lastMapped(const QByteArray& bytes, int from, int to, qint64 first)
{
    // Searches from the top down, so the first set bit belongs to the highest page. With first =
    // 100 and 0x05 as the one nonzero byte, at from, bit 2 is found and the result is 102. The -1
    // for an empty map is below any page count, so such a map passes the callers' range test.
    for (int at = to - 1; at >= from; --at) {
        const auto byte = static_cast<unsigned char>(bytes.at(at));
        for (int bit = 7; bit >= 0; --bit)
            if (byte & (1 << bit))
                return first + qint64(at - from) * 8 + bit;
    }
    return -1;
}

} // namespace

QString damaged(const QString& path, const QString& reason)
{
    return QCoreApplication::translate("JetFileCheck", "文件 %1 已损坏或不完整（%2），无法导入。")
        .arg(shown(path), reason);
}

// 21 bytes are enough to decide. Fewer give false, as the size is tested before any byte is looked
// at.
bool isJetHeader(const QByteArray& firstBytes)
{
    return firstBytes.size() > kVersionOffset && firstBytes.at(0) == 0 &&
           firstBytes.mid(4, sizeof kJetName) == QByteArray(kJetName, sizeof kJetName) &&
           firstBytes.at(kVersionOffset) == 1;
}

bool isJetFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && isJetHeader(file.read(kVersionOffset + 1));
}

JetRefusal checkFile(const QString& path, qint64* pages)
{
    using Kind = JetRefusal::Kind;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return JetRefusal::of(Kind::Unreadable,
                              QCoreApplication::translate("JetFileCheck", "无法读取文件 %1：%2。")
                                  .arg(shown(path), file.errorString()));
    const qint64 size = file.size();
    // The format is decided before the length is judged, so that a short file of another kind is
    // told what it is and not called damaged. A file too short to hold the version byte counts as
    // no Jet file.
    QByteArray first = file.read(kPageSize);
    if (first.startsWith(QByteArray(kSqliteName)))
        return JetRefusal::of(
            Kind::OurLibrary,
            QCoreApplication::translate("JetFileCheck",
                                        "文件 %1 已经是 Velmora 的帖子库（SQLite 数据库），"
                                        "不是旧版程序的帖子库，不需要导入：直接打开它即可。")
                .arg(shown(path)));
    // The version is left out here, unlike in isJetHeader(), so that a Jet file of another version
    // gets to the OtherFormat refusal and not to NotJet.
    const bool jetName = first.size() > kVersionOffset && first.at(0) == 0 &&
                         first.mid(4, sizeof kJetName) == QByteArray(kJetName, sizeof kJetName);
    const bool aceName = first.size() > kVersionOffset && first.at(0) == 0 &&
                         first.mid(4, sizeof kAceName) == QByteArray(kAceName, sizeof kAceName);
    if (aceName || (jetName && first.at(kVersionOffset) != 1)) {
        const QString which =
            aceName ? QCoreApplication::translate("JetFileCheck", "Access 2007 或更新版本")
            : first.at(kVersionOffset) == 0
                ? QCoreApplication::translate("JetFileCheck", "Jet 3（Access 97）")
                : QCoreApplication::translate("JetFileCheck", "未知版本");
        return JetRefusal::of(Kind::OtherFormat,
                              QCoreApplication::translate(
                                  "JetFileCheck", "文件 %1 是 %2 格式的数据库，不是旧版程序的帖子库"
                                                  "（Jet 4，Access 2000 格式），无法导入。")
                                  .arg(shown(path), which));
    }
    if (!jetName)
        return JetRefusal::of(
            Kind::NotJet,
            QCoreApplication::translate(
                "JetFileCheck", "文件 %1 不是旧版程序的帖子库：它不是 Jet（Access）数据库文件。")
                .arg(shown(path)));
    if (first.size() < kPageSize || size < 3 * kPageSize)
        return JetRefusal::of(
            Kind::Damaged,
            damaged(path,
                    QCoreApplication::translate("JetFileCheck", "文件只有 %1 字节").arg(size)));
    // A file of 12300 bytes, for example, is three pages and 12 bytes over, and is refused.
    if (size % kPageSize != 0)
        return JetRefusal::of(
            Kind::Damaged, damaged(path, QCoreApplication::translate(
                                             "JetFileCheck", "文件长度 %1 字节不是整页，结尾被截断")
                                             .arg(size)));
    unmask(first);
    if (int32At(first, kKeyOffset) != 0)
        return JetRefusal::of(
            Kind::Encrypted,
            QCoreApplication::translate("JetFileCheck", "文件 %1 是加密的 Jet 数据库，无法导入。")
                .arg(shown(path)));
    *pages = size / kPageSize;
    return {};
}

JetRefusal checkTableDefinition(QFile& file, const QString& path, qint64 pages, quint32 page)
{
    using Kind = JetRefusal::Kind;
    auto refuse = [&](const QString& reason) { return JetRefusal::of(Kind::Damaged, damaged(path, reason)); };
    QByteArray definition;
    // The order of the tests matters: the page number is checked before the read, and the type
    // byte is looked at only when the read gave a full page.
    if (page == 0 || page >= pages || !readPage(file, page, &definition) || definition.at(0) != 2)
        return refuse(QCoreApplication::translate("JetFileCheck", "第 %1 页不是表定义").arg(page));
    if (int16At(definition, kColumnCountOffset) == 0 || int16At(definition, kColumnCountOffset) > kMaxColumns)
        return refuse(
            QCoreApplication::translate("JetFileCheck", "第 %1 页的表定义列数不对").arg(page));
    // A long definition continues on further pages; each lies in the file
    // and is a definition page, and the chain ends.
    QByteArray next = definition;
    // The walk overwrites next and leaves definition alone, which is needed again for the map
    // below. A chain that takes more steps than the file has pages must have come back to a page,
    // so the step limit ends a loop.
    for (qint64 steps = 0; int32At(next, 4) != 0; ++steps) {
        const quint32 nextPage = int32At(next, 4);
        if (steps >= pages || nextPage >= pages || !readPage(file, nextPage, &next) || next.at(0) != 2)
            return refuse(QCoreApplication::translate("JetFileCheck", "第 %1 页的表定义接续页不对")
                              .arg(page));
    }
    // The map of the table's data pages is a row of a data page: a bitmap
    // in the row itself, or pages of bitmaps it names.
    const quint32 mapRow = int32At(definition, kUsageMapOffset);
    // The low byte of the reference is the row and the rest is the page: 0x0501 is row 1 of page
    // 5. The row needs at least five bytes, a type byte and one four-byte number.
    QByteArray mapPage;
    int start = 0;
    int end = 0;
    if ((mapRow >> 8) >= pages || !readPage(file, mapRow >> 8, &mapPage) || mapPage.at(0) != 1 ||
        !rowBounds(mapPage, int(mapRow & 0xFF), &start, &end) || end - start < 5)
        return refuse(QCoreApplication::translate("JetFileCheck", "第 %1 页的表找不到它的数据页表")
                          .arg(page));
    const char type = mapPage.at(start);
    if (type == 0) {
        // Here the four bytes after the type are the page that the first bit stands for, and the
        // bitmap fills the rest of the row. A row of exactly five bytes has an empty bitmap and
        // passes.
        const qint64 first = int32At(mapPage, start + 1);
        if (lastMapped(mapPage, start + 5, end, first) >= pages)
            return refuse(
                QCoreApplication::translate("JetFileCheck", "第 %1 页的表的数据页在文件之外")
                    .arg(page));
        return {};
    }
    if (type != 1)
        return refuse(QCoreApplication::translate("JetFileCheck", "第 %1 页的表的数据页表类型不明")
                          .arg(page));
    for (int at = start + 1; at + 4 <= end; at += 4) {
        const quint32 bitmapPage = int32At(mapPage, at);
        QByteArray bitmap;
        // An empty slot marks no pages, but it still takes up its range, because first is worked
        // out from the slot's position.
        if (bitmapPage == 0)
            continue;
        if (bitmapPage >= pages || !readPage(file, bitmapPage, &bitmap) || bitmap.at(0) != 5)
            return refuse(
                QCoreApplication::translate("JetFileCheck", "第 %1 页的表的数据页表指向文件之外")
                    .arg(page));
        // A bitmap page has a four-byte head and covers 4092 * 8 = 32736 pages, so the second
        // slot, at start + 5, begins with page 32736.
        const qint64 first = qint64(at - start - 1) / 4 * (kPageSize - 4) * 8;
        if (lastMapped(bitmap, 4, kPageSize, first) >= pages)
            return refuse(
                QCoreApplication::translate("JetFileCheck", "第 %1 页的表的数据页在文件之外")
                    .arg(page));
    }
    return {};
}

} // namespace JetFileCheck
