#pragma once

#include "app/ActivationServer.h"

#include <QString>

#include <memory>

class QLockFile;

// Tells whether another copy of the program is running, by a lock on a file
// in the user's runtime folder. The system lets go of the lock when its
// holder ends, so a copy that crashed does not keep later starts out. The
// holder listens beside the lock for a later start that asks it to bring its
// window to the front.
class InstanceLock
{
public:
    // folder "" means the user's runtime folder.
    explicit InstanceLock(const QString& folder = QString());
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;
    // True when this process now holds the lock; false when another live
    // process (or another lock of this one) holds it.
    bool acquire();
    QString path() const { return mPath; }

    // The holder's side: raises activationRequested when a later start asks.
    ActivationServer& activation() { return mActivation; }
    // A later start's side: asks the holder to bring its window to the
    // front; false when it could not be reached.
    bool askHolderToFront() const;

private:
    // The held lock; letting go of it ends the hold.
    class Hold
    {
    public:
        Hold() = default;
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
        bool held() const;
        bool take(const QString& path);

    private:
#ifdef Q_OS_UNIX
        int mFile = -1;
#else
        std::unique_ptr<QLockFile> mFile;
#endif
    };

    QString mPath;
    Hold mHold;
    // Closed (and its socket removed) before the lock is let go, so that it
    // never removes the socket of a copy that started after this one.
    ActivationServer mActivation;
};
