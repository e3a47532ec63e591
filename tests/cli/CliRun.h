#pragma once

#include "cli/Cli.h"

#include <QString>
#include <QStringList>
#include <QTextStream>

// What a run of the companion printed and the status it ended with.
struct CliRun
{
    int status;
    QString out;
    QString err;
};

inline CliRun cli(const QStringList& args)
{
    QString out;
    QString err;
    QTextStream outStream(&out);
    QTextStream errStream(&err);
    const int status = runCli(args, outStream, errStream);
    outStream.flush();
    errStream.flush();
    return {status, out, err};
}
