#pragma once

#include "store/StagingFile.h"

#include <QFile>
#include <QString>

#include <optional>

// The file an export writes. It is made under a temporary name beside its
// destination, which this program keeps locked while it writes, so that a
// later export in that folder removes what a killed one left and nothing
// that another run is still writing. It takes the destination's place only
// when whole, replacing what was there with the same permissions; a link at
// the destination is followed and the file it names replaced. Dropped before
// commit(), it leaves the destination as it was and no file of its own.
class ExportFile
{
public:
    // The kind of temporary name of every export.
    static inline const QString kKind = QStringLiteral("export");

    explicit ExportFile(const QString& path);

    // Whether the file could be made; error() says why not.
    bool isOpen() const { return mFile.isOpen(); }
    // Open for reading and writing.
    QFile& file() { return mFile; }
    // Puts the file in the destination's place; false, with error() set and
    // the destination untouched, when it cannot.
    bool commit();
    // Why the last step failed, in the words of the system.
    const QString& error() const { return mError; }

    // The file that writing path replaces: the one a link there names.
    static QString destinationOf(const QString& path);

private:
    QString mDestination;
    std::optional<StagingFile> mStaging;
    QFile mFile;
    QString mError;
};
