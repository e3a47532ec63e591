#pragma once

#include "store/StagingFile.h"

#include <QFile>
#include <QString>

#include <optional>

// Room on disk for what an export gathers before it writes its file, beside
// the file's destination so that a long thread never has to fit in memory.
// The file has no name once it is open: the system takes it away when the
// program ends, however it ends. (Where an open file cannot lose its name it
// keeps a locked temporary name, which a later export removes as it removes
// the export's own leftovers.)
class ScratchFile
{
public:
    explicit ScratchFile(const QString& destination);

    // Whether the file could be made; error() says why not.
    bool isOpen() const { return mFile.isOpen(); }
    // Open for reading and writing.
    QFile& file() { return mFile; }
    // Why it could not be made, in the words of the system.
    const QString& error() const { return mError; }

private:
    std::optional<StagingFile> mName;
    QFile mFile;
    QString mError;
};
