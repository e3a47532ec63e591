/*
 * Builds the command table on the first call and returns that same list afterwards; the order of
 * the calls below sets the commands' order.
 */
#include "cli/CommandTable.h"

const QList<CliCommand>& cliCommands()
{
    static const QList<CliCommand> commands = [] {
        QList<CliCommand> all;
        addLibraryCommands(all);
        addImportCommands(all);
        addMaintenanceCommands(all);
        addReaderCommands(all);
        addExportCommands(all);
        addSearchCommands(all);
        addDownloadCommands(all);
        addPictureCommands(all);
        return all;
    }();
    return commands;
}
