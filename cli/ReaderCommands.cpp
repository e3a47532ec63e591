// The reader's commands: render a view of a thread as the viewer's page file,
// and mark posts read as a click on "已读" does.
#include "cli/CliCommand.h"
#include "cli/CommandTable.h"

#include "reader/PostPageWriter.h"
#include "store/Library.h"
#include "store/LibraryGuard.h"

#include <QFile>

#include <cstdio>

namespace {

// Writes the text form to the standard output or to the file.
bool writeText(CliContext& context, const QByteArray& page, const QString& outPath)
{
    // The bytes go straight to stdout, past the text stream, so the stream is flushed first to
    // keep anything it still holds ahead of the page.
    if (outPath.isEmpty()) {
        context.out.flush();
        std::fwrite(page.constData(), 1, size_t(page.size()), stdout);
        std::fflush(stdout);
        return true;
    }
    QFile file(outPath);
    // Truncating keeps the tail of a longer, older file from surviving behind a shorter page. A
    // write that takes fewer bytes than the page holds counts as a failure, just as a failed open
    // does.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(page) != page.size()) {
        context.err << "velmora-cli: cannot write " << outPath << "\n";
        return false;
    }
    return true;
}

// What kept a page from being rendered whole: the library's words, or the
// place the page could not be written to and why.
QString renderFailure(const PageFailure& failure, const QString& outPath)
{
    // A library failure has nothing to do with the target, so its message stands alone; any other
    // kind is reported with the place being written to.
    if (failure.kind == PageFailure::Kind::Library)
        return failure.message;
    const QString target = outPath.isEmpty() ? QStringLiteral("the standard output") : outPath;
    return QStringLiteral("cannot write ") + target + QStringLiteral(": ") + failure.message;
}

// The page leaves by one of three routes: as text built in memory, streamed to the standard
// output, or written to a file by the writer. Each route leaves its PageFailure in the same
// variable, which is judged once at the end. Failures that belong to the output itself, in
// writeText() or in opening stdout, return at once.
int render(CliContext& context)
{
    if (context.args.positional.size() != 1) {
        context.err << "usage: velmora-cli render THREAD_ID --library FILE " << kCliViewOptions
                    << " [--out PAGE] [--text]\n";
        return 2;
    }
    qint32 threadId = 0;
    if (!readCliNumber(context, context.args.positional.at(0), QStringLiteral("THREAD_ID"),
                       &threadId))
        return 2;
    const std::unique_ptr<Library> opened = openCliLibrary(context);
    if (!opened)
        return 1;
    Library& library = *opened;
    PostView view;
    if (!readCliView(context, library, threadId, &view))
        return 1;

    const QString outPath = context.args.options.value(QStringLiteral("out"));
    // Checked before any route is taken, since writing the page over the open library's own file
    // would destroy it.
    if (LibraryGuard::isLibraryFile(library.path(), outPath)) {
        context.err << "velmora-cli: " << LibraryGuard::refusal(outPath) << "\n";
        return 1;
    }
    PostPageWriter writer(library);
    PageFailure failure;
    if (context.args.has(QStringLiteral("text"))) {
        // The page is written before its failure is looked at, so whatever was built still comes
        // out, and a failure to render then turns the exit code into 1.
        const BuiltPage page = writer.build(view);
        if (!writeText(context, page.html.toUtf8(), outPath))
            return 1;
        failure = page.failure;
    } else if (outPath.isEmpty()) {
        context.out.flush();
        QFile stdoutFile;
        // Opening a QFile on an existing stdio handle does not hand over ownership: when
        // stdoutFile goes out of scope, stdout is flushed but stays open.
        if (!stdoutFile.open(stdout, QIODevice::WriteOnly)) {
            context.err << "velmora-cli: cannot write to the standard output\n";
            return 1;
        }
        failure = writer.writeTo(view, stdoutFile).failure;
    } else {
        failure = writer.writeFile(view, outPath).failure;
    }
    if (failure.ok())
        return 0;
    context.err << "velmora-cli: " << renderFailure(failure, outPath) << "\n";
    return 1;
}

// The post comes first and the thread second on the command line. The view options matter here as
// they do for render, because markReadUpTo() is given the view along with the post.
int markRead(CliContext& context)
{
    if (context.args.positional.size() != 2) {
        context.err << "usage: velmora-cli mark-read POST_ID THREAD_ID --library FILE "
                    << kCliViewOptions << "\n";
        return 2;
    }
    qint32 postId = 0;
    qint32 threadId = 0;
    // Reading stops at the first bad number, so when both are wrong only POST_ID is reported.
    if (!readCliNumber(context, context.args.positional.at(0), QStringLiteral("POST_ID"),
                       &postId) ||
        !readCliNumber(context, context.args.positional.at(1), QStringLiteral("THREAD_ID"),
                       &threadId))
        return 2;
    const std::unique_ptr<Library> opened = openCliLibrary(context);
    if (!opened)
        return 1;
    Library& library = *opened;
    PostView view;
    if (!readCliView(context, library, threadId, &view))
        return 1;
    // Nothing is on screen to redraw: the library's marks are all there is.
    const StoreResult<QList<qint64>> marked = library.markReadUpTo(view, postId);
    if (!marked.ok()) {
        context.err << "velmora-cli: " << marked.error.message << "\n";
        return 1;
    }
    // The count is the length of the list that markReadUpTo() returned.
    context.out << marked.value.size() << " posts marked read\n";
    return 0;
}

} // namespace

void addReaderCommands(QList<CliCommand>& commands)
{
    // --out carries a value and is in the set; --text is a bare flag, read with has(), and so
    // appears only in the usage text.
    commands.append({QStringLiteral("render"),
                     QStringLiteral("render THREAD_ID --library FILE ") + kCliViewOptions +
                         QStringLiteral(" [--out PAGE] [--text]"),
                     {QStringLiteral("library"), QStringLiteral("author"), QStringLiteral("out")},
                     render});
    commands.append(
        {QStringLiteral("mark-read"),
         QStringLiteral("mark-read POST_ID THREAD_ID --library FILE ") + kCliViewOptions,
         {QStringLiteral("library"), QStringLiteral("author")},
         markRead});
}
