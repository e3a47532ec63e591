/*
 * Starts the command-line program: it sets up Qt and the translations, then hands the arguments to
 * runCli and returns its result as the exit code.
 */
#include "cli/Cli.h"
#include "translations/ProgramTranslation.h"
#include "translations/QtTranslations.h"

#include <QCoreApplication>
#include <QLocale>

#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Velmora"));
    QCoreApplication::setApplicationName(QStringLiteral("Velmora"));
    // The core's messages in the desktop's language, as the window shows them.
    installQtTranslations(app, QLocale::system());
    installProgramTranslation(app, QLocale::system());
    QTextStream out(stdout);
    QTextStream err(stderr);
    // The first argument is the program's own name, so it is dropped.
    return runCli(app.arguments().mid(1), out, err);
}
