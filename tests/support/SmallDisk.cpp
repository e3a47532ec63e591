/*
 * Mounts a tmpfs of the given size on a subfolder of a temporary folder and fills it by writing
 * until little enough is free. A refused mount does not throw: the reason is kept, and mounted()
 * has to be asked before the disk is used. The destructor unmounts before mDir removes the folder.
 */
#include "support/SmallDisk.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <sys/mount.h>
#include <sys/statvfs.h>

#include <cerrno>
#include <cstring>

SmallDisk::SmallDisk(qint64 bytes)
{
    QDir().mkpath(root());
    const QByteArray target = QFile::encodeName(root());
    const QByteArray options = "size=" + QByteArray::number(bytes);
    if (::mount("tmpfs", target.constData(), "tmpfs", MS_NOSUID | MS_NODEV, options.constData()) == 0)
        mMounted = true;
    else
        mReason = QStringLiteral("a small tmpfs cannot be mounted here: %1")
                      .arg(QString::fromLocal8Bit(std::strerror(errno)));
}

SmallDisk::~SmallDisk()
{
    // Detached, so that a file a test left open cannot keep it mounted.
    if (mMounted)
        ::umount2(QFile::encodeName(root()).constData(), MNT_DETACH);
}

QString SmallDisk::root() const
{
    return mDir.path(QStringLiteral("disk"));
}

QString SmallDisk::path(const QString& name) const
{
    return root() + QLatin1Char('/') + name;
}

qint64 SmallDisk::freeBytes() const
{
    struct statvfs info;
    if (::statvfs(QFile::encodeName(root()).constData(), &info) != 0)
        return -1;
    return qint64(info.f_bavail) * qint64(info.f_frsize);
}

bool SmallDisk::fillLeaving(qint64 left)
{
    QFile filler(path(QStringLiteral("filler-%1").arg(freeBytes())));
    // Unbuffered, so that each write already counts in the next freeBytes().
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    const QByteArray block(4096, 'f');
    while (freeBytes() > left) {
        // tmpfs hands out whole pages: with 4096-byte pages, 8192 bytes free and 5000 to leave,
        // writing 3192 bytes leaves 4096.
        const qint64 chunk = qMin<qint64>(block.size(), freeBytes() - left);
        if (filler.write(block.constData(), chunk) <= 0)
            return false;
    }
    return freeBytes() <= left;
}
