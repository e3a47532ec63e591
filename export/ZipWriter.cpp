#include "export/ZipWriter.h"

#include "export/WriteFailure.h"

#include <QFile>

#include <zip.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

ZipWriter::ZipWriter(const QString& path)
{
    int code = 0;
    mArchive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!mArchive) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        mError = WriteFailure::reasonOf(&error);
        zip_error_fini(&error);
    }
}

ZipWriter::~ZipWriter()
{
    if (mArchive)
        zip_discard(mArchive);
}

bool ZipWriter::add(const QString& name, zip_source_t* source, Compression compression)
{
    if (!source) {
        mError = QString::fromLocal8Bit(zip_strerror(mArchive));
        return false;
    }
    const zip_int64_t index =
        zip_file_add(mArchive, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0)
        zip_source_free(source);
    if (index < 0 ||
        zip_set_file_compression(mArchive, zip_uint64_t(index),
                                 compression == Compression::Stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE,
                                 0) != 0) {
        mError = QString::fromLocal8Bit(zip_strerror(mArchive));
        return false;
    }
    return true;
}

bool ZipWriter::addBytes(const QString& name, const QByteArray& bytes, Compression compression)
{
    if (!mArchive)
        return false;
    // libzip reads the data when the archive is written, and frees it then.
    void* copy = std::malloc(std::size_t(std::max<qsizetype>(bytes.size(), 1)));
    if (!copy) {
        mError = QStringLiteral("out of memory");
        return false;
    }
    std::memcpy(copy, bytes.constData(), std::size_t(bytes.size()));
    zip_source_t* source = zip_source_buffer(mArchive, copy, zip_uint64_t(bytes.size()), 1);
    if (!source)
        std::free(copy);
    return add(name, source, compression);
}

bool ZipWriter::addFile(const QString& name, const QString& filePath)
{
    if (!mArchive)
        return false;
    return add(name, zip_source_file(mArchive, QFile::encodeName(filePath).constData(), 0, 0),
               Compression::Deflated);
}

bool ZipWriter::commit()
{
    if (!mArchive)
        return false;
    if (zip_close(mArchive) != 0) {
        mError = WriteFailure::reasonOf(zip_get_error(mArchive));
        return false;
    }
    mArchive = nullptr;
    return true;
}
