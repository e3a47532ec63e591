/*
 * Answers existence and size from QFileInfo and forwards the other operations to Library or
 * FileMove, returning their errors unchanged.
 */
#include "maintenance/FileOps.h"

#include "store/FileMove.h"
#include "store/Library.h"

#include <QFileInfo>

bool FileOps::exists(const QString& path)
{
    const QFileInfo info(path);
    // exists() follows links, so a link whose target is gone counts only through isSymLink().
    return info.exists() || info.isSymLink();
}

StoreResult<qint64> FileOps::size(const QString& path)
{
    const QFileInfo info(path);
    // False for folders as well as missing paths, so both give NotFound.
    if (!info.isFile())
        return {0, StoreError::of(StoreError::Kind::NotFound, QStringLiteral("'%1' was not found").arg(path))};
    return {info.size(), {}};
}

StoreError FileOps::compactInPlace(Library& library)
{
    return library.compact();
}

StoreError FileOps::copyCompacted(Library& source, const QString& destination)
{
    return source.compactInto(destination);
}

StoreError FileOps::flushFile(const QString& path)
{
    return FileMove::flushFile(path);
}

StoreError FileOps::flushFolder(const QString& folder)
{
    return FileMove::flushFolder(folder);
}

StoreError FileOps::moveNoReplace(const QString& from, const QString& to)
{
    return FileMove::moveNoReplace(from, to);
}
