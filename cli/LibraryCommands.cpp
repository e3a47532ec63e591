// The commands on library files: create a library, list its threads.
#include "cli/CliCommand.h"
#include "cli/CommandTable.h"

#include "store/DbHelper.h"

namespace {

int create(CliContext& context)
{
    if (context.args.positional.size() != 1) {
        context.err << "usage: velmora-cli create FILE\n";
        return 2;
    }
    const QString path = context.args.positional.constFirst();
    // No prompt here: an invalid path is reported and ends the command.
    QString reason;
    const QString created = DbHelper::CreateLibrary(path, {}, &reason);
    if (created.isEmpty()) {
        context.err << "velmora-cli: there was an error creating the library " << path << ": "
                    << reason << "\n";
        return 1;
    }
    context.out << created << "\n";
    return 0;
}

int threads(CliContext& context)
{
    DbHelper store;
    if (!openCliLibrary(context, store))
        return 1;
    try {
        Query rows = store.library().query(QStringLiteral(
            "SELECT t.ID, t.FTitle, t.FAuthor, t.Furl, "
            "(SELECT count(*) FROM tblArticles a WHERE a.TopicID = t.ID) "
            "FROM tblTopics t ORDER BY t.ID"));
        for (; !rows.eof(); rows.next()) {
            context.out << rows.integer(0) << '\t' << rows.text(1) << '\t' << rows.text(2) << '\t'
                        << rows.text(3) << '\t' << rows.integer(4) << '\n';
        }
    } catch (const Fault& fault) {
        context.err << "velmora-cli: " << fault.description() << "\n";
        return 1;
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
