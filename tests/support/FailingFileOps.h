/*
 * Each override decides at the moment of the call whether to pass on to the real FileOps, so a
 * test can change its settings between steps. Flushing and moving are switched by name in a set
 * and fail with a made error; the existence test and the compaction steps are handed to a function
 * instead, which can do anything.
 */
#pragma once

#include "maintenance/FileOps.h"
#include "store/Library.h"

#include <QSet>
#include <QString>

#include <functional>

// The real file operations, except those a test makes fail.
class FailingFileOps : public FileOps
{
public:
    // Names of operations that fail instead of working: "flushFile",
    // "flushFolder", "moveNoReplace".
    QSet<QString> failing;
    // Replace the existence test and the compaction steps when set.
    std::function<bool(const QString& path)> existsHook;
    // A hook runs instead of the real step, and what it returns is the step's whole outcome.
    std::function<StoreError(Library& library)> compactHook;
    std::function<StoreError(Library& source, const QString& destination)> copyHook;

    bool exists(const QString& path) override
    {
        // An empty std::function tests as false, so an unset hook falls through to the real
        // operation.
        return existsHook ? existsHook(path) : FileOps::exists(path);
    }
    StoreError compactInPlace(Library& library) override
    {
        return compactHook ? compactHook(library) : FileOps::compactInPlace(library);
    }
    StoreError copyCompacted(Library& source, const QString& destination) override
    {
        return copyHook ? copyHook(source, destination) : FileOps::copyCompacted(source, destination);
    }
    StoreError flushFile(const QString& path) override
    {
        return failing.contains(QStringLiteral("flushFile")) ? injected(QStringLiteral("flushFile"))
                                                              : FileOps::flushFile(path);
    }
    StoreError flushFolder(const QString& folder) override
    {
        return failing.contains(QStringLiteral("flushFolder")) ? injected(QStringLiteral("flushFolder"))
                                                                : FileOps::flushFolder(folder);
    }
    StoreError moveNoReplace(const QString& from, const QString& to) override
    {
        // The real move is not called when failing, so both paths stay as they were.
        return failing.contains(QStringLiteral("moveNoReplace"))
                   ? injected(QStringLiteral("moveNoReplace"))
                   : FileOps::moveNoReplace(from, to);
    }

private:
    // The operation's name goes into the message, so a test can tell which step failed.
    static StoreError injected(const QString& name)
    {
        return StoreError::of(StoreError::Kind::Io, QStringLiteral("injected failure of %1").arg(name));
    }
};
