/*
 * Lets a test break one step of a file operation while the other steps still work on real files.
 * Naming, existence checks and compaction go to a hook when one is set, and the remaining
 * overrides throw when their name is in the failing set. With no hooks and an empty set, the
 * overrides pass straight through to FileOps.
 */
#pragma once

#include "commands/FileOps.h"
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
    // "flushFolder", "copyPermissions", "replace", "moveNoReplace".
    QSet<QString> failing;
    // Replace the name and compaction steps when set.
    std::function<QString(const QString& target)> nameHook;
    // An unset std::function tests as false, which is how the override knows to use the real
    // check.
    std::function<bool(const QString& path)> existsHook;
    std::function<void(Database& source, const QString& destination)> compactHook;

    QString temporaryName(const QString& target) override
    {
        return nameHook ? nameHook(target) : FileOps::temporaryName(target);
    }
    bool exists(const QString& path) override
    {
        return existsHook ? existsHook(path) : FileOps::exists(path);
    }
    void compact(Database& source, const QString& destination) override
    {
        if (compactHook)
            compactHook(source, destination);
        else
            FileOps::compact(source, destination);
    }
    void flushFile(const QString& path) override
    {
        failIf(QStringLiteral("flushFile"));
        FileOps::flushFile(path);
    }
    void flushFolder(const QString& folder) override
    {
        failIf(QStringLiteral("flushFolder"));
        FileOps::flushFolder(folder);
    }
    void copyPermissions(const QString& from, const QString& to) override
    {
        failIf(QStringLiteral("copyPermissions"));
        FileOps::copyPermissions(from, to);
    }
    void replace(const QString& from, const QString& to) override
    {
        failIf(QStringLiteral("replace"));
        FileOps::replace(from, to);
    }
    void moveNoReplace(const QString& from, const QString& to) override
    {
        failIf(QStringLiteral("moveNoReplace"));
        FileOps::moveNoReplace(from, to);
    }

private:
    void failIf(const QString& name)
    {
        // Names must match exactly and stay in the set, so an operation keeps failing until the
        // test removes its name. The overrides call this before the base class, so a step that
        // fails here has not touched the disk.
        if (failing.contains(name))
            throw Fault(3043, QStringLiteral("injected failure of %1").arg(name));
    }
};
