#include "app/CommandLine.h"
#include "app/InstanceLock.h"
#include "app/MainWindow.h"
#include "app/Pictures.h"
#include "app/QtPrompts.h"
#include "app/ReaderSelection.h"
#include "app/Settings.h"
#include "app/StartupTrace.h"
#include "translations/ProgramTranslation.h"
#include "translations/QtTranslations.h"

#include <QApplication>
#include <QLocale>
#include <QSettings>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

int main(int argc, char* argv[])
{
#ifdef Q_OS_UNIX
    // Chromium refuses to run its sandbox as root.
    if (::geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
#endif
    // The viewer's plugin brings the browser engine after the window shows,
    // with the graphics context it shares (see SharedGraphicsContext): asked
    // for here, that context would hold the window back while the graphics
    // driver starts.
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Velmora"));
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    // The desktop finds the menu entry and its icon by this name.
    QApplication::setDesktopFileName(QStringLiteral("velmora"));
    QApplication::setWindowIcon(Pictures::appIcon());
    // Qt's buttons and dialogs and the program's own texts in the desktop's
    // language.
    installQtTranslations(app, QLocale::system());
    installProgramTranslation(app, QLocale::system());

    CommandLine command;
    QString error;
    if (!command.parse(QApplication::arguments(), &error)) {
        // The message repeats what was typed, which may look like markup.
        QtPrompts().message(error + QStringLiteral("\n\n") + CommandLine::usage(),
                            QStringLiteral("Velmora"), Prompts::Icon::Information);
        return 2;
    }

    QSettings store;
    Settings settings(store);
    InstanceLock lock;
    MainWindow window(settings, lock);
    StartupTrace::install(window);
    window.showLibraryAfterFirstPaint();
    window.setLibraryForThisRun(command.library);
    if (!window.start())
        return 0;
    window.show();
    if (!command.thread.isEmpty())
        window.selection().showThread(command.thread, command.all);
    return app.exec();
}
