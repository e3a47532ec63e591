#pragma once

#include "cli/Cli.h"

#include <QString>
#include <QStringList>
#include <QTextStream>

// A run of the companion inside the test, with what it printed.
struct CliRun
{
    int status;
    QString out;
    QString err;
};

// Links with velmora_cli.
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
