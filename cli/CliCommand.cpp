/*
 * Steps that commands share: opening the library, reading a number and choosing which posts of a
 * thread to show. Each reports a failure on context.err and returns null or false, which leaves
 * the exit status to the caller. The library has to be opened first, because readCliView looks the
 * thread up in it.
 */
#include "cli/CliCommand.h"

#include "store/Library.h"

#include <QDir>

namespace {

QString damagedNote(const QString& path)
{
    return QStringLiteral("The library '%1' is damaged, so it was opened read-only and nothing "
                          "will be written into it. Backup can save every post that is still "
                          "readable into a new library.")
        .arg(QDir::toNativeSeparators(path));
}

} // namespace

std::unique_ptr<Library> openCliLibrary(CliContext& context)
{
    const QString path = context.args.options.value(QStringLiteral("library"));
    if (path.isEmpty()) {
        context.err << "velmora-cli: --library FILE is required\n";
        return nullptr;
    }
    StoreError error;
    // Bringing an older library up to date indexes every post for search;
    // it is told as it goes, once a percent.
    int shownPercent = -1;
    const auto progress = [&](qint64 done, qint64 total) {
        // An empty total counts as 100 percent. Otherwise the division rounds down: 5 of 300 gives
        // 1, and nothing more is printed until 6 of 300 gives 2.
        const int percent = total > 0 ? int(done * 100 / total) : 100;
        if (percent == shownPercent)
            return;
        shownPercent = percent;
        context.err << "velmora-cli: indexing posts for search: " << percent << "% (" << done
                    << " of " << total << ")\n";
        context.err.flush();
    };
    std::unique_ptr<Library> library = Library::open(path, &error, progress);
    // The store's message names the file and says what is wrong with it.
    if (!library) {
        context.err << "velmora-cli: " << error.message << "\n";
        return nullptr;
    }
    // Damage and a failed upgrade are only reported: the caller still gets an open library.
    if (library->isDamaged())
        context.err << "velmora-cli: " << damagedNote(path) << "\n";
    if (const StoreError& upgrade = library->upgradeFailure(); !upgrade.ok())
        context.err << "velmora-cli: " << upgrade.message << "\n";
    return library;
}

bool readCliNumber(CliContext& context, const QString& text, const QString& what, qint32* value)
{
    bool ok = false;
    const int number = text.toInt(&ok);
    // toInt also fails outside the 32-bit range, so "3000000000" is refused with the same message
    // as "abc", and *value keeps what it held.
    if (!ok) {
        context.err << "velmora-cli: " << what << " must be a number, not '" << text << "'\n";
        return false;
    }
    *value = number;
    return true;
}

bool readCliView(CliContext& context, Library& library, qint32 threadId, PostView* view)
{
    const CliArgs& args = context.args;
    const bool all = args.has(QStringLiteral("all"));
    const bool byAuthor = args.options.contains(QStringLiteral("author"));
    const bool withStarter = args.has(QStringLiteral("with-starter"));
    // --all and --author exclude each other, and --with-starter only adds to --author, so it is
    // refused alone or with --all.
    if ((all && byAuthor) || (withStarter && !byAuthor)) {
        context.err << "velmora-cli: use --all, or --author NAME with or without --with-starter\n";
        return false;
    }
    const StoreResult<std::optional<ThreadRecord>> thread = library.thread(threadId);
    if (!thread.ok()) {
        context.err << "velmora-cli: " << thread.error.message << "\n";
        return false;
    }
    // A lookup that succeeds can still find no thread; *view is written only after both checks
    // have passed.
    if (!thread.value) {
        context.err << "velmora-cli: the library has no thread " << threadId << "\n";
        return false;
    }
    if (all)
        *view = PostView::allOf(threadId);
    else if (byAuthor)
        *view =
            PostView::authorOf(threadId, args.options.value(QStringLiteral("author")), withStarter);
    else
        *view = PostView::starterOf(threadId);
    return true;
}
