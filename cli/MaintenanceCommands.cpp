// The maintenance commands: compact a library, back it up, delete a thread.
#include "cli/CliCommand.h"
#include "cli/CommandTable.h"

#include "commands/FileOps.h"
#include "commands/LibraryCommands.h"
#include "commands/LibraryCompactor.h"
#include "store/DbHelper.h"

namespace {

// The library named by --library, checked to be a library and closed again,
// since compaction and backup work on the file.
bool checkCliLibrary(CliContext& context, QString* path)
{
    DbHelper store;
    if (!openCliLibrary(context, store))
        return false;
    *path = store.library().path();
    return true;
}

int compact(CliContext& context)
{
    if (!context.args.positional.isEmpty()) {
        context.err << "usage: velmora-cli compact --library FILE\n";
        return 2;
    }
    QString path;
    if (!checkCliLibrary(context, &path))
        return 1;
    FileOps ops;
    const LibraryCompactor::Result result = LibraryCompactor(ops).compact(path);
    if (!result.done) {
        context.err << "velmora-cli: the library was not compacted: " << result.error
                    << "; the library file is unchanged\n";
        return 1;
    }
    context.out << "Old Filesize: " << result.oldSize << " bytes\n"
                << "New Filesize: " << result.newSize << " bytes\n";
    if (!result.warning.isEmpty())
        context.err << "velmora-cli: " << result.warning << "\n";
    return 0;
}

int backup(CliContext& context)
{
    if (context.args.positional.size() != 1) {
        context.err << "usage: velmora-cli backup DEST --library FILE\n";
        return 2;
    }
    const QString destination = context.args.positional.constFirst();
    FileOps ops;
    if (ops.exists(destination)) {
        context.err << LibraryCommands::kExistsMessage << "\n";
        return 1;
    }
    QString path;
    if (!checkCliLibrary(context, &path))
        return 1;
    const LibraryCompactor::Result result = LibraryCompactor(ops).backup(path, destination);
    if (!result.done) {
        context.err << "velmora-cli: the backup was not made: " << result.error << "\n";
        return 1;
    }
    context.out << destination << "\n";
    if (result.damaged)
        context.err << "velmora-cli: "
                    << LibraryCommands::rescuedMessage(result.unreadableRows, result.copiedRows)
                    << "\n";
    if (!result.warning.isEmpty())
        context.err << "velmora-cli: " << result.warning << "\n";
    return 0;
}

int deleteThread(CliContext& context)
{
    if (context.args.positional.size() != 1) {
        context.err << "usage: velmora-cli delete-thread ID --library FILE\n";
        return 2;
    }
    qint32 id = 0;
    if (!readCliNumber(context, context.args.positional.constFirst(), QStringLiteral("ID"), &id))
        return 2;
    DbHelper store;
    if (!openCliLibrary(context, store))
        return 1;
    try {
        Query thread = store.library().query(
            QStringLiteral("SELECT FTitle FROM tblTopics WHERE ID = %1").arg(id));
        if (thread.eof()) {
            context.err << "velmora-cli: the library holds no thread " << id << "\n";
            return 1;
        }
    } catch (const Fault& fault) {
        context.err << "velmora-cli: " << fault.description() << "\n";
        return 1;
    }
    if (store.DeleteTopic(id) == 0) {
        context.err << "velmora-cli: there was an error deleting thread " << id;
        if (store.library().isReadOnly())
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
    const QSet<QString> library = {QStringLiteral("library")};
    commands.append(
        {QStringLiteral("compact"), QStringLiteral("compact --library FILE"), library, compact});
    commands.append({QStringLiteral("backup"), QStringLiteral("backup DEST --library FILE"),
                     library, backup});
    commands.append({QStringLiteral("delete-thread"),
                     QStringLiteral("delete-thread ID --library FILE"), library, deleteThread});
}
