/*
 * Builds a whole database file in memory as a list of 4096-byte pages and writes it out in one go.
 * For each table, build reserves a definition page, packs the rows onto data pages, and only then
 * fills in the definition, which needs the row count and the map of those pages. The catalog comes
 * last, since its rows name the definition pages. File owns the pages; packing a row may add
 * long-value pages to it. Pages refer to each other by number, and to a row as page number times
 * 256 plus row number.
 */
#include "jet/JetWriter.h"

#include <QFile>

#include <array>
#include <vector>

namespace JetWriter {

namespace {

constexpr int kPage = 4096;
constexpr int kDataHeader = 14; // type, 1, free space, owner, stamp, row count
// A row's number has to fit the low byte of a row pointer.
constexpr int kMaxRows = 255;
constexpr int kInlineMemo = 200;      // bytes a memo may keep in its row
constexpr int kOneRowMemo = 4000;     // bytes a memo may keep in one long-value row
// A page less its header, one row slot and the pointer to the next piece: 4096 - 14 - 2 - 4 = 4076
// bytes.
constexpr int kChainPiece = kPage - kDataHeader - 2 - 4;
constexpr int kBitsPerMap = (kPage - 4) * 8;

// Little-endian, like the other three helpers. The put functions overwrite bytes that must already
// be there; the append functions grow the array.
void put16(QByteArray& b, int at, quint32 v)
{
    b[at] = char(v & 0xFF);
    b[at + 1] = char((v >> 8) & 0xFF);
}

void put32(QByteArray& b, int at, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xFF);
}

void append16(QByteArray& b, quint32 v)
{
    b.append(char(v & 0xFF));
    b.append(char((v >> 8) & 0xFF));
}

void append32(QByteArray& b, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b.append(char((v >> (8 * i)) & 0xFF));
}

QByteArray ucs2(const QString& text)
{
    QByteArray bytes;
    for (const QChar c : text)
        append16(bytes, c.unicode());
    return bytes;
}

// The compressed form: FF FE, then characters whose high byte is zero as one
// byte, the others as two, a zero byte switching between the forms. A text
// with a character whose low byte is zero is not compressed.
QByteArray encodeText(const QString& text, bool mayCompress)
{
    const QByteArray plain = ucs2(text);
    if (!mayCompress)
        return plain;
    QByteArray packed("\xFF\xFE", 2);
    bool compressed = true;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // In the packed form a zero byte switches modes, so a character such as U+4E00, whose low
        // byte is zero, would be misread.
        if ((u & 0xFF) == 0)
            return plain;
        const bool narrow = u < 0x100;
        if (narrow != compressed) {
            packed.append('\0');
            compressed = narrow;
        }
        if (narrow)
            packed.append(char(u));
        else
            append16(packed, u);
    }
    // The two-byte mark has to pay for itself: "AB" takes 4 bytes either way and stays plain,
    // while "ABC" packs into 5 instead of 6. An empty text stays empty.
    return packed.size() < plain.size() ? packed : plain;
}

bool isFixed(Type type)
{
    return type == Type::YesNo || type == Type::Integer || type == Type::Long;
}

// A Yes/No column counts as fixed but takes no bytes in the row, hence 0: its value lives in the
// row's mask.
int fixedSize(Type type)
{
    return type == Type::Long ? 4 : type == Type::Integer ? 2 : 0;
}

class File
{
public:
    File()
    {
        // Pages 0 to 2 have set places (header, page maps, catalog definition), so newPage hands
        // out numbers from 3 on.
        mPages.resize(3, QByteArray(kPage, '\0'));
    }

    int newPage(char type)
    {
        QByteArray page(kPage, '\0');
        page[0] = type;
        page[1] = 1;
        mPages.push_back(page);
        return int(mPages.size() - 1);
    }

    // The reference is good only until the next newPage, which may move the vector's elements.
    // Fetch it again after any call that can add a page, packRow and usageMap included.
    QByteArray& page(int n) { return mPages[size_t(n)]; }
    int count() const { return int(mPages.size()); }

    // A new page of rows (a table's data or long values).
    int newRowPage(quint32 owner, bool longValues)
    {
        const int n = newPage(1);
        if (longValues)
            mPages[size_t(n)].replace(4, 4, "LVAL");
        else
            put32(mPages[size_t(n)], 4, owner);
        // Free space of an empty page: 4096 - 14 = 4082 bytes.
        put16(mPages[size_t(n)], 2, kPage - kDataHeader);
        return n;
    }

    static int rows(const QByteArray& page) { return quint8(page[12]) | quint8(page[13]) << 8; }

