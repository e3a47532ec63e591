#pragma once

#include "support/TempDir.h"

#include <QString>

// A small file system of its own (tmpfs), mounted in a fresh folder for the
// test's life: a disk that fills up for real. Mounting needs the right to
// (root in these sandboxes); where it is refused, mounted() is false and
// reason() says why, for the test to skip.
class SmallDisk
{
public:
    explicit SmallDisk(qint64 bytes);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return mMounted; }
    const QString& reason() const { return mReason; }
    QString path(const QString& name) const;
    QString root() const;

    // Fills the disk with a file of its own until at most `left` bytes are
    // free; false when it could not.
    bool fillLeaving(qint64 left);
    qint64 freeBytes() const;

private:
    TempDir mDir;
    bool mMounted = false;
    QString mReason;
};
