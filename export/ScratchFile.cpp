#include "export/ScratchFile.h"

#include "export/ExportFile.h"
#include "store/Fault.h"

ScratchFile::ScratchFile(const QString& destination)
{
    try {
        mName.emplace(ExportFile::destinationOf(destination), ExportFile::kKind);
    } catch (const Fault& fault) {
        mError = fault.description();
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
