#include "app/LibraryMenu.h"

#include "app/Prompts.h"
#include "app/ReaderActions.h"
#include "app/Shell.h"
#include "commands/FileOps.h"
#include "commands/LibraryCompactor.h"
#include "store/Library.h"

#include <QLocale>

LibraryMenu::LibraryMenu(Shell& shell, FileOps* ops)
    : mShell(shell), mOwnOps(ops ? nullptr : new FileOps), mOps(ops ? *ops : *mOwnOps)
{
}

LibraryMenu::~LibraryMenu() = default;

QString LibraryMenu::createLibrary(Shell& shell, const QString& path)
{
    QString current = path;
    for (;;) {
        const StoreError error = Library::create(current);
        if (error.ok())
            return current;
        if (error.kind != StoreError::Kind::InvalidPath)
            return QString();
        current = shell.GetOpenDLGName(Shell::kLibraryFilter,
                                       QStringLiteral("请输入新建文件名称..."), true);
        if (current.isEmpty())
            return QString();
    }
}

void LibraryMenu::newLibrary()
{
    const QString path =
        mShell.GetOpenDLGName(Shell::kLibraryFilter, QStringLiteral("Create Database"), true);
    if (path.isEmpty())
        return;
    if (createLibrary(mShell, path).isEmpty())
        mShell.prompts().message(QStringLiteral("There was an error creating the database."),
                                 Shell::kCaption);
}

void LibraryMenu::openLibrary()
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
    mShell.mDbOpen = true;
    mShell.mDbPath = path;
    mShell.store().FillAuthorTree(mShell.tree());
    try {
        mShell.reader().SelectAuthorNode(2);
    } catch (const Fault&) {
        // Without a reader there is nothing to select; the library is open.
    }
    if (mShell.store().catalogue().isDamaged())
        mShell.prompts().message(kDamagedMessage, Shell::kCaption);
}

void LibraryMenu::compact()
{
    if (!mShell.mDbOpen)
        return;
    const LibraryCompactor::Result result =
        LibraryCompactor(mOps).compact(mShell.store().catalogue());
    if (!result.done) {
        mShell.prompts().message(QStringLiteral("The library was not compacted: %1.\r\n"
                                                "The library file is unchanged.")
                                     .arg(result.error),
                                 Shell::kCaption);
        return;
    }
    const QString report = QStringLiteral("Old Filesize: %1 bytes\r\nNew Filesize: %2 bytes")
                               .arg(result.oldSize)
                               .arg(result.newSize);
    mShell.prompts().message(report, QStringLiteral("Compact Finished"));
    if (!result.warning.isEmpty())
        mShell.prompts().message(result.warning, Shell::kCaption);
}

void LibraryMenu::backup(const QString& path)
{
    const QString title = QStringLiteral("Backup");
    if (path.isEmpty() || !mShell.mDbOpen)
        return;
    const LibraryCompactor::Result result =
        LibraryCompactor(mOps).backup(mShell.store().catalogue(), path);
    if (result.destinationTaken) {
        mShell.prompts().message(result.error, title);
        return;
    }
    if (!result.done) {
        mShell.prompts().message(
            QStringLiteral("The backup was not made: %1.").arg(result.error), title);
        return;
    }
    if (result.damaged)
        mShell.prompts().message(result.rescueReport(), title);
    if (!result.warning.isEmpty())
        mShell.prompts().message(result.warning, title);
}

void LibraryMenu::properties()
{
    if (!mShell.mDbOpen)
        return;
    const LibraryProperties properties = mShell.store().catalogue().properties();
    // "#,##0": always grouped, with the separator of the user's locale.
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    const QString text = QStringLiteral("帖子库版本： ") + properties.version +
                         QStringLiteral("\r\n文件大小： ") + locale.toString(properties.fileSize) +
                         QStringLiteral(" bytes\r\n可更新： ") +
                         (properties.updatable ? QStringLiteral("True") : QStringLiteral("False"));
    mShell.prompts().message(text, QStringLiteral("Properties"));
}
