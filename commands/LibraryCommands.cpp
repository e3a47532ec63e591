/*
 * Runs the menu commands on library files and keeps the shell's open flag, path and views in step
 * with the store. Compact and Backup close the library, let LibraryCompactor work on the file by
 * its path, and reopen it before they report, so a message appears only once the shell's state is
 * settled. If the reopening fails, the views are emptied and the commands listed in showNoLibrary
 * are disabled.
 */
#include "commands/LibraryCommands.h"

#include "app/Prompts.h"
#include "app/ReaderActions.h"
#include "app/Shell.h"
#include "app/Viewer.h"
#include "commands/FileOps.h"
#include "commands/LibraryCompactor.h"

#include <QFileInfo>
#include <QLocale>

// mOps refers either to the caller's object, which must outlive this one, or to the object mOwnOps
// owns. mOwnOps has to stay declared before mOps, because members are initialised in the order of
// their declaration.
LibraryCommands::LibraryCommands(Shell& shell, FileOps* ops)
    : mShell(shell), mOwnOps(ops ? nullptr : new FileOps), mOps(ops ? *ops : *mOwnOps)
{
}

// Defined here, where FileOps is a complete type; the header only declares it, and unique_ptr
// could not delete it there.
LibraryCommands::~LibraryCommands() = default;

void LibraryCommands::mnuNew_Click()
{
    const QString path =
        mShell.GetOpenDLGName(Shell::kLibraryFilter, QStringLiteral("Create Database"), true);
    if (path.isEmpty())
        return;
    // The callback lets CreateLibrary ask for another file name; an empty result is treated as a
    // failure.
    const QString created = DbHelper::CreateLibrary(path, [this] {
        return mShell.GetOpenDLGName(Shell::kLibraryFilter, QStringLiteral("请输入新建文件名称..."),
                                     true);
    });
    if (created.isEmpty())
        mShell.prompts().message(QStringLiteral("There was an error creating the database."),
                                 Shell::kCaption);
}

void LibraryCommands::mnuOpen_Click()
{
    const QString path = mShell.GetOpenDLGName(Shell::kLibraryFilter, QStringLiteral("Open"), false);
    if (path.isEmpty())
        return;
    // A wrong choice takes nothing away: the library that was open stays
    // open, with its tree, list and view as they were.
    if (!mShell.store().OpenLibrary(path)) {
        mShell.prompts().message(kOpenFailedMessage, Shell::kCaption);
        return;
    }
    // Set only after the opening succeeded, since Compact, Backup and Properties all work on
    // mDbPath.
    mShell.mDbOpen = true;
    mShell.mDbPath = path;
    mShell.store().FillAuthorTree(mShell.tree());
    try {
        mShell.reader().SelectAuthorNode(2);
    } catch (const Fault&) {
        // Without a reader there is nothing to select; the library is open.
    }
    // Told last, when the tree is already filled: a damaged library still counts as open.
    if (mShell.store().isDamaged())
        mShell.prompts().message(kDamagedMessage, Shell::kCaption);
}

void LibraryCommands::mnuCompact_Click()
{
    if (!mShell.mDbOpen)
        return;
    // Closing leaves mDbPath alone, which is how the compactor and reopen find the file.
    mShell.store().CloseLibrary();
    const LibraryCompactor::Result result = LibraryCompactor(mOps).compact(mShell.mDbPath);
    // Done after a failure as well as a success, and before any message.
    reopen();
    if (!result.done) {
        mShell.prompts().message(QStringLiteral("The library was not compacted: %1.\r\n"
                                                "The library file is unchanged.")
                                     .arg(result.error),
                                 Shell::kCaption);
        return;
    }
    // Sizes of 5000 and 3000 give "Old Filesize: 5000 bytes" and "New Filesize: 3000 bytes". A new
    // size of 0 means that it could not be read after the compaction.
    const QString report = QStringLiteral("Old Filesize: %1 bytes\r\nNew Filesize: %2 bytes")
                               .arg(result.oldSize)
                               .arg(result.newSize);
    mShell.prompts().message(report, QStringLiteral("Compact Finished"));
    if (!result.warning.isEmpty())
        mShell.prompts().message(result.warning, Shell::kCaption);
}

