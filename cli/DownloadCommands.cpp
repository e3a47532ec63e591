// velmora-cli download: the download job on a library file, its messages
// and progress on stderr.
#include "cli/CliCommand.h"
#include "cli/CommandTable.h"

#include "download/ThreadDownload.h"
#include "store/Library.h"

#include <QEventLoop>
#include <QFileInfo>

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
            mErr << "[" << mPages << "] " << text << "\n";
        } else {
            constexpr int kWidth = 30;
            const int filled = pageCount > 0 ? std::min(kWidth, pageIndex * kWidth / pageCount) : 0;
            mErr << "\r\033[K[" << QString(filled, QLatin1Char('#'))
                 << QString(kWidth - filled, QLatin1Char(' ')) << "] " << mPages << " "
                 << text.mid(QStringLiteral("正在打开网页 ").size());
        }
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
    QTextStream& mErr;
    bool mTerminal = false;
    int mPages = 0;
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

int download(CliContext& context)
{
    if (context.args.positional.size() != 1) {
        context.err << "usage: velmora-cli download ADDRESS --library FILE\n";
        return 2;
    }
    const QString path = context.args.options.value(QStringLiteral("library"));
    if (path.isEmpty()) {
        context.err << "velmora-cli: --library FILE is required\n";
        return 2;
    }
    if (!libraryFolderWritable(context, path))
        return 1;
    if (!Library::fileExists(path)) {
        if (const StoreError error = Library::create(path)) {
            context.err << "velmora-cli: the library " << path << " could not be created: "
                        << error.message << "\n";
            return 1;
        }
    }

    const std::unique_ptr<Library> library = openCliLibrary(context);
    if (!library)
        return 1;
    ThreadDownload::Options options;
    if (context.args.options.contains(QStringLiteral("timeout"))) {
        qint32 seconds = 0;
        if (!readCliNumber(context, context.args.options.value(QStringLiteral("timeout")),
                           QStringLiteral("--timeout"), &seconds) || seconds <= 0)
            return 2;
        // The same limit for a silent server and for a whole page.
        const int milliseconds = int(std::min<qint64>(qint64(seconds) * 1000, std::numeric_limits<int>::max()));
        options.timeoutMs = milliseconds;
        options.deadlineMs = milliseconds;
    }
    if (context.args.options.contains(QStringLiteral("parallel"))) {
        qint32 pages = 0;
        if (!readCliNumber(context, context.args.options.value(QStringLiteral("parallel")),
                           QStringLiteral("--parallel"), &pages))
            return 2;
        options.pagesAtOnce = ThreadDownload::pagesAtOnceWithinBounds(pages);
    }

    StderrProgress progress(context.err);
    const QString address = context.args.positional.constFirst();
    if (const QString refusal = ThreadDownload::addressProblem(address); !refusal.isEmpty()) {
        progress.message(refusal);
        return 1;
    }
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
    QObject::connect(&run, &ThreadDownload::finished, &loop, [&](const DownloadResult& outcome) {
        result = outcome;
        loop.quit();
    });
    run.start();
    loop.exec();
    progress.finish();
    if (!result.message.isEmpty())
        progress.message(result.message);
    if (result.status != DownloadResult::Status::Done)
        return 1;
    context.err << "stored: " << title << "\n";
    return 0;
}

} // namespace
void addDownloadCommands(QList<CliCommand>& commands)
{
    commands.append({QStringLiteral("download"),
                     QStringLiteral("download ADDRESS --library FILE [--timeout SECONDS] [--parallel N]"),
                     {QStringLiteral("library"), QStringLiteral("timeout"), QStringLiteral("parallel")},
                     download});
}