    // Rows are stacked from the end of the page downwards while their slots grow upwards after the
    // header. The last row's start is therefore where the next row must end.
    static int rowsEnd(const QByteArray& page)
    {
        const int n = rows(page);
        return n == 0 ? kPage : (quint8(page[kDataHeader + 2 * (n - 1)]) | quint8(page[kDataHeader + 2 * (n - 1) + 1]) << 8);
    }

    static bool fits(const QByteArray& page, int size)
    {
        const int n = rows(page);
        // Counts the slot the new row needs as well as its bytes.
        return n < kMaxRows && rowsEnd(page) - size >= kDataHeader + 2 * (n + 1);
    }

    // Puts a row on the page; returns its number there.
    static int addRow(QByteArray& page, const QByteArray& row)
    {
        const int n = rows(page);
        const int start = rowsEnd(page) - int(row.size());
        page.replace(start, row.size(), row);
        put16(page, kDataHeader + 2 * n, quint32(start));
        put16(page, 12, quint32(n + 1));
        put16(page, 2, quint32(start - (kDataHeader + 2 * (n + 1))));
        return n;
    }

    // Keeps a memo's bytes on long-value pages; returns its 12-byte header.
    QByteArray longValue(const QByteArray& bytes)
    {
        QByteArray header;
        // The top bits of the length tell a reader where the bytes are: 0x80000000 for right
        // behind the header, 0x40000000 for a single row elsewhere, neither for a chain.
        if (bytes.size() <= kInlineMemo) {
            append32(header, quint32(bytes.size()) | 0x80000000u);
            append32(header, 0);
            append32(header, 0);
            return header + bytes;
        }
        if (bytes.size() <= kOneRowMemo) {
            // Memos of this size share a page until one does not fit; the page is then left for
            // good, whatever room it still has.
            if (mLongPage < 0 || !fits(mPages[size_t(mLongPage)], int(bytes.size())))
                mLongPage = newRowPage(0, true);
            const int row = addRow(mPages[size_t(mLongPage)], bytes);
            append32(header, quint32(bytes.size()) | 0x40000000u);
            append32(header, quint32(mLongPage) << 8 | quint32(row));
            append32(header, 0);
            return header;
        }
        // A chain of pieces, each on a page of its own and naming the next.
        QList<int> pages;
        // The pages are all made before any is filled, because each piece begins with the number
        // of the next. 10000 bytes make three pieces of 4076, 4076 and 1848.
        for (qsizetype at = 0; at < bytes.size(); at += kChainPiece)
            pages.append(newRowPage(0, true));
        for (int i = 0; i < pages.size(); ++i) {
            QByteArray row;
            // Each piece is row 0 of its page, so the pointer is just the page number shifted; 0
            // ends the chain.
            append32(row, i + 1 < pages.size() ? quint32(pages[i + 1]) << 8 : 0);
            row += bytes.mid(qsizetype(i) * kChainPiece, kChainPiece);
            addRow(mPages[size_t(pages[i])], row);
        }
        append32(header, quint32(bytes.size()));
        append32(header, quint32(pages.first()) << 8);
        append32(header, 0);
        return header;
    }

private:
    std::vector<QByteArray> mPages;
    // The page now taking one-row memos, shared by all tables; -1 before the first.
    int mLongPage = -1;
};

// Lays out one row: column count, fixed values, variable values, end of data, offsets, number of
// variable columns, mask. values must have an entry for each column, in column order. A Long 7 and
// a Text "abc" give 2 + 4 + 5 + 2 + 2 + 2 + 1 = 18 bytes.
QByteArray packRow(File& file, const Table& table, const QList<Value>& values)
{
    const int count = int(table.columns.size());
    QByteArray row;
    append16(row, quint32(count));
    // Fixed columns first, at their offsets, then the variable ones.
    for (int i = 0; i < count; ++i) {
        const Column& column = table.columns[i];
        if (!isFixed(column.type) || column.type == Type::YesNo)
            continue;
        // A missing number still takes its bytes, as zero, because the columns after it are found
        // at fixed offsets.
        const qint64 number = std::holds_alternative<qint64>(values[i]) ? std::get<qint64>(values[i]) : 0;
        if (column.type == Type::Long)
            append32(row, quint32(qint32(number)));
        else
            append16(row, quint32(quint16(qint16(number))));
    }
    QList<int> offsets;
    for (int i = 0; i < count; ++i) {
        const Column& column = table.columns[i];
        if (isFixed(column.type))
            continue;
        // Noted even for a missing value, which then has the same offset as whatever follows; the
        // mask tells it from an empty text.
        offsets.append(int(row.size()));
        if (!std::holds_alternative<QString>(values[i]))
            continue;
        const QString& text = std::get<QString>(values[i]);
        if (column.type == Type::Text)
            row += encodeText(text, true);
        else
            row += file.longValue(encodeText(text, text.size() <= 1024));
    }
    append16(row, quint32(row.size())); // end of the data
    // Offsets count from the start of the row and are stored last column first.
    for (int i = int(offsets.size()) - 1; i >= 0; --i)
        append16(row, quint32(offsets[i]));
    append16(row, quint32(offsets.size()));
    QByteArray mask((count + 7) / 8, '\0');
    for (int i = 0; i < count; ++i) {
        const Value& value = values[i];
        // For a Yes/No column the bit is the value itself, so a missing one and false come out the
        // same. For the others it means "not NULL".
        const bool set = table.columns[i].type == Type::YesNo
                             ? std::holds_alternative<bool>(value) && std::get<bool>(value)
                             : !std::holds_alternative<std::monostate>(value);
        if (set)
            mask[i / 8] = char(mask[i / 8] | (1 << (i % 8)));
    }
    return row + mask;
}

