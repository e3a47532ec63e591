/*
 * Reads the arguments with Qt's parser and sets the fields only after the checks have passed, so a
 * refused command line leaves them as they were.
 */
#include "app/CommandLine.h"

#include <QCommandLineParser>
#include <QFileInfo>

bool CommandLine::parse(const QStringList& arguments, QString* error)
{
    QCommandLineParser parser;
    // Lets -thread mean the same as --thread; by default it would be read as a run of one-letter
    // options.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption threadOption(QStringLiteral("thread"),
                                          QStringLiteral("Shows the thread with this ID."),
                                          QStringLiteral("ID"));
    const QCommandLineOption allOption(QStringLiteral("all"),
                                       QStringLiteral("Shows all posts of the thread."));
    parser.addOption(threadOption);
    parser.addOption(allOption);
    parser.addPositionalArgument(QStringLiteral("LIBRARY"),
                                 QStringLiteral("The library to open for this run."));
    // parse() reports a failure to the caller, where process() would print it and end the program.
    if (!parser.parse(arguments)) {
        *error = parser.errorText();
        return false;
    }
    const QStringList positional = parser.positionalArguments();
    if (positional.size() > 1) {
        *error = QStringLiteral("Only one library can be opened.");
        return false;
    }
    if (parser.isSet(allOption) && !parser.isSet(threadOption)) {
        *error = QStringLiteral("--all goes with --thread.");
        return false;
    }
    // Made absolute against the current directory: "a.db" started in /home becomes /home/a.db.
    library = positional.isEmpty() ? QString() : QFileInfo(positional.first()).absoluteFilePath();
    // Gives an empty string when the option is absent; the ID's form is not checked here.
    thread = parser.value(threadOption);
    all = parser.isSet(allOption);
    return true;
}

QString CommandLine::usage()
{
    return QStringLiteral("velmora [LIBRARY] [--thread ID [--all]]");
}
