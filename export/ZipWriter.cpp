/*
 * Gathers entries in a scratch file and has libzip write them out as one archive through two
 * callbacks. addBytes() appends the bytes and registers a source that remembers where they lie;
 * commit() calls zip_close(), which pulls the entries through readEntry() and pushes the archive
 * through writeArchive() into the export file. Both files must therefore outlive the open archive.
 * A callback's failure is kept as a zip_error_t in its state and reaches the caller as text in
 * mError.
 */
#include "export/ZipWriter.h"

#include "export/WriteFailure.h"

#include <QDateTime>

#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <ctime>

namespace {

// Records why a callback failed and gives the -1 that libzip takes as failure; libzip then fetches
// the recorded codes with ZIP_SOURCE_ERROR.
zip_int64_t failedWith(zip_error_t* error, int zipCode, int systemCode = 0)
{
    zip_error_set(error, zipCode, systemCode);
    return -1;
}

// The system's reason for the failure of a file operation just made.
int lastSystemError()
{
    // Callers set errno to 0 before the operation, so a nonzero value is its own; a Qt call that
    // fails without setting errno counts as EIO.
    return errno != 0 ? errno : EIO;
}

zip_int64_t seekTo(QFile& file, qint64 position, zip_error_t* error, int zipCode)
{
    errno = 0;
    if (!file.seek(position))
        return failedWith(error, zipCode, lastSystemError());
    return 0;
}

// An entry's bytes: a stretch of the scratch file, read when the archive is
// written.
struct EntryBytes
{
    QFile* scratch = nullptr;
    qint64 start = 0;
    qint64 size = 0;
    qint64 offset = 0;
    std::time_t modified = 0;
    zip_error_t error;
};

zip_int64_t readEntry(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command)
{
    auto* entry = static_cast<EntryBytes*>(state);
    switch (command) {
    case ZIP_SOURCE_OPEN:
        entry->offset = 0;
        return 0;
    case ZIP_SOURCE_READ: {
        // For an entry of 100000 bytes with 98304 already read, a request for 8192 gives 1696 and
        // the next one 0, which is the end. The inner limit keeps a huge unsigned length from
        // turning negative as a qint64.
        const qint64 wanted = std::min<qint64>(qint64(std::min<zip_uint64_t>(length, INT64_MAX)),
                                               entry->size - entry->offset);
        if (wanted <= 0)
            return 0;
        // The entries share one scratch file and its position, so each read seeks to its own place
        // first.
        if (seekTo(*entry->scratch, entry->start + entry->offset, &entry->error, ZIP_ER_READ) < 0)
            return -1;
        errno = 0;
        const qint64 read = entry->scratch->read(static_cast<char*>(data), wanted);
        // Bytes are still due here, so 0 means the scratch file ended early; passing it on would
        // make a cut entry look complete.
        if (read <= 0)
            return failedWith(&entry->error, ZIP_ER_READ, lastSystemError());
        entry->offset += read;
        return read;
    }
    case ZIP_SOURCE_CLOSE:
        return 0;
    case ZIP_SOURCE_STAT: {
        auto* st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &entry->error);
        if (!st)
            return -1;
        zip_stat_init(st);
        st->valid = ZIP_STAT_SIZE | ZIP_STAT_MTIME;
        st->size = zip_uint64_t(entry->size);
        st->mtime = entry->modified;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&entry->error, data, length);
    case ZIP_SOURCE_FREE:
        zip_error_fini(&entry->error);
        delete entry;
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                              ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE,
                                              zip_source_cmd_t(-1));
    default:
        return failedWith(&entry->error, ZIP_ER_OPNOTSUPP);
    }
}

// The archive itself: libzip writes it straight into the export's file,
// which is new and empty, instead of into a temporary file of its own.
struct ArchiveFile
{
    QFile* file = nullptr;
    // Where the next read starts, kept apart from the file's own position, which the write
    // commands use.
    qint64 readOffset = 0;
    zip_error_t error;
};

