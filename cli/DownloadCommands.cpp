// velmora-cli download and update-all: the download jobs on a library file,
// their messages and progress on stderr.
#include "cli/CliCommand.h"
#include "cli/CommandTable.h"

#include "cli/PictureWait.h"
#include "download/LibraryUpdate.h"
#include "download/PictureCollector.h"
#include "import/SavedPagesImport.h"
#include "download/ThreadDownload.h"
#include "net/ArchiveGate.h"
#include "store/Library.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>
#include <limits>
#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

// The title every message of a download has in the window.
const QString kMessageTitle = QStringLiteral("Velmora System");

// Progress on stderr: a bar redrawn in place on a terminal, one line per page
// otherwise.
class StderrProgress
{
public:
    explicit StderrProgress(QTextStream& err) : mErr(err)
    {
#ifdef Q_OS_UNIX
        mTerminal = ::isatty(STDERR_FILENO) == 1;
#endif
    }

    void opening(int pageIndex, int pageCount, const QString& address)
    {
        ++mPages;
        const QString text = ThreadDownload::openingText(address);
        if (!mTerminal) {
            mErr << "[" << mStage << mPages << "] " << text << "\n";
        } else {
            mErr << "\r\033[K" << bar(pageIndex, pageCount) << " " << mStage << mPages << " "
                 << QUrl::fromUserInput(address.trimmed()).toString() << "...";
        }
        mErr.flush();
    }
    // Where a run over many threads stands, shown before every page.
    void setStage(const QString& stage) { mStage = stage; }
    void line(const QString& text)
    {
        mErr << (mTerminal ? "\r\033[K" : "") << text << "\n";
        mErr.flush();
    }
    void message(const QString& text)
    {
        mErr << "\r" << kMessageTitle << ": " << text << "\n";
        mErr.flush();
    }
    void finish()
    {
        if (mTerminal && mPages > 0) {
            mErr << "\n";
            mErr.flush();
        }
    }

private:
    static QString bar(int done, int count)
    {
        constexpr int kWidth = 30;
        const int filled = count > 0 ? std::min(kWidth, done * kWidth / count) : 0;
        return QLatin1Char('[') + QString(filled, QLatin1Char('#')) + QString(kWidth - filled, QLatin1Char(' ')) +
               QLatin1Char(']');
    }

    QTextStream& mErr;
    bool mTerminal = false;
    int mPages = 0;
    QString mStage;
};

// A download writes the library and, beside it, the journal that keeps it
// whole: a folder that may not be written is refused before anything is
// fetched, instead of failing at every post.
bool libraryFolderWritable(CliContext& context, const QString& path)
{
    const QString folder = QFileInfo(path).absolutePath();
    QString reason;
    if (!QFileInfo(folder).isDir())
        reason = QStringLiteral("the folder %1 does not exist").arg(folder);
    else if (Library::isFileReadOnly(folder))
        reason = QStringLiteral("the folder %1 is read-only").arg(folder);
    if (reason.isEmpty())
        return true;
    context.err << "velmora-cli: cannot download into the library " << path << ": " << reason
                << "\n";
    return false;
}

// The --library file a download writes into; empty, after saying why, when
// it is missing (*status 2) or its folder may not be written (*status 1).
QString libraryToWrite(CliContext& context, int* status)
{
    const QString path = context.args.options.value(QStringLiteral("library"));
    if (path.isEmpty()) {
        context.err << "velmora-cli: --library FILE is required\n";
        *status = 2;
        return QString();
    }
    if (!libraryFolderWritable(context, path)) {
        *status = 1;
        return QString();
    }
    return path;
}

// The --library file threads are stored in, made when it does not exist
// yet, and opened; null after saying why it cannot be.
std::unique_ptr<Library> libraryToFill(CliContext& context)
{
    int status = 0;
    const QString path = libraryToWrite(context, &status);
    if (path.isEmpty())
        return nullptr;
    if (!Library::fileExists(path)) {
        if (const StoreError error = Library::create(path)) {
            context.err << "velmora-cli: the library " << path << " could not be created: "
                        << error.message << "\n";
            return nullptr;
        }
    }
    return openCliLibrary(context);
}

// The options every download takes from the command line.
bool readDownloadOptions(CliContext& context, ThreadDownload::Options* options)
{
    if (context.args.options.contains(QStringLiteral("timeout"))) {
        qint32 seconds = 0;
        if (!readCliNumber(context, context.args.options.value(QStringLiteral("timeout")),
                           QStringLiteral("--timeout"), &seconds) || seconds <= 0)
            return false;
        // The same limit for a silent server and for a whole page.
        const int milliseconds = int(std::min<qint64>(qint64(seconds) * 1000, std::numeric_limits<int>::max()));
        options->timeoutMs = milliseconds;
        options->deadlineMs = milliseconds;
    }
    if (context.args.options.contains(QStringLiteral("parallel"))) {
        qint32 pages = 0;
        if (!readCliNumber(context, context.args.options.value(QStringLiteral("parallel")),
                           QStringLiteral("--parallel"), &pages))
            return false;
        options->pagesAtOnce = ThreadDownload::pagesAtOnceWithinBounds(pages);
    }
    options->fromArchive = context.args.has(QStringLiteral("from-archive"));
    return true;
}

