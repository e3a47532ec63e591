/*
 * Spawns a child with its stderr on a pipe and its stdout discarded, then polls it from a timer
 * inside a local event loop until it is reaped. Each tick empties the pipe, asks wait4 whether the
 * child has ended, and kills it once it is past the limit. If the pipe or the spawn fails, the
 * result comes back with started still false.
 */
#include "MeasuredProcess.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The pointers lead into the byte arrays, so texts must outlive them and stay unchanged. The
// closing null marks the end of the list for posix_spawn.
std::vector<char*> pointersTo(std::vector<QByteArray>& texts)
{
    std::vector<char*> pointers;
    for (QByteArray& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

void readAvailable(int fd, QByteArray& into)
{
    char buffer[4096];
    for (;;) {
        // The descriptor must be non-blocking: with nothing waiting, the read then returns -1 and
        // ends the loop, as does 0 at the end of the stream.
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0)
            return;
        into.append(buffer, n);
    }
}

} // namespace

MeasuredRun runMeasured(const QString& program, const QStringList& args,
                        const QStringList& environment, int killAfterMs)
{
    MeasuredRun run;
    std::vector<QByteArray> argv{QFile::encodeName(program)};
    for (const QString& arg : args)
        argv.push_back(arg.toUtf8());
    std::vector<QByteArray> envp;
    for (const QString& entry : environment)
        envp.push_back(entry.toUtf8());
    std::vector<char*> argvPointers = pointersTo(argv);
    std::vector<char*> envpPointers = pointersTo(envp);

    int errPipe[2];
    if (::pipe2(errPipe, O_CLOEXEC) != 0)
        return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], STDERR_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, argv.front().constData(), &actions, nullptr,
                                      argvPointers.data(), envpPointers.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(errPipe[1]);
    if (spawned != 0) {
        ::close(errPipe[0]);
        return run;
    }
    run.started = true;
    ::fcntl(errPipe[0], F_SETFL, O_NONBLOCK);

    QByteArray err;
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        readAvailable(errPipe[0], err);
        int status = 0;
        struct rusage usage = {};
        if (::wait4(pid, &status, WNOHANG, &usage) == pid) {
            // Picks up what the child wrote between the read above and its end.
            readAvailable(errPipe[0], err);
            run.elapsedMs = clock.elapsed();
            run.peakKb = usage.ru_maxrss;
            run.exited = WIFEXITED(status);
            run.exitCode = run.exited ? WEXITSTATUS(status) : -1;
            run.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
            loop.quit();
            return;
        }
        // The kill does not end the loop: a later tick reaps the child and fills in the signal and
        // the usage.
        if (!run.killed && clock.elapsed() > killAfterMs) {
            run.killed = true;
            ::kill(pid, SIGKILL);
        }
    });
    poll.start(20);
    loop.exec();
    ::close(errPipe[0]);
    // Decoded in one go, since a single read may stop in the middle of a UTF-8 character.
    run.err = QString::fromUtf8(err);
    return run;
}
