/*
 * Finds the command named by the first argument, splits the remaining arguments by that command's
 * own value options and returns its status, or 2 when the line cannot be run.
 */
#include "cli/Cli.h"

#include "cli/CliCommand.h"

namespace {
void printUsage(QTextStream& stream)
{
    stream << "usage: velmora-cli COMMAND [ARGUMENTS]\ncommands:\n";
    for (const CliCommand& command : cliCommands())
        stream << "  velmora-cli " << command.usage << "\n";
}
} // namespace

int runCli(const QStringList& args, QTextStream& out, QTextStream& err)
{
    if (args.isEmpty()) {
        printUsage(err);
        return 2;
    }
    const QString name = args.constFirst();
    if (name == QLatin1String("help") || name == QLatin1String("--help")) {
        printUsage(out);
        return 0;
    }
    for (const CliCommand& command : cliCommands()) {
        if (command.name != name)
            continue;
        // Which options take a value differs per command, so the line can be split only once the
        // command is known; mid(1) drops the command's name.
        CliContext context{CliArgs::parse(args.mid(1), command.valueOptions), out, err};
        if (!context.args.error.isEmpty()) {
            err << "velmora-cli: " << context.args.error << "\n";
            return 2;
        }
        const int status = command.run(context);
        out.flush();
        err.flush();
        return status;
    }
    err << "velmora-cli: unknown command '" << name << "'\n";
    printUsage(err);
    return 2;
}