// The pause between two requests to the Web Archive; the archive's own
// pace unless --archive-pace is given (tests against a local archive).
bool readArchivePace(CliContext& context, ArchiveGate::Pace* pace)
{
    if (!context.args.options.contains(QStringLiteral("archive-pace")))
        return true;
    qint32 milliseconds = 0;
    if (!readCliNumber(context, context.args.options.value(QStringLiteral("archive-pace")),
                       QStringLiteral("--archive-pace"), &milliseconds) || milliseconds < 0)
        return false;
    // The wait after a 429 stays the archive's: only the pace of requests
    // that were not refused is the caller's.
    pace->intervalMs = milliseconds;
    pace->listingIntervalMs = milliseconds;
    return true;
}

// Keeps the pictures of the stored pages unless --no-pictures; null then.
std::unique_ptr<PictureCollector> collectPictures(CliContext& context, Library& library,
                                                  const ThreadDownload::Options& options)
{
    if (context.args.has(QStringLiteral("no-pictures")))
        return nullptr;
    auto pictures = std::make_unique<PictureCollector>(library, options);
    pictures->followLibrary();
    return pictures;
}

int download(CliContext& context)
{
    // A download's status says how much was stored (2: stored with pages
    // missing), so a command it cannot run is 1, like any other refusal.
    if (context.args.positional.size() != 1) {
        context.err << "usage: velmora-cli download ADDRESS --library FILE\n";
        return 1;
    }
    const std::unique_ptr<Library> library = libraryToFill(context);
    if (!library)
        return 1;
    ThreadDownload::Options options;
    ArchiveGate::Pace pace;
    if (!readDownloadOptions(context, &options) || !readArchivePace(context, &pace))
        return 1;
    // One way to the archive for the pages and the pictures.
    ArchiveGate archive(pace);
    options.archive = &archive;

    StderrProgress progress(context.err);
    const QString address = context.args.positional.constFirst();
    if (const QString refusal = ThreadDownload::addressProblem(address); !refusal.isEmpty()) {
        progress.message(refusal);
        return 1;
    }
    const std::unique_ptr<PictureCollector> pictures = collectPictures(context, *library, options);
    ThreadDownload run(address, *library, options);
    QString title;
    DownloadResult result;
    QEventLoop loop;
    QObject::connect(&run, &ThreadDownload::progress, &loop,
                     [&](int index, int count, const QString& address) { progress.opening(index, count, address); });
    QObject::connect(&run, &ThreadDownload::threadKnown, &loop,
                     [&](qint32, const QString& known, const QString&, bool) { title = known; });
    // A warning tells what was done differently; it is no failure.
    QObject::connect(&run, &ThreadDownload::warning, &loop,
                     [&](const QString& text) { progress.message(text); });
    QObject::connect(&run, &ThreadDownload::notice, &loop,
                     [&](const QString& text) { progress.message(text); });
    QObject::connect(&run, &ThreadDownload::finished, &loop, [&](const DownloadResult& outcome) {
        result = outcome;
        loop.quit();
    });
    run.start();
    loop.exec();
    progress.finish();
    const bool picturesWritten = !pictures || waitForPictures(*pictures, context.err);
    if (!result.message.isEmpty())
        progress.message(result.message);
    if (result.archiveMayHelp)
        context.err << "hint: the forum did not answer; the Web Archive may keep the thread: "
                    << "velmora-cli download " << address << " --from-archive --library " << context.args.options.value(QStringLiteral("library")) << "\n";
    // 0: the thread is stored whole; 2: stored with pages missing; 1:
    // nothing could be stored.
    if (result.status != DownloadResult::Status::Done) {
        if (result.pagesStored == 0 || result.missingPages.isEmpty())
            return 1;
        context.err << "stored with pages missing: " << title << " ("
                    << QCoreApplication::translate("DownloadCommands", "%1没有下载")
                           .arg(missingPagesText(result.missingPages))
                    << ")\n";
        return 2;
    }
    context.err << "stored: " << title << "\n";
    return picturesWritten ? 0 : 1;
}

