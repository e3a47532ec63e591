/*
 * Turns failures from Qt and libzip into one message for the user, and gives a full disk the same
 * words whether it shows as a system text, a file error or an errno value.
 */
#include "export/WriteFailure.h"

#include "store/SystemError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDevice>

#include <zip.h>

#include <cerrno>

namespace WriteFailure {

QString message(const QString& path, const QString& reason)
{
    return QCoreApplication::translate("WriteFailure", "无法写入文件 %1：%2")
        .arg(QDir::toNativeSeparators(path), reason);
}

QString reasonOf(const QString& systemWords)
{
    // Qt words a system failure as the system does.
    if (systemWords == qt_error_string(ENOSPC) || systemWords == qt_error_string(EDQUOT))
        return noSpaceText();
    return systemWords;
}

QString reasonOf(const QFileDevice& file)
{
    // Qt marks a write that met a full disk as short of a resource.
    if (file.isOpen() && file.error() == QFileDevice::ResourceError)
        return noSpaceText();
    return reasonOf(file.errorString());
}

QString reasonOf(zip_error* error)
{
    // The system code is an errno value only when the error's type is ZIP_ET_SYS, so the type is
    // tested first.
    if (zip_error_system_type(error) == ZIP_ET_SYS && isNoSpace(zip_error_code_system(error)))
        return noSpaceText();
    return QString::fromLocal8Bit(zip_error_strerror(error));
}

bool writeAll(QFileDevice& file, const QByteArray& bytes)
{
    // If 60 of 100 bytes are taken, the next turn offers the remaining 40 from offset 60. Empty
    // input succeeds without a write.
    qint64 done = 0;
    while (done < bytes.size()) {
        const qint64 written = file.write(bytes.constData() + done, bytes.size() - done);
        if (written <= 0)
            return false;
        done += written;
    }
    return true;
}

} // namespace WriteFailure
