// Times the companion's rendering of a long thread against the sqlite3 shell
// dumping the same rows to a file, and one read mark over every unread post;
// prints the ratios and each run's peak memory.
#include "store/Database.h"
#include "store/Database.h"
#include "store/Library.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// One measured command. The time and exit status come from its fastest run, while the peak memory
// is the largest seen in any run. A status of -1 means the program did not exit by itself, for
// instance because a signal ended it.
struct Run
{
    double seconds = 0;
    long peakKb = 0;
    int status = -1;
};

// Runs a program with its output to a file; the best of `times` runs.
Run runProgram(const QStringList& command, const QString& outputPath, int times = 3)
{
    Run best;
    // Larger than any real run, so the first run replaces it.
    best.seconds = 1e9;
    for (int i = 0; i < times; ++i) {
        // These arrays own the bytes that argv points into, so they have to stay alive and
        // unchanged until the child has called execv.
        std::vector<QByteArray> args;
        for (const QString& a : command)
            args.push_back(a.toLocal8Bit());
        std::vector<char*> argv;
        for (QByteArray& a : args)
            argv.push_back(a.data());
        // execv finds the end of the arguments by this null pointer.
        argv.push_back(nullptr);
        // The clock starts before the fork and is read after the wait, so process creation,
        // loading and exit all count towards the time.
        QElapsedTimer clock;
        clock.start();
        const pid_t pid = ::fork();
        if (pid == 0) {
            // Truncating gives each run an empty file, so afterwards the file holds the last run's
            // output only. Standard error is not redirected.
            const int fd = ::open(QFile::encodeName(outputPath).constData(),
                                  O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(fd, 1);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        int status = 0;
        // wait4 reports the usage of the child it reaps. RUSAGE_CHILDREN would give the largest of
        // all children so far, and a small program run after a big one would show the big one's
        // peak.
        struct rusage usage = {};
        ::wait4(pid, &status, 0, &usage);
        const double seconds = double(clock.nsecsElapsed()) / 1e9;
        if (seconds < best.seconds) {
            best.seconds = seconds;
            best.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        best.peakKb = std::max(best.peakKb, long(usage.ru_maxrss));
    }
    return best;
}

// A thread of `posts` posts, every other one by the starter, with bodies of
// the size forum posts have.
qint32 makeThread(Database& db, const QString& title, int posts)
{
    db.execute(QStringLiteral("INSERT INTO tblTopics (FTitle, CatID, FAuthor, Furl) VALUES (?, 0, "
                              "'楼主', 'http://www.tianya.cn/publicforum/content/free/1/1.shtml')"),
               {title});
    // Read before the posts go in, since each of their inserts changes the last ID.
    const qint32 topic = qint32(db.lastInsertId());
    const QString body =
        QStringLiteral("<div class='post'>") +
        QStringLiteral("这是一段帖子的正文，含有<b>粗体</b>与<br>换行。").repeated(12) +
        QStringLiteral("</div>");
    // One transaction for all the posts; otherwise SQLite would commit each insert separately, and
    // filling the thread would take far longer.
    Transaction unit(db);
    for (int i = 0; i < posts; ++i) {
        // Even numbers are the starter's. Odd ones share 97 other names: post 1 is 网友1, post 97 is
        // 网友0 and post 99 is 网友2.
        const QString author =
            i % 2 == 0 ? QStringLiteral("楼主") : QStringLiteral("网友%1").arg(i % 97);
        // The thread's title stands where a header has its date, so post 0 of 长帖 reads "作者：楼主
        // 回复日期：长帖 0  回复". The space after the author is what dumpSql matches on.
        db.execute(QStringLiteral("INSERT INTO tblArticles (FPostTitle, FPostContent, TopicID, "
                                  "FPosturl) VALUES (?, ?, ?, 'p')"),
                   {QStringLiteral("作者：%1  回复日期：%2 %3  回复").arg(author, title).arg(i),
                    body, topic});
    }
    unit.commit();
    return topic;
}

// The rows of the starter's view, or of every post, as the page reads them,
// with the values written in (they are ours). The shell knows no function of
// ours, so the starter's rows are picked by the header's plain start, which
// finds the same rows in this thread.
QString dumpSql(qint32 threadId, bool all)
{
    QString where = QStringLiteral("tblTopics.ID=%1").arg(threadId);
    // For this thread the pattern becomes "作者：楼主 %". The space before the percent sign keeps out
    // longer names that merely begin with the starter's.
    if (!all)
        where += QStringLiteral(" AND tblarticles.FPostTitle LIKE '作者：' || tblTopics.FAuthor || ' %'");
    return QStringLiteral("SELECT tblTopics.FTitle, tblarticles.ID, tblarticles.FPostTitle, "
                          "tblarticles.FPostContent, tblarticles.TopicID, tblarticles.FPosturl, "
                          "tblarticles.FRead FROM tblarticles INNER JOIN tblTopics ON "
                          "tblarticles.topicID = tblTopics.ID WHERE ") +
           where + QStringLiteral(" ORDER BY tblarticles.ID;");
}

void line(const char* what, const Run& run, const Run* base = nullptr)
{
    std::printf("%-44s %8.3f s %9ld KB", what, run.seconds, run.peakKb);
    // A run of 0.6 s against a dump of 0.2 s prints 3.00x. Without a base the ratio is left out.
    if (base)
        std::printf("   %5.2fx the dump", run.seconds / base->seconds);
    // 127 here usually means that execv could not start the program.
    if (run.status != 0)
        std::printf("   (exit status %d)", run.status);
    std::printf("\n");
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Both macros must expand to string literals holding paths, because execv does not search
    // PATH.
    const QString cli = QStringLiteral(VELMORA_CLI);
    const QString sqlite = QStringLiteral(SQLITE3_SHELL);
    QTemporaryDir dir;
    const QString library = dir.filePath(QStringLiteral("bench.mdb"));
    std::unique_ptr<Library> store;
    // create returns an error that counts as true on failure, so open is tried only once the file
    // has been made.
    if (Library::create(library) || !(store = Library::open(library))) {
        std::fprintf(stderr, "cannot make the library\n");
        return 1;
    }
    const int longThread = 20000;
    const qint32 big = makeThread(store->database(), QStringLiteral("长帖"), longThread);
    const qint32 small = makeThread(store->database(), QStringLiteral("短帖"), 2000);
    qint64 lastPost = 0;
    {
        // The inner scope destroys the query before store.reset() destroys the library it reads
        // from.
        Query q = store->database().query(
            QStringLiteral("SELECT max(ID) FROM tblArticles WHERE TopicID = ?"), {big});
        lastPost = q.integer(0);
    }
    // The library is let go here, so the measured programs work on the file without this process
    // holding it open.
    store.reset();
    const QString out = dir.filePath(QStringLiteral("page.html"));
    const QString dump = dir.filePath(QStringLiteral("dump.txt"));

    std::printf("thread of %d posts, half by the starter; best of 3 runs, peak resident memory\n",
                longThread);
    const Run dumpStarter = runProgram({sqlite, library, dumpSql(big, false)}, dump);
    const Run renderStarter = runProgram(
        {cli, QStringLiteral("render"), QString::number(big), QStringLiteral("--library"), library},
        out);
    // Taken now because the next render overwrites the same page file.
    const qint64 starterBytes = QFileInfo(out).size();
    const Run dumpAll = runProgram({sqlite, library, dumpSql(big, true)}, dump);
    const Run renderAll =
        runProgram({cli, QStringLiteral("render"), QString::number(big),
                    QStringLiteral("--library"), library, QStringLiteral("--all")},
                   out);
    const qint64 allBytes = QFileInfo(out).size();
    // A tenth of the posts, rendered the same way, to show whether peak memory grows with the
    // length of the thread.
    const Run renderSmall =
        runProgram({cli, QStringLiteral("render"), QString::number(small),
                    QStringLiteral("--library"), library, QStringLiteral("--all")},
                   out);
    // Once only: after it nothing is unread any more.
    const Run mark = runProgram({cli, QStringLiteral("mark-read"), QString::number(lastPost),
                                 QString::number(big), QStringLiteral("--library"), library,
                                 QStringLiteral("--all")},
                                dump, 1);

    line("sqlite3 dump, starter's rows", dumpStarter);
    line("velmora-cli render, starter's posts", renderStarter, &dumpStarter);
    line("sqlite3 dump, all rows", dumpAll);
    line("velmora-cli render --all", renderAll, &dumpAll);
    // No ratio here, as the short thread is never dumped.
    line("velmora-cli render --all, 2,000-post thread", renderSmall);
    line("velmora-cli mark-read, 20,000 unread posts", mark);
    std::printf("page sizes: starter's view %lld bytes, all posts %lld bytes\n",
                static_cast<long long>(starterBytes), static_cast<long long>(allBytes));
    std::printf("peak memory, 20,000 vs 2,000 posts: %ld KB vs %ld KB\n", renderAll.peakKb,
                renderSmall.peakKb);
    return 0;
}