// A table's definition page.
QByteArray definition(const Table& table, qint64 rows, bool system, quint32 mapRow)
{
    QByteArray page(63, '\0');
    page[0] = 2;
    page[1] = 1;
    put32(page, 12, 1625);
    put32(page, 16, quint32(rows));
    put32(page, 20, quint32(rows + 1));
    page[24] = 1;
    page[40] = system ? char(0x53) : char(0x4e);
    int varCount = 0;
    for (const Column& column : table.columns)
        varCount += isFixed(column.type) ? 0 : 1;
    put16(page, 41, quint32(table.columns.size()));
    put16(page, 43, quint32(varCount));
    put16(page, 45, quint32(table.columns.size()));
    // Both map pointers of the definition name the same map row.
    put32(page, 55, mapRow);
    put32(page, 59, mapRow);
    int fixedOffset = 0;
    int varIndex = 0;
    for (int i = 0; i < table.columns.size(); ++i) {
        const Column& column = table.columns[i];
        QByteArray entry(25, '\0');
        entry[0] = char(column.type);
        put32(entry, 1, 1625);
        put16(entry, 5, quint32(i));
        // Variable columns are numbered among themselves, in the order packRow writes their
        // offsets.
        put16(entry, 7, isFixed(column.type) ? 0 : quint32(varIndex++));
        put16(entry, 9, quint32(i));
        if (column.type == Type::Text || column.type == Type::Memo) {
            put16(entry, 11, 0x409);
            entry[16] = 1; // compressed text
        }
        // A Long in first place gets 0x07, another fixed column 0x03 and a variable one 0x02.
        entry[15] = char((isFixed(column.type) ? 0x01 : 0) | 0x02 | (i == 0 && column.type == Type::Long ? 0x04 : 0));
        // Counted from the first byte after the row's column count, and in the order packRow
        // writes them: Long, Integer, Long lie at 0, 4 and 6.
        put16(entry, 21, isFixed(column.type) ? quint32(fixedOffset) : 0);
        fixedOffset += fixedSize(column.type);
        // Text sizes are given in characters but stored in bytes: 255 becomes 510.
        const int size = column.type == Type::Text ? column.size * 2 : column.type == Type::Memo ? 0
                         : column.type == Type::YesNo ? 1 : fixedSize(column.type);
        put16(entry, 23, quint32(size));
        page += entry;
    }
    for (const Column& column : table.columns) {
        const QByteArray name = ucs2(column.name);
        append16(page, quint32(name.size()));
        page += name;
    }
    append16(page, 0xFFFF);
    // Length and free space can be set only now that the names are in, and must be set before the
    // padding hides the real size.
    put32(page, 8, quint32(page.size() - 8));
    put16(page, 2, quint32(kPage - page.size() - 8));
    page.resize(kPage, '\0');
    return page;
}

// The header page: the engine's name and version, and the part it masks
// with RC4 under a fixed key (no database key: the pages are plain).
QByteArray headerPage()
{
    QByteArray page(kPage, '\0');
    page[1] = 1;
    page.replace(4, 16, QByteArray("Standard Jet DB\0", 16));
    page[0x14] = 1;
    QByteArray plain(128, '\0');
    // plain stands for the page from 0x18 on, so each field's place is its page offset less 0x18.
    put16(plain, 0x3c - 0x18, 0x4e4); // code page
    put16(plain, 0x6e - 0x18, 0x409); // sort order
    const std::array<unsigned char, 4> key = {0xC7, 0xDA, 0x39, 0x6B};
    std::array<unsigned char, 256> s{};
    for (int i = 0; i < 256; ++i)
        s[i] = static_cast<unsigned char>(i);
    for (int i = 0, j = 0; i < 256; ++i) {
        j = (j + s[i] + key[i % 4]) & 0xFF;
        std::swap(s[i], s[j]);
    }
    for (int n = 0, i = 0, j = 0; n < 128; ++n) {
        i = (i + 1) & 0xFF;
        j = (j + s[i]) & 0xFF;
        std::swap(s[i], s[j]);
        // Masking is an XOR with the key stream, so a reader running the same steps gets the plain
        // bytes back.
        page[0x18 + n] = char(plain[n] ^ s[(s[i] + s[j]) & 0xFF]);
    }
    return page;
}

