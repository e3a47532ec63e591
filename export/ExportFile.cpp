#include "export/ExportFile.h"

#include "store/Fault.h"
#include "store/FileMove.h"

#include <QFileInfo>

ExportFile::ExportFile(const QString& path) : mDestination(destinationOf(path))
{
    const QString folder = QFileInfo(mDestination).absolutePath();
    if (QFileInfo(folder).isDir())
        StagingFile::removeLeftovers(folder, kKind);
    try {
        mStaging.emplace(mDestination, kKind);
    } catch (const Fault& fault) {
        mError = fault.description();
        return;
    }
    mFile.setFileName(mStaging->path());
    // Unbuffered, so that a full disk shows on the write that meets it,
    // where the system says so.
    if (!mFile.open(QIODevice::ReadWrite | QIODevice::Unbuffered))
        mError = mFile.errorString();
}

bool ExportFile::commit()
{
    if (!isOpen())
        return false;
    if (!mFile.flush()) {
        mError = mFile.errorString();
        return false;
    }
    mFile.close();
    try {
        FileMove::flushFile(mStaging->path());
        // A replaced file keeps who may read and write it.
        if (const QFileInfo earlier(mDestination); earlier.isFile())
            QFile::setPermissions(mStaging->path(), earlier.permissions());
        FileMove::replace(mStaging->path(), mDestination);
    } catch (const Fault& fault) {
        mError = fault.description();
        return false;
    }
    mStaging->release();
    try {
        FileMove::flushFolder(QFileInfo(mDestination).absolutePath());
    } catch (const Fault&) {
        // The file is in its place; the system writes the folder in time.
    }
    return true;
}

QString ExportFile::destinationOf(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isSymLink())
        return info.absoluteFilePath();
    const QString real = info.canonicalFilePath();
    return real.isEmpty() ? info.symLinkTarget() : real;
}
