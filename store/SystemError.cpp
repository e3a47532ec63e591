/*
 * Builds a store error from a system error number, as "what: reason". A full disk is handled
 * before the switch because its wording is the program's own.
 */
#include "store/SystemError.h"

#include <cerrno>
#include <cstring>

#include <QCoreApplication>

QString noSpaceText()
{
    return QCoreApplication::translate("SystemError", "磁盘空间不足");
}

bool isNoSpace(int systemError)
{
    return systemError == ENOSPC || systemError == EDQUOT;
}

StoreError systemError(const QString& what, int error)
{
    using Kind = StoreError::Kind;
    // Stays Io for numbers the switch does not list.
    Kind kind = Kind::Io;
    if (isNoSpace(error))
        return StoreError::of(Kind::NoSpace, QStringLiteral("%1: %2").arg(what, noSpaceText()));
    switch (error) {
    case EACCES:
    case EPERM:
    case EROFS:
        kind = Kind::ReadOnly;
        break;
    case EEXIST:
        kind = Kind::Exists;
        break;
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG:
        kind = Kind::InvalidPath;
        break;
    default:
        break;
    }
    // Both arguments go in at once, so a "%1" inside what, perhaps from a folder's name, is not
    // replaced.
    return StoreError::of(kind, QStringLiteral("%1: %2").arg(what, QString::fromLocal8Bit(std::strerror(error))));
}
