#pragma once

#include "cli/CliCommand.h"

#include <QList>

// Each group of commands adds itself to the table here.
void addLibraryCommands(QList<CliCommand>& commands);
void addMaintenanceCommands(QList<CliCommand>& commands);
void addReaderCommands(QList<CliCommand>& commands);
void addExportCommands(QList<CliCommand>& commands);
void addSearchCommands(QList<CliCommand>& commands);
void addDownloadCommands(QList<CliCommand>& commands);
void addPictureCommands(QList<CliCommand>& commands);
void addImportCommands(QList<CliCommand>& commands);
