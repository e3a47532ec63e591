#pragma once

#include <QString>
#include <QStringList>

// How a program run by runMeasured ended and what it cost.
struct MeasuredRun
{
    bool started = false;
    bool exited = false;   // ended by itself, with exitCode
    int exitCode = -1;
    int signal = 0;        // the signal that ended it, 0 when none
    bool killed = false;   // still running at the limit, and killed then
    QString err;           // everything it wrote to stderr
    // Its peak resident memory by the kernel's count, which also holds the
    // caller's own at the start: a spawned child starts out in the
    // caller's memory. An upper bound, then.
    long peakKb = 0;
    qint64 elapsedMs = 0;
};

// Runs a program with the given environment ("NAME=value" entries) to its
// end, killing it after killAfterMs. The caller's event loop keeps running
// meanwhile, so servers of the test go on answering. The peak memory is the
// kernel's accounting of that one child, taken when it is reaped (not the
// largest of all children, as RUSAGE_CHILDREN would give).
MeasuredRun runMeasured(const QString& program, const QStringList& args,
                        const QStringList& environment, int killAfterMs);
