// The download run without a window: same classes, messages and progress on
// stderr.
#include "cli/CliCommand.h"
#include "cli/CommandTable.h"
#include "reader/PostPageWriter.h"

#include "app/Prompts.h"
#include "app/ReaderActions.h"
#include "app/Shell.h"
#include "app/StatusLine.h"
#include "app/Viewer.h"
#include "download/AddressBox.h"
#include "download/DownloadRun.h"
#include "store/DbHelper.h"

#include <QEventLoop>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <limits>
#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

// Every message the window would show goes to stderr; questions get "No".
class StderrPrompts : public Prompts
{
public:
    explicit StderrPrompts(QTextStream& err) : mErr(err) {}
    void message(const QString& text, const QString& title, Icon icon) override
    {
        mErr << "\r" << title << ": " << text << "\n";
        mErr.flush();
        // A warning tells what was done differently; it is no failure.
        if (icon != Icon::Exclamation)
            ++count;
    }
    bool askYesNo(const QString& text, const QString& title) override
    {
        message(text, title, Icon::Question);
        return false;
    }
    QString inputBox(const QString&, const QString&, const QString&) override { return QString(); }
    QString fileDialog(const QString&, const QString&, bool, const QString&, int*) override
    {
        return QString();
    }
    int count = 0;

private:
    QTextStream& mErr;
};

// Progress on stderr: a bar redrawn in place on a terminal, one line per page
// otherwise.
class StderrStatusLine : public MemoryStatusLine
{
public:
    explicit StderrStatusLine(QTextStream& err) : mErr(err)
    {
#ifdef Q_OS_UNIX
        mTerminal = ::isatty(STDERR_FILENO) == 1;
#endif
    }

    void setPanelText(int panel, const QString& text) override
    {
        MemoryStatusLine::setPanelText(panel, text);
        if (panel == 2 && text.startsWith(QStringLiteral("正在打开网页"))) {
            ++mPages;
            mCurrent = text;
            if (!mTerminal) {
                mErr << "[" << mPages << "] " << text << "\n";
                mErr.flush();
            } else {
                draw();
            }
        }
    }
    void setProgressValue(int value) override
    {
        MemoryStatusLine::setProgressValue(value);
        if (mTerminal)
            draw();
    }
    void finish()
    {
        if (mTerminal && mPages > 0) {
            mErr << "\n";
            mErr.flush();
        }
    }

private:
    void draw()
    {
        constexpr int kWidth = 30;
        const int filled = progressMaximum > 0 ? int(qint64(progressValue) * kWidth / progressMaximum) : 0;
        mErr << "\r\033[K[" << QString(filled, QLatin1Char('#')) << QString(kWidth - filled, QLatin1Char(' '))
             << "] " << mPages << " " << mCurrent.mid(QStringLiteral("正在打开网页 ").size());
        mErr.flush();
    }

    QTextStream& mErr;
    bool mTerminal = false;
    int mPages = 0;
    QString mCurrent;
};

class KeptViewer : public Viewer
{
public:
    void SetWebBrowserHTML(const QString& html) override { shown = html; }
    void navigateToFile(const QString& path) override { shown = path; }
    QString shown;
};

// The reader's procedures without a window: there is no tree or list to
// select in, and the downloaded thread's page is built in memory.
class HeadlessReader : public ReaderActions
{
public:
    explicit HeadlessReader(Shell& shell) : mShell(shell) {}

    void SelectAuthorNode(int) override {}
    void SelectThreadItem(int) override {}
    void AutoSizeColumns() override {}
    void TreeClick() override {}
    void SaveArticlesPage(qint32, const QString&, bool, bool) override {}
    QString BuildArticlesPage(qint32 topicId, const QString& author, bool showAll,
                              bool withStarter) override
    {
        QString error;
        const QString page = PostPageWriter(mShell.store().catalogue())
                                 .build(showAll ? PostView::allOf(topicId)
                                                : PostView::authorOf(topicId, author, withStarter),
                                        &error);
        if (!error.isEmpty())
            mShell.prompts().message(error, Shell::kSystemTitle);
        return page;
    }

private:
    Shell& mShell;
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
    else if (DbHelper::IsLibraryReadOnly(folder))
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
    QString reason;
    if (!DbHelper::FileExists(path) && DbHelper::CreateLibrary(path, {}, &reason).isEmpty()) {
        context.err << "velmora-cli: the library " << path << " could not be created: " << reason
                    << "\n";
        return 1;
    }

    StderrPrompts prompts(context.err);
    StderrStatusLine status(context.err);
    KeptViewer viewer;
    Shell shell(prompts, status, viewer);
    if (!openCliLibrary(context, shell.store()))
        return 1;
    shell.mDbPath = path;
    shell.mDbOpen = true;
    HeadlessReader reader(shell);
    shell.setReader(&reader);
    MemoryAddressBox box;
    DownloadRun run(shell, box);
    if (context.args.options.contains(QStringLiteral("timeout"))) {
        qint32 seconds = 0;
        if (!readCliNumber(context, context.args.options.value(QStringLiteral("timeout")),
                           QStringLiteral("--timeout"), &seconds) || seconds <= 0)
            return 2;
        // The same limit for a silent server and for a whole page.
        const int milliseconds = int(std::min<qint64>(qint64(seconds) * 1000, std::numeric_limits<int>::max()));
        run.WebBrowser1().setTimeout(milliseconds);
        run.WebBrowser1().setDeadline(milliseconds);
    }

    bool shown = false;
    QEventLoop loop;
    QObject::connect(&run, &DownloadRun::runStopped, &loop, [&](bool result) {
        shown = result;
        loop.quit();
    });
    box.setText(context.args.positional.constFirst());
    run.Start();
    if (!run.mFirstPagePending)
        return 1; // refused; the message is out
    loop.exec();
    status.finish();
    if (!shown)
        return 1;
    context.err << "stored: " << shell.mDownloadTitle << "\n";
    // A post that could not be stored was reported above; scripts must see it.
    return prompts.count == 0 ? 0 : 1;
}

} // namespace

void addDownloadCommands(QList<CliCommand>& commands)
{
    commands.append({QStringLiteral("download"),
                     QStringLiteral("download ADDRESS --library FILE [--timeout SECONDS]"),
                     {QStringLiteral("library"), QStringLiteral("timeout")}, download});
}
