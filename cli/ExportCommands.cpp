// The export command: a view of a thread as a book for e-readers or as plain
// text, the same posts as the window shows for that view.
#include "cli/CliCommand.h"
#include "cli/CommandTable.h"

#include "export/ThreadExport.h"
#include "store/Library.h"

namespace {

const QString kUsage = QStringLiteral("export THREAD_ID --library FILE (--epub BOOK.epub | --txt "
                                      "TEXT.txt) ") +
                       kCliViewOptions;

// Returns 2 for a malformed command line, 1 when the library, the view or the writing fails, and 0
// once the export is written.
int exportView(CliContext& context)
{
    const CliArgs& args = context.args;
    const bool epub = args.options.contains(QStringLiteral("epub"));
    const bool text = args.options.contains(QStringLiteral("txt"));
    // Comparing the two flags refuses both wrong cases at once: with neither option given false
    // equals false, and with both given true equals true. Past this point exactly one is set, so
    // the choices of path and format below need only look at epub.
    if (args.positional.size() != 1 || epub == text) {
        context.err << "usage: velmora-cli " << kUsage << "\n";
        return 2;
    }
    qint32 threadId = 0;
    // The number is read before the library is opened, so a bad id ends with the usage code 2 and
    // the file is left alone.
    if (!readCliNumber(context, args.positional.at(0), QStringLiteral("THREAD_ID"), &threadId))
        return 2;
    const std::unique_ptr<Library> opened = openCliLibrary(context);
    if (!opened)
        return 1;
    PostView view;
    if (!readCliView(context, *opened, threadId, &view))
        return 1;
    const QString path = args.options.value(epub ? QStringLiteral("epub") : QStringLiteral("txt"));
    const ExportResult result =
        ThreadExport::write(*opened, view, path, epub ? ExportFormat::Epub : ExportFormat::Text);
    if (!result.ok()) {
        context.err << "velmora-cli: " << result.message << "\n";
        return 1;
    }
    context.out << result.posts << " posts written to " << path << "\n";
    return 0;
}

} // namespace

void addExportCommands(QList<CliCommand>& commands)
{
    // The set holds the names of options that carry a value.
    commands.append({QStringLiteral("export"),
                     kUsage,
                     {QStringLiteral("library"), QStringLiteral("author"), QStringLiteral("epub"),
                      QStringLiteral("txt")},
                     exportView});
}
