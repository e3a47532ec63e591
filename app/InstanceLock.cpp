#include "app/InstanceLock.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#else
#include <QLockFile>
#endif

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

InstanceLock::~InstanceLock() = default;

bool InstanceLock::acquire()
{
    if (mHold.held())
        return true;
    if (!mHold.take(mPath))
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

#ifdef Q_OS_UNIX

// A lock the system holds for the open file: nothing is written to the
// disk, and nothing waits for it to be written, while the window starts.
InstanceLock::Hold::~Hold()
{
    if (mFile >= 0)
        ::close(mFile);
}

bool InstanceLock::Hold::held() const
{
    return mFile >= 0;
}

bool InstanceLock::Hold::take(const QString& path)
{
    const int file = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CREAT | O_CLOEXEC, 0600);
    if (file < 0)
        return false;
    // Each open file holds its own lock, so a second lock in this process
    // is refused as another process's would be.
    if (::flock(file, LOCK_EX | LOCK_NB) != 0) {
        ::close(file);
        return false;
    }
    mFile = file;
    return true;
}

#else

InstanceLock::Hold::~Hold() = default;

bool InstanceLock::Hold::held() const
{
    return mFile && mFile->isLocked();
}

bool InstanceLock::Hold::take(const QString& path)
{
    mFile = std::make_unique<QLockFile>(path);
    // A lock whose process is gone is taken over at once.
    mFile->setStaleLockTime(0);
    return mFile->tryLock(0);
}

#endif