struct Placed
{
    int definitionPage = 0;
    QList<int> dataPages;
};

// Puts the table's rows on data pages in their given order, opening a new page when the current
// one is full. A table without rows gets no data page.
Placed place(File& file, const Table& table, int definitionPage)
{
    Placed placed{definitionPage, {}};
    int current = -1;
    for (const QList<Value>& values : table.rows) {
        // Packed before the page is looked up, since a long memo may add pages.
        const QByteArray row = packRow(file, table, values);
        if (current < 0 || !File::fits(file.page(current), int(row.size()))) {
            current = file.newRowPage(quint32(definitionPage), false);
            placed.dataPages.append(current);
        }
        File::addRow(file.page(current), row);
    }
    return placed;
}

// The map of a table's data pages: a row that names pages of bitmaps.
QByteArray usageMap(File& file, const QList<int>& pages)
{
    QByteArray row(1, char(1));
    int last = 0;
    for (const int page : pages)
        last = qMax(last, page);
    // One bitmap covers 32736 pages, so page 32736 is the first to need a second. An empty list
    // still gets one bitmap, with no bit set.
    const int maps = last / kBitsPerMap + 1;
    QList<int> mapPages;
    for (int m = 0; m < maps; ++m) {
        const int n = file.newPage(5);
        mapPages.append(n);
        append32(row, quint32(n));
    }
    for (const int page : pages) {
        QByteArray& bitmap = file.page(mapPages[page / kBitsPerMap]);
        const int bit = page % kBitsPerMap;
        // The bits start after 4 bytes of page header: page 43 is bit 3 of byte 4 + 5 = 9.
        bitmap[4 + bit / 8] = char(bitmap[4 + bit / 8] | (1 << (bit % 8)));
    }
    return row;
}

} // namespace

QByteArray build(const QList<Table>& tables)
{
    File file;
    file.page(0) = headerPage();
    // Page 1 holds the tables' page maps, page 2 the catalog's definition.
    const int mapsPage = 1;
    file.page(mapsPage)[0] = 1;
    file.page(mapsPage)[1] = 1;
    put16(file.page(mapsPage), 2, kPage - kDataHeader);

    QList<Placed> placed;
    QList<int> definitions;
    for (const Table& table : tables) {
        // Reserved before the rows are placed, because each data page names its table's definition
        // page as owner.
        const int page = file.newPage(2);
        definitions.append(page);
        placed.append(place(file, table, page));
    }

    Table catalog{QStringLiteral("MSysObjects"),
                  {{QStringLiteral("Id"), Type::Long},
                   {QStringLiteral("ParentId"), Type::Long},
                   {QStringLiteral("Name"), Type::Text, 128},
                   {QStringLiteral("Type"), Type::Integer},
                   {QStringLiteral("Flags"), Type::Long},
                   {QStringLiteral("LvProp"), Type::Ole}},
                  {}};
    for (int i = 0; i < tables.size(); ++i)
        catalog.rows.append({qint64(definitions[i]), qint64(0x0F000001), tables[i].name, qint64(1), qint64(0), {}});
    const Placed catalogPlaced = place(file, catalog, 2);

    auto mapRow = [&](const QList<int>& pages) {
        const QByteArray row = usageMap(file, pages);
        const int n = File::addRow(file.page(mapsPage), row);
        return quint32(mapsPage) << 8 | quint32(n);
    };
    file.page(2) = definition(catalog, catalog.rows.size(), true, mapRow(catalogPlaced.dataPages));
    for (int i = 0; i < tables.size(); ++i)
        file.page(definitions[i]) =
            definition(tables[i], tables[i].rows.size(), false, mapRow(placed[i].dataPages));

    QByteArray bytes;
    bytes.reserve(qsizetype(file.count()) * kPage);
    for (int n = 0; n < file.count(); ++n)
        bytes += file.page(n);
    return bytes;
}

bool write(const QString& path, const QList<Table>& tables)
{
    QFile out(path);
    const QByteArray bytes = build(tables);
    return out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(bytes) == bytes.size();
}

} // namespace JetWriter