zip_int64_t writeArchive(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command)
{
    auto* archive = static_cast<ArchiveFile*>(state);
    QFile& file = *archive->file;
    switch (command) {
    // libzip takes this pair of codes for an archive that does not exist yet, which ZIP_CREATE
    // allows; another error would make opening fail.
    case ZIP_SOURCE_STAT:
        // A new archive: nothing of an earlier one is read.
        return failedWith(&archive->error, ZIP_ER_READ, ENOENT);
    case ZIP_SOURCE_OPEN:
        archive->readOffset = 0;
        return 0;
    case ZIP_SOURCE_READ: {
        if (seekTo(file, archive->readOffset, &archive->error, ZIP_ER_READ) < 0)
            return -1;
        errno = 0;
        const qint64 read =
            file.read(static_cast<char*>(data), qint64(std::min<zip_uint64_t>(length, INT64_MAX)));
        if (read < 0)
            return failedWith(&archive->error, ZIP_ER_READ, lastSystemError());
        archive->readOffset += read;
        return read;
    }
    case ZIP_SOURCE_CLOSE:
        return 0;
    case ZIP_SOURCE_SEEK: {
        // With readOffset 100 and a file of 1000 bytes, SEEK_END with -22 gives 978; a target
        // outside the file gives -1. The file itself is not moved until a read.
        const zip_int64_t position = zip_source_seek_compute_offset(
            zip_uint64_t(archive->readOffset), zip_uint64_t(file.size()), data, length,
            &archive->error);
        if (position < 0)
            return -1;
        archive->readOffset = position;
        return 0;
    }
    case ZIP_SOURCE_TELL:
        return archive->readOffset;
    case ZIP_SOURCE_BEGIN_WRITE:
    case ZIP_SOURCE_ROLLBACK_WRITE:
    case ZIP_SOURCE_REMOVE:
        errno = 0;
        // The file holds nothing but this archive, so starting, rolling back and removing all come
        // down to emptying it.
        if (!file.resize(0))
            return failedWith(&archive->error, ZIP_ER_WRITE, lastSystemError());
        return seekTo(file, 0, &archive->error, ZIP_ER_WRITE);
    case ZIP_SOURCE_WRITE: {
        errno = 0;
        const qint64 size = qint64(std::min<zip_uint64_t>(length, INT_MAX));
        if (!WriteFailure::writeAll(
                file, QByteArray::fromRawData(static_cast<const char*>(data), size)))
            return failedWith(&archive->error, ZIP_ER_WRITE, lastSystemError());
        return size;
    }
    case ZIP_SOURCE_SEEK_WRITE: {
        const zip_int64_t position = zip_source_seek_compute_offset(
            zip_uint64_t(file.pos()), zip_uint64_t(file.size()), data, length, &archive->error);
        if (position < 0)
            return -1;
        return seekTo(file, position, &archive->error, ZIP_ER_SEEK);
    }
    case ZIP_SOURCE_TELL_WRITE:
        return file.pos();
    case ZIP_SOURCE_COMMIT_WRITE:
        errno = 0;
        // Flushing here lets a failed buffered write fail zip_close(), before the export file is
        // committed.
        if (!file.flush())
            return failedWith(&archive->error, ZIP_ER_WRITE, lastSystemError());
        return 0;
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&archive->error, data, length);
    case ZIP_SOURCE_FREE:
        zip_error_fini(&archive->error);
        delete archive;
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(
            ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR,
            ZIP_SOURCE_FREE, ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL, ZIP_SOURCE_SUPPORTS,
            ZIP_SOURCE_BEGIN_WRITE, ZIP_SOURCE_COMMIT_WRITE, ZIP_SOURCE_ROLLBACK_WRITE,
            ZIP_SOURCE_WRITE, ZIP_SOURCE_SEEK_WRITE, ZIP_SOURCE_TELL_WRITE, ZIP_SOURCE_REMOVE,
            zip_source_cmd_t(-1));
    default:
        return failedWith(&archive->error, ZIP_ER_OPNOTSUPP);
    }
}

} // namespace

ZipWriter::ZipWriter(const QString& path) : mOutput(path), mScratch(path)
{
    if (!mOutput.isOpen() || !mScratch.isOpen()) {
        mError = WriteFailure::reasonOf(mOutput.isOpen() ? mScratch.error() : mOutput.error());
        return;
    }
    zip_error_t error;
    zip_error_init(&error);
    auto* archive = new ArchiveFile{&mOutput.file(), 0, {}};
    zip_error_init(&archive->error);
    zip_source_t* source = zip_source_function_create(writeArchive, archive, &error);
    if (!source) {
        // Without a source libzip has not taken the state, so it is freed here; once there is one,
        // zip_source_free() frees it through ZIP_SOURCE_FREE.
        zip_error_fini(&archive->error);
        delete archive;
    } else {
        mArchive = zip_open_from_source(source, ZIP_CREATE | ZIP_TRUNCATE, &error);
        if (!mArchive)
            zip_source_free(source);
    }
    if (!mArchive)
        mError = WriteFailure::reasonOf(&error);
    zip_error_fini(&error);
}

ZipWriter::~ZipWriter()
{
    // Runs before the members are destroyed, so both files are still there when libzip frees its
    // sources.
    if (mArchive)
        zip_discard(mArchive);
}

bool ZipWriter::add(const QString& name, zip_source_t* source, Compression compression)
{
    if (!source) {
        mError = WriteFailure::reasonOf(zip_get_error(mArchive));
        return false;
    }
    // Without ZIP_FL_OVERWRITE a name already in the archive is an error. libzip owns the source
    // once this succeeds, so only a negative index calls for zip_source_free(); when setting the
    // compression fails, the archive still holds the source.
    const zip_int64_t index =
        zip_file_add(mArchive, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0)
        zip_source_free(source);
    if (index < 0 ||
        zip_set_file_compression(mArchive, zip_uint64_t(index),
                                 compression == Compression::Stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE,
                                 0) != 0) {
        mError = WriteFailure::reasonOf(zip_get_error(mArchive));
        return false;
    }
    return true;
}

bool ZipWriter::addBytes(const QString& name, const QByteArray& bytes, Compression compression)
{
    if (!mArchive)
        return false;
    QFile& scratch = mScratch.file();
    // Starting at the end of the file also steps over whatever a failed write left behind.
    const qint64 start = scratch.size();
    if (!scratch.seek(start) || !WriteFailure::writeAll(scratch, bytes)) {
        mError = WriteFailure::reasonOf(scratch);
        return false;
    }
    auto* entry = new EntryBytes{
        &scratch, start, bytes.size(), 0, std::time_t(QDateTime::currentSecsSinceEpoch()), {}};
    zip_error_init(&entry->error);
    zip_source_t* source = zip_source_function(mArchive, readEntry, entry);
    if (!source) {
        zip_error_fini(&entry->error);
        delete entry;
    }
    return add(name, source, compression);
}

bool ZipWriter::commit()
{
    if (!mArchive)
        return false;
    if (zip_close(mArchive) != 0) {
        mError = WriteFailure::reasonOf(zip_get_error(mArchive));
        return false;
    }
    // zip_close() has freed the archive, so the destructor must not discard it. After a failed
    // close it is still open, and the pointer stays set for the destructor.
    mArchive = nullptr;
    if (!mOutput.commit()) {
        mError = WriteFailure::reasonOf(mOutput.error());
        return false;
    }
    return true;
}
