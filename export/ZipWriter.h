#pragma once

#include "export/ExportFile.h"
#include "export/ScratchFile.h"

#include <QByteArray>
#include <QString>

struct zip;
struct zip_source;

// A ZIP file made in one step: entries are gathered, and the archive is
// written when commit() is called, into an ExportFile that takes the path's
// name only once the archive is whole. The entries' bytes wait in a scratch
// file rather than in memory, so that an archive of any size is made with
// little memory, and a program killed meanwhile leaves nothing of them. A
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

    // Returns false, with error() set, when the entry cannot be added.
    // Entries are written in the order they were added.
    bool addBytes(const QString& name, const QByteArray& bytes,
                  Compression compression = Compression::Deflated);
    bool commit();

    // Why the last step failed, in the words of the system (a full disk in
    // the program's own).
    const QString& error() const { return mError; }

private:
    // Adds the source as name; takes the source in every case.
    bool add(const QString& name, zip_source* source, Compression compression);

    ExportFile mOutput;
    ScratchFile mScratch;
    zip* mArchive = nullptr;
    QString mError;
};
