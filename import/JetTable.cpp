/*
 * Walks a table's rows with libmdb and hands out their values in the types asked for. next() loads
 * a row and notes where each value lies in the engine's page buffer; text(), integer() and yes()
 * then read from those places, so they are valid for the current row only and need a next() that
 * returned true. Damage is kept in mFailure, after which next() returns false, so a caller has to
 * ask failure() when the loop ends and after reading long texts.
 */
#include "import/JetTable.h"

#include "import/JetText.h"

#include "import/JetEngine.h"

#include <QByteArray>
#include <QCoreApplication>

namespace {

// The top two bits of a memo's first word are flags and the other 30 are the length: 0x40000064 is
// a text of 100 bytes in one row.
constexpr quint32 kInline = 0x80000000u;
constexpr quint32 kOneRow = 0x40000000u;
constexpr quint32 kLengthMask = 0x3FFFFFFFu;

quint32 int32At(const unsigned char* b)
{
    return quint32(b[0]) | quint32(b[1]) << 8 | quint32(b[2]) << 16 | quint32(b[3]) << 24;
}

} // namespace

// Takes over the table definition, which the destructor frees. mFields has a place for each column
// of the table, not just those asked for; mPositions leads from the caller's column number to it.
JetTable::JetTable(JetEngine& engine, MdbTableDef* table, QList<int> positions, QList<Type> types,
                   QString path, qint64 pages)
    : mEngine(engine), mTable(table), mPositions(std::move(positions)), mTypes(std::move(types)),
      mPath(std::move(path)), mPages(pages), mFields(table->num_cols)
{
    mdb_rewind_table(mTable);
}

JetTable::~JetTable()
{
    mdb_free_tabledef(mTable);
}

qint64 JetTable::rowCount() const
{
    // The count stated in the table definition. next() does not go by it, so it serves as an
    // estimate for progress.
    return mTable->num_rows;
}

bool JetTable::next()
{
    if (!mFailure.ok() || !mdb_fetch_row(mTable))
        return false;
    // The row libmdb has just read, cracked again to know its values'
    // places and which are missing.
    int start = 0;
    size_t size = 0;
    // After a fetch cur_row is already one past the row just read, hence the minus one; zero would
    // give row -1.
    if (mTable->cur_row == 0 || mdb_find_row(mEngine.handle, int(mTable->cur_row - 1), &start, &size) != 0) {
        mFailure = JetRefusal::of(JetRefusal::Kind::Damaged,
                                  JetFileCheck::damaged(mPath, QCoreApplication::translate(
                                                                   "JetTable", "一行数据找不到")));
        return false;
    }
    std::vector<MdbField> fields(mTable->num_cols);
    // The mask takes the flag bits off the row's offset, leaving its place in the page.
    if (mdb_crack_row(mTable, start & 0x1FFF, size, fields.data()) < 0) {
        mFailure = JetRefusal::of(JetRefusal::Kind::Damaged,
                                  JetFileCheck::damaged(mPath, QCoreApplication::translate(
                                                                   "JetTable", "一行数据读不出")));
        return false;
    }
    for (size_t i = 0; i < fields.size(); ++i) {
        Field& field = mFields[i];
        field.null = fields[i].is_null;
        field.start = fields[i].start;
        field.size = fields[i].siz;
        // The accessors add start to the page buffer without another test, so a value reaching
        // past the page has to stop the row here.
        if (field.start < 0 || field.size < 0 || field.start + field.size > JetFileCheck::kPageSize) {
            mFailure =
                JetRefusal::of(JetRefusal::Kind::Damaged,
                               JetFileCheck::damaged(mPath, QCoreApplication::translate(
                                                                "JetTable", "一行数据越出所在页")));
            return false;
        }
    }
    return true;
}

// A Yes/No column is never missing, because the bit that marks a missing value in other columns is
// its value.
bool JetTable::isNull(int column) const
{
    const auto* col = static_cast<MdbColumn*>(g_ptr_array_index(mTable->columns, mPositions.at(column)));
    if (col->col_type == MDB_BOOL)
        return false;
    return mFields[mPositions.at(column)].null;
}

// A missing value gives nullopt. A damaged long text gives an empty string and sets mFailure, so
// the two can be told apart.
std::optional<QString> JetTable::text(int column) const
{
    const Field& field = mFields[mPositions.at(column)];
    if (field.null)
        return std::nullopt;
    const auto* col = static_cast<MdbColumn*>(g_ptr_array_index(mTable->columns, mPositions.at(column)));
    if (col->col_type == MDB_MEMO)
        return memo(field.start, field.size);
    return JetText::decode(reinterpret_cast<const char*>(mEngine.handle->pg_buf) + field.start, field.size);
}

