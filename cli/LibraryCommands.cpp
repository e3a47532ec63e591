// The commands on library files: create a library, list its threads.
#include "cli/CliCommand.h"
#include "cli/CommandTable.h"

#include "forum/ThreadKey.h"
#include "store/Library.h"

namespace {

int create(CliContext& context)
{
    if (context.args.positional.size() != 1) {
        context.err << "usage: velmora-cli create FILE\n";
        return 2;
    }
    const QString path = context.args.positional.constFirst();
    // No prompt here: an invalid path is reported and ends the command.
    const StoreError error = Library::create(path);
    if (error) {
        context.err << "velmora-cli: there was an error creating the library " << path << ": "
                    << error.message << "\n";
        return 1;
    }
    context.out << path << "\n";
    return 0;
}

int threads(CliContext& context)
{
    const std::unique_ptr<Library> library = openCliLibrary(context);
    if (!library)
        return 1;
    const StoreResult<QList<ThreadSummary>> threads = library->threads();
    if (!threads.ok()) {
        context.err << "velmora-cli: " << threads.error.message << "\n";
        return 1;
    }
    // The board beside the title tells threads of one title apart; it is
    // empty for a thread whose key is unknown.
    for (const ThreadSummary& summary : threads.value) {
        const ThreadRecord& thread = summary.thread;
        const std::optional<ThreadKey> key = ThreadKey::fromText(thread.key);
        context.out << thread.id << '\t' << thread.title << '\t' << (key ? key->board : QString())
                    << '\t' << thread.starter << '\t' << thread.address << '\t' << summary.posts
                    << '\n';
    }
    return 0;
}

} // namespace

void addLibraryCommands(QList<CliCommand>& commands)
{
    commands.append({QStringLiteral("create"), QStringLiteral("create FILE"), {}, create});
    commands.append({QStringLiteral("threads"), QStringLiteral("threads --library FILE"),
                     {QStringLiteral("library")}, threads});
}
