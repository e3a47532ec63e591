#pragma once

#include <QByteArray>
#include <QString>

struct zip;
struct zip_source;

// A ZIP file made in one step: entries are gathered, and the archive is
// written when commit() is called, under a temporary name in the folder of
// its path that takes the path's name only once the archive is whole. A
// writer dropped before commit(), or a commit that fails, leaves whatever
// was at the path as it was.
class ZipWriter
{
public:
    enum class Compression { Stored, Deflated };

    explicit ZipWriter(const QString& path);
    ~ZipWriter();
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    // Each returns false, with error() set, when the entry cannot be added.
    // Entries are written in the order they were added.
    bool addBytes(const QString& name, const QByteArray& bytes,
                  Compression compression = Compression::Deflated);
    // The file is read when the archive is written: it must stay until then.
    bool addFile(const QString& name, const QString& filePath);
    bool commit();

    // Why the last step failed, in the words of the system (a full disk in
    // the program's own).
    const QString& error() const { return mError; }

private:
    // Adds the source as name; takes the source in every case.
    bool add(const QString& name, zip_source* source, Compression compression);

    zip* mArchive = nullptr;
    QString mError;
};
