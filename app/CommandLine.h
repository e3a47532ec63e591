#pragma once

#include <QString>
#include <QStringList>

// The window's command line: velmora [LIBRARY] [--thread ID [--all]].
// LIBRARY is opened for this run only; --thread shows that thread's starter
// posts as a click on it would, --all every post of it.
struct CommandLine
{
    QString library; // absolute path; empty: the saved default
    QString thread;  // as written; empty: none
    bool all = false;

    // Reads the arguments (the program's name first); false with a message
    // in error when they do not fit the form above.
    bool parse(const QStringList& arguments, QString* error);

    static QString usage();
};
