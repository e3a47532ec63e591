#include "maintenance/FileOps.h"

#include "store/Database.h"
#include "store/Fault.h"
#include "store/FileMove.h"

#include <QFileInfo>

bool FileOps::exists(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

qint64 FileOps::size(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        throw Fault(FaultCode::PathNotFound, QStringLiteral("'%1' was not found").arg(path));
    return info.size();
}

void FileOps::compactInPlace(Database& library)
{
    library.compact();
}

void FileOps::copyCompacted(Database& source, const QString& destination)
{
    source.compactInto(destination);
}

void FileOps::flushFile(const QString& path)
{
    FileMove::flushFile(path);
}

void FileOps::flushFolder(const QString& folder)
{
    FileMove::flushFolder(folder);
}

void FileOps::moveNoReplace(const QString& from, const QString& to)
{
    FileMove::moveNoReplace(from, to);
}
