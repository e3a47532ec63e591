/*
 * Builds a fault from a system error number: the number picks the code, and the text joins what
 * was being done with the reason.
 */
#include "store/SystemFault.h"

#include <cerrno>
#include <cstring>

QString noSpaceText()
{
    return QStringLiteral("磁盘空间不足");
}

Fault systemFault(const QString& what, int error)
{
    // Numbers without a case keep DiskError, so EIO gives DiskError and EACCES gives ReadOnly.
    int code = FaultCode::DiskError;
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return Fault(FaultCode::NoSpace, QStringLiteral("%1: %2").arg(what, noSpaceText()));
    case EACCES:
    case EPERM:
    case EROFS:
        code = FaultCode::ReadOnly;
        break;
    case EEXIST:
        code = FaultCode::DatabaseExists;
        break;
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG:
        code = FaultCode::InvalidPath;
        break;
    default:
        break;
    }
    return Fault(code, QStringLiteral("%1: %2").arg(what, QString::fromLocal8Bit(std::strerror(error))));
}
