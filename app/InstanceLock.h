#pragma once

#include "app/ActivationServer.h"

#include <QLockFile>
#include <QString>

#include <memory>

// Tells whether another copy of the program is running, by a lock file in the
// user's runtime folder. The lock records the holder's process id, so a copy
// that crashed does not keep later starts out. The holder listens beside the
// lock for a later start that asks it to bring its window to the front.
class InstanceLock
{
public:
    // folder "" means the user's runtime folder.
    explicit InstanceLock(const QString& folder = QString());
    // True when this process now holds the lock; false when another live
    // process holds it.
    bool acquire();
    QString path() const { return mPath; }

    // The holder's side: raises activationRequested when a later start asks.
    ActivationServer& activation() { return mActivation; }
    // A later start's side: asks the holder to bring its window to the
    // front; false when it could not be reached.
    bool askHolderToFront() const;

private:
    QString mPath;
    std::unique_ptr<QLockFile> mLock;
    // Closed (and its socket removed) before the lock is let go, so that it
    // never removes the socket of a copy that started after this one.
    ActivationServer mActivation;
};
