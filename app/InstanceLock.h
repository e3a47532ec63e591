#pragma once

#include <QLockFile>
#include <QString>

#include <memory>

// Tells whether another copy of the program is running, by a lock file in the
// user's runtime folder. The lock records the holder's process id, so a copy
// that crashed does not keep later starts out.
class InstanceLock
{
public:
    // folder "" means the user's runtime folder.
    explicit InstanceLock(const QString& folder = QString());
    // True when this process now holds the lock; false when another live
    // process holds it.
    bool acquire();
    QString path() const { return mPath; }

private:
    QString mPath;
    std::unique_ptr<QLockFile> mLock;
};