// velmora-cli import-pages PATH… --library FILE: saved pages stored as
// their threads, without the network.
int importPages(CliContext& context)
{
    if (context.args.positional.isEmpty()) {
        context.err << "usage: velmora-cli import-pages PATH... --library FILE\n";
        return 1;
    }
    const std::unique_ptr<Library> library = libraryToFill(context);
    if (!library)
        return 1;
    SavedPagesImport run(context.args.positional, *library);
    SavedPagesSummary summary;
    QEventLoop loop;
    QObject::connect(&run, &SavedPagesImport::threadStarted, &loop,
                     [&](int index, int count, const QString& address) {
                         context.err << "[" << index + 1 << "/" << count << "] " << address << "\n";
                         context.err.flush();
                     });
    QObject::connect(&run, &SavedPagesImport::finished, &loop, [&](const SavedPagesSummary& outcome) {
        summary = outcome;
        loop.quit();
    });
    run.start();
    loop.exec();
    for (const QString& skipped : std::as_const(summary.skipped))
        context.err << "skipped: " << skipped << "\n";
    for (const SavedThreadResult& thread : std::as_const(summary.threads)) {
        const DownloadResult& result = thread.result;
        if (result.status == DownloadResult::Status::Done)
            context.err << "stored: " << thread.title << " (" << result.newPosts << " new posts, "
                        << thread.pictures << " pictures)\n";
        else if (result.pagesStored > 0 && !result.missingPages.isEmpty())
            context.err << "stored with pages missing: " << thread.title << " ("
                        << QCoreApplication::translate("DownloadCommands", "%1没有保存")
                               .arg(missingPagesText(result.missingPages))
                        << ")\n";
        else
            context.err << "not stored: " << (thread.title.isEmpty() ? QStringLiteral("?") : thread.title)
                        << ": " << result.message << "\n";
    }
    if (summary.threads.isEmpty())
        context.err << "velmora-cli: no saved thread page of the forum was found\n";
    // 0: every thread whole; 2: stored with pages missing; 1: nothing stored.
    if (!summary.storedAny())
        return 1;
    return summary.allWhole() ? 0 : 2;
}

int updateAll(CliContext& context)
{
    if (!context.args.positional.isEmpty()) {
        context.err << "usage: velmora-cli update-all --library FILE\n";
        return 2;
    }
    int status = 0;
    const QString path = libraryToWrite(context, &status);
    if (path.isEmpty())
        return status;
    const std::unique_ptr<Library> library = openCliLibrary(context);
    if (!library)
        return 1;
    ThreadDownload::Options options;
    ArchiveGate::Pace pace;
    if (!readDownloadOptions(context, &options) || !readArchivePace(context, &pace))
        return 2;
    ArchiveGate archive(pace);
    options.archive = &archive;

    StderrProgress progress(context.err);
    const std::unique_ptr<PictureCollector> pictures = collectPictures(context, *library, options);
    LibraryUpdate run(*library, options);
    UpdateSummary summary;
    QEventLoop loop;
    int newPosts = 0;
    QObject::connect(&run, &LibraryUpdate::threadStarted, &loop, [&](int index, int count, const QString& title) {
        progress.setStage(QStringLiteral("%1/%2 +%3 ").arg(index + 1).arg(count).arg(newPosts));
        progress.line(QStringLiteral("thread %1 of %2: %3").arg(index + 1).arg(count).arg(title));
    });
    QObject::connect(&run, &LibraryUpdate::pageProgress, &loop,
                     [&](int index, int count, const QString& address) { progress.opening(index, count, address); });
    // Failures are listed once, in the summary.
    QObject::connect(&run, &LibraryUpdate::threadFinished, &loop,
                     [&](int, const QString&, const DownloadResult&, int total) { newPosts = total; });
    QObject::connect(&run, &LibraryUpdate::finished, &loop, [&](const UpdateSummary& outcome) {
        summary = outcome;
        loop.quit();
    });
    run.start();
    if (run.isRunning())
        loop.exec();
    progress.finish();
    const bool picturesWritten = !pictures || waitForPictures(*pictures, context.err);
    if (!summary.problem.isEmpty()) {
        progress.message(summary.problem);
        return summary.threads == 0 && summary.problem == LibraryUpdate::noThreadsText() ? 0 : 1;
    }
    context.err << "updated: " << summary.updated << " of " << summary.threads << " threads, "
                << summary.newPosts << " new posts\n";
    for (const UpdateFailure& missing : std::as_const(summary.incomplete))
        context.err << "stored with pages missing: " << missing.title << ": " << missing.reason << "\n";
    for (const UpdateFailure& failure : std::as_const(summary.failures))
        context.err << "failed: " << failure.title << ": " << failure.reason << "\n";
    if (summary.libraryClosed)
        context.err << "velmora-cli: the library was closed; the remaining threads were not updated\n";
    return summary.failures.isEmpty() && !summary.libraryClosed && picturesWritten ? 0 : 1;
}

} // namespace
void addDownloadCommands(QList<CliCommand>& commands)
{
    commands.append({QStringLiteral("download"),
                     QStringLiteral("download ADDRESS --library FILE [--from-archive] [--timeout SECONDS] "
                                    "[--parallel N] [--no-pictures] [--archive-pace MS]"),
                     {QStringLiteral("library"), QStringLiteral("timeout"), QStringLiteral("parallel"),
                      QStringLiteral("archive-pace")},
                     download});
    commands.append({QStringLiteral("import-pages"), QStringLiteral("import-pages PATH... --library FILE"),
                     {QStringLiteral("library")}, importPages});
    commands.append({QStringLiteral("update-all"),
                     QStringLiteral("update-all --library FILE [--timeout SECONDS] [--parallel N] [--no-pictures] "
                                    "[--archive-pace MS]"),
                     {QStringLiteral("library"), QStringLiteral("timeout"), QStringLiteral("parallel"),
                      QStringLiteral("archive-pace")},
                     updateAll});
}
