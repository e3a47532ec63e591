#include "cli/CommandTable.h"

const QList<CliCommand>& cliCommands()
{
    static const QList<CliCommand> commands = [] {
        QList<CliCommand> all;
        addLibraryCommands(all);
        addMaintenanceCommands(all);
        addReaderCommands(all);
        addDownloadCommands(all);
        addPictureCommands(all);
        return all;
    }();
    return commands;
}
