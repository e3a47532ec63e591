#include "app/InstanceLock.h"

#include <QDir>
#include <QStandardPaths>

InstanceLock::InstanceLock(const QString& folder)
{
    QString dir = folder;
    if (dir.isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    QDir().mkpath(dir);
    mPath = dir + QStringLiteral("/velmora.lock");
}

bool InstanceLock::acquire()
{
    if (mLock && mLock->isLocked())
        return true;
    mLock = std::make_unique<QLockFile>(mPath);
    // A lock whose process is gone is taken over at once.
    mLock->setStaleLockTime(0);
    if (!mLock->tryLock(0))
        return false;
    // Without the socket later starts still end; they only cannot bring
    // this window forward.
    mActivation.listen(ActivationServer::nameFor(mPath));
    return true;
}

bool InstanceLock::askHolderToFront() const
{
    return ActivationServer::requestActivation(ActivationServer::nameFor(mPath));
}