void LibraryCommands::Backup_Click()
{
    const QString path =
        mShell.GetOpenDLGName(Shell::kLibraryFilter, QStringLiteral("Backup"), true);
    if (path.isEmpty())
        return;
    Backup(path);
}

void LibraryCommands::Backup(const QString& path)
{
    const QString title = QStringLiteral("Backup");
    if (path.isEmpty())
        return;
    // Tested before the library is closed, so a taken name disturbs nothing. The compactor tests
    // again, since a file may appear in between.
    if (mOps.exists(path)) {
        mShell.prompts().message(kExistsMessage, title);
        return;
    }
    if (!mShell.mDbOpen)
        return;
    mShell.store().CloseLibrary();
    const LibraryCompactor::Result result = LibraryCompactor(mOps).backup(mShell.mDbPath, path);
    reopen();
    if (!result.done) {
        mShell.prompts().message(
            QStringLiteral("The backup was not made: %1.").arg(result.error), title);
        return;
    }
    // Damage and a warning are independent, so a finished backup may show both messages, one after
    // the other.
    if (result.damaged)
        mShell.prompts().message(rescuedMessage(result.unreadableRows, result.copiedRows), title);
    if (!result.warning.isEmpty())
        mShell.prompts().message(result.warning, title);
}

QString LibraryCommands::rescuedMessage(qint64 unreadable, qint64 copied)
{
    // The text names the saved rows first, the reverse of the parameters: rescuedMessage(3, 120)
    // reports 120 rows held and 3 missing.
    return QStringLiteral("The library is damaged. The backup holds the %1 rows that could still "
                          "be read; %2 rows could not be read and are missing from it.")
        .arg(copied)
        .arg(unreadable);
}

void LibraryCommands::mnuProps_Click()
{
    if (!mShell.mDbOpen)
        return;
    try {
        Database& library = mShell.store().library();
        // "#,##0": always grouped, with the separator of the user's locale.
        QLocale locale;
        // Clears only the flag that suppresses grouping and keeps the locale's other options;
        // 1234567 reads 1,234,567 in US English.
        locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
        const QString text = QStringLiteral("帖子库版本： ") + library.versionText() +
                             QStringLiteral("\r\n文件大小： ") +
                             locale.toString(QFileInfo(mShell.mDbPath).size()) +
                             QStringLiteral(" bytes\r\n可更新： ") +
                             (library.isReadOnly() ? QStringLiteral("False")
                                                   : QStringLiteral("True"));
        mShell.prompts().message(text, QStringLiteral("Properties"));
    } catch (const Fault&) {
        // mDbOpen without a library cannot happen through these commands.
    }
}

void LibraryCommands::reopen()
{
    // On failure mDbOpen becomes false while mDbPath still names the file, so the commands that
    // need an open library return early.
    mShell.mDbOpen = mShell.store().OpenLibrary(mShell.mDbPath);
    if (!mShell.mDbOpen)
        showNoLibrary();
}

void LibraryCommands::showNoLibrary()
{
    mShell.tree().clear();
    mShell.list().clear();
    // Reset together with the list, so that no thread counts as selected when none is shown.
    mShell.mThreadSelected = false;
    mShell.viewer().SetWebBrowserHTML(QString());
    for (const char* name : {"mnuEditCode", "MnuDeleteCode", "tBar2.M_DEL", "tBar3.M_EDIT",
                             "tBar3.M_DEL", "mnuEditCat", "mnuDelCat"})
        mShell.setEnabled(QString::fromLatin1(name), false);
    mShell.prompts().message(kOpenFailedMessage, Shell::kCaption);
}
