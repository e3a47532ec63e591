// The import of a library of the old Windows program (a Jet 4 file).
#include "cli/CliCommand.h"
#include "cli/CommandTable.h"

#include "import/JetLibraryImport.h"

namespace {

// A missing --library and an empty one both give an empty string here, so both end with the usage
// message.
int importJet(CliContext& context)
{
    const QString library = context.args.options.value(QStringLiteral("library"));
    if (context.args.positional.size() != 1 || library.isEmpty()) {
        context.err << "usage: velmora-cli import-jet OLD.mdb --library FILE\n";
        return 2;
    }
    // Told once a percent of each stage, on stderr.
    int shown = -1;
    JetLibraryImport::Stage shownStage = JetLibraryImport::Stage::Reading;
    // The lambda works on the two locals above by reference, so it must not be called after this
    // function returns.
    const auto progress = [&](JetLibraryImport::Stage stage, qint64 done, qint64 total) {
        // The division rounds down: 1999 of 2000 gives 99, so with a positive total 100 appears
        // only once done reaches it. A stage with nothing to do counts as 100, which also avoids
        // dividing by zero.
        const int percent = total > 0 ? int(done * 100 / total) : 100;
        // The stage is compared too, because a new stage may start at the very percent the last
        // one ended on. The starting value of -1 lets the first call through.
        if (percent == shown && stage == shownStage)
            return;
        shown = percent;
        shownStage = stage;
        context.err << "velmora-cli: "
                    << (stage == JetLibraryImport::Stage::Reading ? "reading the old library: "
                                                                  : "indexing posts for search: ")
                    << percent << "% (" << done << " of " << total << ")\n";
        // Flushed so that each step shows while the import is still running.
        context.err.flush();
    };
    const JetImportResult result =
        JetLibraryImport::intoFile(context.args.positional.constFirst(), library, progress);
    if (!result.ok()) {
        context.err << "velmora-cli: " << result.message << "\n";
        return 1;
    }
    context.out << result.message << "\n";
    // The import stands; its posts are indexed by the next search.
    if (!result.indexError.ok())
        context.err << "velmora-cli: the imported posts are not yet indexed for search ("
                    << result.indexError.message << "); the next search indexes them first\n";
    return 0;
}

} // namespace

void addImportCommands(QList<CliCommand>& commands)
{
    commands.append({QStringLiteral("import-jet"), QStringLiteral("import-jet OLD.mdb --library FILE"),
                     {QStringLiteral("library")}, importJet});
}
