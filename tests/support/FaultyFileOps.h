/*
 * Lets a test steer single steps of file work while the rest really happens on disk. The overrides
 * fall into two groups: the existence test and the two compaction steps hand over entirely to a
 * hook when one is set, while the flushes and the move first ask failIf, which throws if their
 * name is in failing. With no hook and an empty set, each override here just forwards to FileOps.
 */
#pragma once

#include "maintenance/FileOps.h"
#include "store/Database.h"
#include "store/Fault.h"

#include <QSet>
#include <QString>

#include <functional>

// The real file operations, except those a test makes fail.
class FaultyFileOps : public FileOps
{
public:
    // Names of operations that throw instead of working: "flushFile",
    // "flushFolder", "moveNoReplace".
    QSet<QString> failing;
    // Replace the existence test and the compaction steps when set.
    std::function<bool(const QString& path)> existsHook;
    std::function<void(Database& library)> compactHook;
    std::function<void(Database& source, const QString& destination)> copyHook;

    bool exists(const QString& path) override
    {
        return existsHook ? existsHook(path) : FileOps::exists(path);
    }
    void compactInPlace(Database& library) override
    {
        if (compactHook)
            compactHook(library);
        else
            FileOps::compactInPlace(library);
    }
    void copyCompacted(Database& source, const QString& destination) override
    {
        if (copyHook)
            copyHook(source, destination);
        else
            FileOps::copyCompacted(source, destination);
    }
    void flushFile(const QString& path) override
    {
        // The check comes before the real call, so an injected failure leaves the disk untouched
        // by this step.
        failIf(QStringLiteral("flushFile"));
        FileOps::flushFile(path);
    }
    void flushFolder(const QString& folder) override
    {
        failIf(QStringLiteral("flushFolder"));
        FileOps::flushFolder(folder);
    }
    void moveNoReplace(const QString& from, const QString& to) override
    {
        failIf(QStringLiteral("moveNoReplace"));
        FileOps::moveNoReplace(from, to);
    }

private:
    void failIf(const QString& name)
    {
        if (failing.contains(name))
            throw Fault(3043, QStringLiteral("injected failure of %1").arg(name));
    }
};
