// velmora-cli pictures: how much of a library pictures take, and fetching
// those it lacks.
#include "cli/CliCommand.h"
#include "cli/CommandTable.h"
#include "cli/PictureWait.h"

#include "download/PictureCollector.h"
#include "reader/PictureInventory.h"
#include "store/Library.h"

namespace {

// Without --retry this only counts. With it, the missing pictures are fetched first and the counts
// below show the library as it stands afterwards.
int pictures(CliContext& context)
{
    if (!context.args.positional.isEmpty()) {
        context.err << "usage: velmora-cli pictures --library FILE [--retry]\n";
        return 2;
    }
    const std::unique_ptr<Library> library = openCliLibrary(context);
    if (!library)
        return 1;
    if (context.args.has(QStringLiteral("retry"))) {
        // Only fetching needs a writable library, so the check sits inside this branch; a
        // read-only library can still be counted.
        if (library->isReadOnly()) {
            context.err << "velmora-cli: the library is read-only; no picture was fetched\n";
            return 1;
        }
        PictureCollector collector(*library, ThreadDownload::Options{});
        collector.collectLibrary();
        // Pictures that fail to download do not stop the command, as they only add to a count. A
        // failure to write into the library does, and then no inventory is printed.
        if (!waitForPictures(collector, context.err))
            return 1;
    }
    const StoreResult<PictureInventory> inventory = PictureInventory::take(*library);
    if (!inventory.ok()) {
        context.err << "velmora-cli: " << inventory.error.message << "\n";
        return 1;
    }
    context.out << "stored: " << inventory.value.stored << " pictures, "
                << inventory.value.storedBytes << " bytes\n"
                << "failed: " << inventory.value.failed << " pictures\n"
                << "missing: " << inventory.value.missing << " pictures\n";
    return 0;
}

} // namespace

void addPictureCommands(QList<CliCommand>& commands)
{
    // --retry is left out of the set because it takes no value; it is read with has().
    commands.append({QStringLiteral("pictures"),
                     QStringLiteral("pictures --library FILE [--retry]"),
                     {QStringLiteral("library")},
                     pictures});
}
