#include "export/ExportFile.h"

#include "store/FileMove.h"

#include <QFileInfo>

ExportFile::ExportFile(const QString& path) : mDestination(destinationOf(path))
{
    const QString folder = QFileInfo(mDestination).absolutePath();
    if (QFileInfo(folder).isDir())
        StagingFile::removeLeftovers(folder, kKind);
    mStaging.emplace(mDestination, kKind);
    if (!mStaging->error().ok()) {
        mError = mStaging->error().message;
        mStaging.reset();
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
    if (const StoreError flushed = FileMove::flushFile(mStaging->path()); !flushed.ok()) {
        mError = flushed.message;
        return false;
    }
    // A replaced file keeps who may read and write it.
    if (const QFileInfo earlier(mDestination); earlier.isFile())
        QFile::setPermissions(mStaging->path(), earlier.permissions());
    if (const StoreError moved = FileMove::replace(mStaging->path(), mDestination); !moved.ok()) {
        mError = moved.message;
        return false;
    }
    mStaging->release();
    // The file is in its place; a folder that does not reach the disk at
    // once is written by the system in time.
    FileMove::flushFolder(QFileInfo(mDestination).absolutePath());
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