std::optional<qint64> JetTable::integer(int column) const
{
    const Field& field = mFields[mPositions.at(column)];
    if (field.null)
        return std::nullopt;
    const auto* col = static_cast<MdbColumn*>(g_ptr_array_index(mTable->columns, mPositions.at(column)));
    const unsigned char* at = mEngine.handle->pg_buf + field.start;
    switch (col->col_type) {
    case MDB_BYTE:
        return at[0];
    case MDB_INT:
        // Signed 16 bits: the bytes FF FF give -1, where a one-byte column holding FF gives 255.
        return qint16(quint16(at[0] | at[1] << 8));
    default:
        return qint32(int32At(at));
    }
}

bool JetTable::yes(int column) const
{
    // A Yes/No field keeps its value in the row's bit for missing values.
    return !mFields[mPositions.at(column)].null;
}

// A memo's header says where its text is: in the row, in one row of a
// long-value page, or in a chain of such rows, each naming the next.
std::optional<QString> JetTable::memo(int start, int size) const
{
    auto refuse = [&](const QString& reason) {
        mFailure = JetRefusal::of(JetRefusal::Kind::Damaged, JetFileCheck::damaged(mPath, reason));
        return std::optional<QString>(QString());
    };
    if (size < MDB_MEMO_OVERHEAD)
        return refuse(QCoreApplication::translate("JetTable", "一段长文本的开头不全"));
    const unsigned char* header = mEngine.handle->pg_buf + start;
    const quint32 word = int32At(header);
    const qint64 length = word & kLengthMask;
    // The text follows the header in the row itself, and its size comes from the field, not from
    // the length in the word.
    if (word & kInline)
        return JetText::decode(reinterpret_cast<const char*>(header) + MDB_MEMO_OVERHEAD,
                               size - MDB_MEMO_OVERHEAD);
    // The text can be no longer than the pages the file has.
    if (length > mPages * JetFileCheck::kPageSize)
        return refuse(QCoreApplication::translate("JetTable", "一段长文本的长度超出文件"));
    QByteArray bytes;
    bytes.reserve(length);
    // A reference again, with the row in the low byte and the page above it. Zero ends the chain.
    quint32 pageRow = int32At(header + 4);
    const bool chained = !(word & kOneRow);
    for (qint64 steps = 0; pageRow != 0; ++steps) {
        void* buffer = nullptr;
        int rowStart = 0;
        size_t rowSize = 0;
        // The step limit stops a chain that leads back to itself. Page numbers are tested before
        // libmdb is asked for the row.
        if (steps > mPages || (pageRow >> 8) == 0 || (pageRow >> 8) >= quint64(mPages) ||
            mdb_find_pg_row(mEngine.handle, int(pageRow), &buffer, &rowStart, &rowSize) != 0)
            return refuse(QCoreApplication::translate("JetTable", "一段长文本所在的页找不到"));
        const auto* page = static_cast<const unsigned char*>(buffer);
        if (page[0] != 1 || QByteArray(reinterpret_cast<const char*>(page) + 4, 4) != "LVAL" ||
            rowStart + rowSize > size_t(JetFileCheck::kPageSize))
            return refuse(
                QCoreApplication::translate("JetTable", "一段长文本所在的页不是长文本页"));
        const unsigned char* row = page + rowStart;
        if (!chained) {
            bytes.append(reinterpret_cast<const char*>(row), qsizetype(rowSize));
            break;
        }
        // In a chain the first four bytes of a row name the next row and the text comes after
        // them; a single row is text from its first byte.
        if (rowSize < 4)
            return refuse(QCoreApplication::translate("JetTable", "一段长文本的接续不全"));
        bytes.append(reinterpret_cast<const char*>(row) + 4, qsizetype(rowSize - 4));
        // Tested after each piece, so a wrong chain cannot pile up much more than the stated
        // length.
        if (bytes.size() > length)
            return refuse(QCoreApplication::translate("JetTable", "一段长文本比它说的长"));
        pageRow = int32At(row);
    }
    // This also catches a reference of zero with a length above zero, where the loop does not run
    // at all.
    if (bytes.size() < length)
        return refuse(QCoreApplication::translate("JetTable", "一段长文本不全"));
    // Matters for the single row, which may be longer than the text; a chain that is too long was
    // refused above.
    bytes.truncate(length);
    return JetText::decode(bytes);
}
