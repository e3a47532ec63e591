#pragma once

#include "cli/CliArgs.h"

#include <QSet>
#include <QString>
#include <QTextStream>

#include <functional>
#include <memory>

class Library;
struct PostView;

// What a command of the headless companion gets: its arguments and the two
// output streams.
struct CliContext
{
    CliArgs args;
    QTextStream& out;
    QTextStream& err;
};

struct CliCommand
{
    QString name;
    QString usage;                // shown by "velmora-cli help"
    QSet<QString> valueOptions;   // options that take a value
    std::function<int(CliContext&)> run;
};

// Every command the companion knows, in the order "help" lists them.
const QList<CliCommand>& cliCommands();

// Opens the library named by --library; prints why not and returns null
// when it cannot be opened (missing, not a library, another program's file).
// A damaged library opens read-only, and the user is told so.
std::unique_ptr<Library> openCliLibrary(CliContext& context);
// Reads a 32-bit number argument; prints why not and returns false.
bool readCliNumber(CliContext& context, const QString& text, const QString& what, qint32* value);

// The options that choose a view, as usage lines show them.
inline const QString kCliViewOptions = QStringLiteral("[--all | --author NAME [--with-starter]]");
// Reads the view options of a thread the library holds: the starter's own
// posts when none is given. Prints why not and returns false.
bool readCliView(CliContext& context, Library& library, qint32 threadId, PostView* view);
