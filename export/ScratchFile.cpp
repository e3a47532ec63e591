/*
 * Reserves a temporary name beside the file the export will really replace, opens it, and on Unix
 * gives the name up at once, keeping only the handle.
 */
#include "export/ScratchFile.h"

#include "export/ExportFile.h"

ScratchFile::ScratchFile(const QString& destination)
{
    mName.emplace(ExportFile::destinationOf(destination), ExportFile::kKind);
    if (!mName->error().ok()) {
        mError = mName->error().message;
        mName.reset();
        return;
    }
    mFile.setFileName(mName->path());
    if (!mFile.open(QIODevice::ReadWrite)) {
        mError = mFile.errorString();
        return;
    }
#ifdef Q_OS_UNIX
    // The open file stays readable and writable without its name.
    mName.reset();
#endif
}
