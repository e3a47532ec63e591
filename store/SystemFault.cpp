#include "store/SystemFault.h"

#include <cerrno>
#include <cstring>

Fault systemFault(const QString& what, int error)
{
    int code = 3043; // disk or network error
    switch (error) {
    case ENOSPC:
        code = 3026; // not enough space on disk
        break;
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
