#pragma once

#include <QStringList>
#include <QTextStream>

// Runs the headless companion with its arguments (without the program name)
// and returns the exit status.
int runCli(const QStringList& args, QTextStream& out, QTextStream& err);
