#include "app/Startup.h"

#include "app/HelpPage.h"
#include "app/InstanceLock.h"
#include "app/JetImportDisplay.h"
#include "app/LibraryFilePrompt.h"
#include "app/LibraryMenu.h"
#include "app/LibrarySession.h"
#include "app/Prompts.h"
#include "app/PostViewDisplay.h"
#include "app/Settings.h"
#include "app/WindowTexts.h"
#include "store/Library.h"

#include <QDir>
#include <QFileInfo>

Startup::Startup(Prompts& prompts, LibrarySession& session, LibraryFilePrompt& files,
                 PostViewDisplay& display, Settings& settings, InstanceLock& lock,
                 const QString& programFolder)
    : mPrompts(prompts), mSession(session), mFiles(files), mDisplay(display), mSettings(settings),
      mLock(lock), mProgramFolder(programFolder)
{
}

bool Startup::openLibrary()
{
    const QString& caption = WindowTexts::kCaption;

    mDisplay.setHelpHtml(HelpPage::build(mProgramFolder));

    const QString defaultPath = Settings::defaultLibraryPath();
    QString path = mLibraryForThisRun.isEmpty() ? mSettings.dbPath(defaultPath) : mLibraryForThisRun;
    mSession.setPath(path);

    if (!mLock.acquire()) {
        // The running window comes forward, so the user sees where to go;
        // only when it does not answer is there anything to say.
        if (!mLock.askHolderToFront())
            mPrompts.message(tr("%1 已经在运行，但它的窗口没有回应。").arg(caption), caption);
        return false;
    }

    if (!Library::fileExists(path)) {
        if (!mPrompts.askYesNo(tr("天涯帖子库没有找到，\r\n需要立即新建一个吗？"), caption))
            return false;
        // The default library's folder is ours to make; any other missing
        // folder is the user's to choose again.
        if (path == defaultPath)
            QDir().mkpath(QFileInfo(defaultPath).absolutePath());
        path = LibraryMenu::createLibrary(mFiles, path);
        mSession.setPath(path);
        if (path.isEmpty()) {
            mPrompts.message(tr("新建天涯帖子库出现错误！"), caption);
            return false;
        }
        if (mLibraryForThisRun.isEmpty())
            mSettings.setDbPath(path);
        mPrompts.message(tr("新建的天涯帖子库保存在:\r\n\r\n") + path, caption);
    }

    // A library of the old program, named on the command line or
    // remembered, is imported into a new one beside it, which opens.
    if (const std::optional<QString> imported = JetImportDisplay::offerImportBeside(mPrompts, path, nullptr);
        imported && !imported->isEmpty()) {
        path = *imported;
        mSession.setPath(path);
        if (mLibraryForThisRun.isEmpty())
            mSettings.setDbPath(path);
    }
    mOpenError = mSession.open(path);
    return true;
}

void Startup::reportLibrary()
{
    // A library that cannot be opened is named with what is wrong, and
    // another may be chosen for this run; without one the window opens
    // with no library.
    while (mOpenError) {
        if (!LibraryMenu::offerAnother(mPrompts, mOpenError))
            return;
        const QString path = mFiles.ask(tr("打开帖子库"), false);
        if (path.isEmpty())
            return;
        mOpenError = mSession.open(path);
    }
    LibraryMenu::reportOpening(mPrompts, {}, mSession.library());
}
