// The maintenance commands: compact a library, back it up, delete a thread.
#include "cli/CliCommand.h"
#include "cli/CommandTable.h"

#include "maintenance/FileOps.h"
#include "maintenance/LibraryCompactor.h"
#include "store/Library.h"

namespace {

// Both sizes go to the standard output, while a warning goes to the standard error and leaves the
// exit code at 0, since it comes with a compaction that succeeded.
int compact(CliContext& context)
{
    if (!context.args.positional.isEmpty()) {
        context.err << "usage: velmora-cli compact --library FILE\n";
        return 2;
    }
    const std::unique_ptr<Library> library = openCliLibrary(context);
    if (!library)
        return 1;
    FileOps ops;
    const UpkeepResult result = LibraryCompactor(ops).compact(*library);
    if (!result.ok()) {
        context.err << "velmora-cli: the library was not compacted: " << result.message
                    << "; the library file is unchanged\n";
        return 1;
    }
    context.out << "Old Filesize: " << result.oldSize << " bytes\n"
                << "New Filesize: " << result.newSize << " bytes\n";
    if (!result.warning.isEmpty())
        context.err << "velmora-cli: " << result.warning << "\n";
    return 0;
}

// The destination is checked twice: by refusal() on the bare paths before opening, and again
// through the result of backup(). Notes about a rescue or a warning come after the success line
// and do not change the exit code of 0.
int backup(CliContext& context)
{
    if (context.args.positional.size() != 1) {
        context.err << "usage: velmora-cli backup DEST --library FILE\n";
        return 2;
    }
    const QString destination = context.args.positional.constFirst();
    FileOps ops;
    LibraryCompactor compactor(ops);
    // A taken name, the library's own among them, is refused before the
    // library is even opened.
    if (const QString why =
            compactor.refusal(context.args.options.value(QStringLiteral("library")), destination);
        !why.isEmpty()) {
        context.err << why << "\n";
        return 1;
    }
    const std::unique_ptr<Library> library = openCliLibrary(context);
    if (!library)
        return 1;
    const UpkeepResult result = compactor.backup(*library, destination);
    // A destination that passed the early check can still be refused here. This is tested ahead of
    // the general failure so that a refusal is printed in its own words, as above, without the
    // "backup was not made" lead.
    if (result.kind == UpkeepResult::Kind::Refused) {
        context.err << result.message << "\n";
        return 1;
    }
    if (!result.ok()) {
        context.err << "velmora-cli: the backup was not made: " << result.message << "\n";
        return 1;
    }
    // Only the path goes to the standard output, so a script can take it as it is; the notes below
    // go to the standard error.
    context.out << destination << "\n";
    if (result.rescued)
        context.err << "velmora-cli: " << result.rescueReport() << "\n";
    if (!result.warning.isEmpty())
        context.err << "velmora-cli: " << result.warning << "\n";
    return 0;
}

// The thread is looked up before it is deleted, so that an unknown id gets its own message and
// exit code 1 instead of passing through deleteThread().
int deleteThread(CliContext& context)
{
    if (context.args.positional.size() != 1) {
        context.err << "usage: velmora-cli delete-thread ID --library FILE\n";
        return 2;
    }
    qint32 id = 0;
    if (!readCliNumber(context, context.args.positional.constFirst(), QStringLiteral("ID"), &id))
        return 2;
    const std::unique_ptr<Library> library = openCliLibrary(context);
    if (!library)
        return 1;
    // The answer has two layers: a result that is not ok means the lookup itself failed, while an
    // ok result with an empty optional means there is no thread of that id.
    const StoreResult<std::optional<ThreadRecord>> thread = library->thread(id);
    if (!thread.ok()) {
        context.err << "velmora-cli: " << thread.error.message << "\n";
        return 1;
    }
    if (!thread.value) {
        context.err << "velmora-cli: the library holds no thread " << id << "\n";
        return 1;
    }
    // A true value here is an error, not success, so this branch is the failure path.
    if (library->deleteThread(id)) {
        context.err << "velmora-cli: there was an error deleting thread " << id;
        // The read-only state is asked about only after the deletion has failed, to add a likely
        // reason to the message.
        if (library->isReadOnly())
            context.err << " (the library is read-only)";
        context.err << "\n";
        return 1;
    }
    context.out << "deleted thread " << id << "\n";
    return 0;
}

} // namespace

void addMaintenanceCommands(QList<CliCommand>& commands)
{
    // All three commands take --library as their only option with a value, so they share this set.
    const QSet<QString> library = {QStringLiteral("library")};
    commands.append(
        {QStringLiteral("compact"), QStringLiteral("compact --library FILE"), library, compact});
    commands.append({QStringLiteral("backup"), QStringLiteral("backup DEST --library FILE"),
                     library, backup});
    commands.append({QStringLiteral("delete-thread"),
                     QStringLiteral("delete-thread ID --library FILE"), library, deleteThread});
}
