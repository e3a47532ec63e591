#pragma once

#include "support/ChineseLocale.h"

#include <QProcess>
#include <QString>
#include <QStringList>

// A run of the companion as a program of its own: its status (-1 when it
// did not end normally) and what it wrote to standard error.
struct CliProcessRun
{
    int status = -1;
    QString err;
};

inline CliProcessRun runCliProcess(const QString& program, const QStringList& args)
{
    QProcess process;
    process.setProcessEnvironment(inChinese());
    process.start(program, args);
    process.waitForFinished(300000);
    CliProcessRun finished;
    if (process.exitStatus() == QProcess::NormalExit)
        finished.status = process.exitCode();
    finished.err = QString::fromUtf8(process.readAllStandardError());
    return finished;
}
