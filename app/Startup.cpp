#include "app/Startup.h"

#include "app/HelpPage.h"
#include "app/InstanceLock.h"
#include "app/LibraryMenu.h"
#include "app/Prompts.h"
#include "app/Settings.h"
#include "app/Shell.h"
#include "store/Library.h"

#include <QDir>
#include <QFileInfo>

Startup::Startup(Shell& shell, Settings& settings, InstanceLock& lock,
                 const QString& programFolder)
    : mShell(shell), mSettings(settings), mLock(lock), mProgramFolder(programFolder)
{
}

bool Startup::openLibrary()
{
    const QString& caption = Shell::kCaption;
    Prompts& prompts = mShell.prompts();

    mShell.mHelpHtml = HelpPage::build(mProgramFolder);
    mShell.mThreadAddress = QStringLiteral("default.html");

    const QString defaultPath = Settings::defaultLibraryPath();
    mShell.mDbPath =
        mLibraryForThisRun.isEmpty() ? mSettings.dbPath(defaultPath) : mLibraryForThisRun;

    if (!mLock.acquire()) {
        prompts.message(caption + QStringLiteral(" is already running."), caption);
        return false;
    }

    if (!Library::fileExists(mShell.mDbPath)) {
        if (!prompts.askYesNo(QStringLiteral("天涯帖子库没有找到，\r\n需要立即新建一个吗？"), caption))
            return false;
        // The default library's folder is ours to make; any other missing
        // folder is the user's to choose again.
        if (mShell.mDbPath == defaultPath)
            QDir().mkpath(QFileInfo(defaultPath).absolutePath());
        mShell.mDbPath = LibraryMenu::createLibrary(mShell, mShell.mDbPath);
        if (mShell.mDbPath.isEmpty()) {
            prompts.message(QStringLiteral("新建天涯帖子库出现错误！"), caption);
            return false;
        }
        if (mLibraryForThisRun.isEmpty())
            mSettings.setDbPath(mShell.mDbPath);
        prompts.message(QStringLiteral("新建的天涯帖子库保存在:\r\n\r\n") + mShell.mDbPath, caption);
    }

    mShell.mDbOpen = mShell.store().OpenLibrary(mShell.mDbPath);
    return true;
}

void Startup::fillTree()
{
    if (mShell.mDbOpen) {
        mShell.store().FillAuthorTree(mShell.tree());
        if (mShell.store().catalogue().isDamaged())
            mShell.prompts().message(LibraryMenu::kDamagedMessage, Shell::kCaption);
    } else
        mShell.prompts().message(LibraryMenu::kOpenFailedMessage, Shell::kCaption);
}
