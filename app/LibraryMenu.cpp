/*
 * Runs the user's commands on library files and reports their outcome in message boxes. Paths come
 * from the shared file prompt, the open library from the session, and compacting and backup go
 * through LibraryCompactor with the file operations held here. Commands that need an open library
 * return quietly when there is none. The static helpers hold the wording of opening and damage
 * reports, so other code can tell the user the same things.
 */
#include "app/LibraryMenu.h"

#include "app/JetImportDisplay.h"

#include "app/LibraryFilePrompt.h"
#include "app/LibrarySession.h"
#include "app/Prompts.h"
#include "app/ReaderSelection.h"
#include "app/WindowTexts.h"
#include "maintenance/FileOps.h"
#include "maintenance/LibraryCompactor.h"
#include "store/Library.h"
#include "store/PictureStore.h"

#include <QLocale>

// Without ops the menu creates and owns its own. mOwnOps is declared before mOps, so it already
// exists when the reference is bound to it; keep that order.
LibraryMenu::LibraryMenu(Prompts& prompts, LibrarySession& session, LibraryFilePrompt& files,
                         ReaderSelection& selection, FileOps* ops)
    : mPrompts(prompts), mSession(session), mFiles(files), mSelection(selection), mOwnOps(ops ? nullptr : new FileOps), mOps(ops ? *ops : *mOwnOps)
{
}

// Defined here because mOwnOps needs the complete FileOps type to delete it.
LibraryMenu::~LibraryMenu() = default;

QString LibraryMenu::createLibrary(LibraryFilePrompt& files, const QString& path)
{
    QString current = path;
    for (;;) {
        const StoreError error = Library::create(current);
        if (error.ok())
            return current;
        // Only an unusable path is worth another name; other errors end the loop. The empty result
        // covers both failure and cancelling, so callers cannot tell them apart.
        if (error.kind != StoreError::Kind::InvalidPath)
            return QString();
        current = files.ask(tr("请输入新建文件名称..."), true);
        if (current.isEmpty())
            return QString();
    }
}

void LibraryMenu::newLibrary()
{
    const QString path = mFiles.ask(tr("新建帖子库"), true);
    if (path.isEmpty())
        return;
    // The new library is only created; the session keeps the one it had.
    if (createLibrary(mFiles, path).isEmpty())
        mPrompts.message(tr("新建天涯帖子库出现错误！"),
                                 WindowTexts::kCaption);
}

void LibraryMenu::openLibrary()
{
    // A wrong choice takes nothing away: the library that was open stays
    // open, with its tree, list and view as they were. The message names
    // the file and what is wrong with it, and offers to choose another.
    for (QString path = mFiles.ask(tr("打开帖子库"), false); !path.isEmpty();
         path = mFiles.ask(tr("打开帖子库"), false)) {
        // A library of the old program is imported into a new one, which opens.
        if (const std::optional<QString> imported = JetImportDisplay::offerImportBeside(mPrompts, path, nullptr)) {
            // No value means there was nothing to import and the chosen path is opened itself. An
            // empty value ends the command, and a non-empty one is the path to open instead.
            if (imported->isEmpty())
                return;
            path = *imported;
        }
        const StoreError error = mSession.open(path);
        if (!error) {
            // Runs after the session has switched, so the selection works on the new library.
            mSelection.selectStarter(0);
            reportOpening(mPrompts, {}, mSession.library());
            return;
        }
        // Yes goes back to the loop's file prompt; No leaves with the former library still open.
        if (!offerAnother(mPrompts, error))
            return;
    }
}

QString LibraryMenu::openingFailure(const StoreError& error)
{
    return error.message.isEmpty() ? openFailedMessage()
                                   : openFailedMessage() + QStringLiteral("\r\n") + error.message;
}

bool LibraryMenu::offerAnother(Prompts& prompts, const StoreError& error)
{
    return prompts.askYesNo(openingFailure(error) + tr("\r\n\r\n要另选一个帖子库吗？"),
                            WindowTexts::kCaption);
}

// An error excludes the rest, since no library was opened. Otherwise damage and a failed upgrade
// are tested separately, and both messages can appear in turn.
void LibraryMenu::reportOpening(Prompts& prompts, const StoreError& error, const Library* opened)
{
    if (error) {
        prompts.message(openingFailure(error), WindowTexts::kCaption);
        return;
    }
    if (!opened)
        return;
    if (opened->isDamaged())
        reportDamage(prompts);
    if (!opened->upgradeFailure().ok())
        prompts.message(opened->upgradeFailure().message, WindowTexts::kCaption);
}

void LibraryMenu::reportDamage(Prompts& prompts)
{
    prompts.message(damagedMessage(), WindowTexts::kCaption);
}

void LibraryMenu::compact()
{
    Library* library = mSession.library();
    if (!library)
        return;
    const UpkeepResult result =
        LibraryCompactor(mOps).compact(*library);
    // A failure ends here, so the sizes are reported only for a finished compaction. A warning
    // does not undo success and follows as a message of its own.
    if (!result.ok()) {
        mPrompts.message(tr("帖子库没有压缩：%1。\r\n帖子库文件没有改动。")
                                     .arg(result.message),
                                 WindowTexts::kCaption);
        return;
    }
    const QString report = tr("压缩前文件大小：%1 字节\r\n压缩后文件大小：%2 字节")
                               .arg(result.oldSize)
                               .arg(result.newSize);
    mPrompts.message(report, tr("压缩完毕"));
    if (!result.warning.isEmpty())
        mPrompts.message(result.warning, WindowTexts::kCaption);
}

bool LibraryMenu::backup(const QString& path)
{
    const QString title = tr("备份帖子库");
    Library* library = mSession.library();
    if (path.isEmpty() || !library)
        return false;
    const UpkeepResult result =
        LibraryCompactor(mOps).backup(*library, path);
    // Tested before the general failure because a refusal's message is shown as it stands, without
    // the wording for an unfinished backup.
    if (result.kind == UpkeepResult::Kind::Refused) {
        mPrompts.message(result.message, title);
        return false;
    }
    if (!result.ok()) {
        mPrompts.message(
            tr("备份没有完成：%1。").arg(result.message), title);
        return false;
    }
    // The copy exists from here on: a rescue report or a warning is shown, yet the result stays
    // true.
    if (result.rescued)
        mPrompts.message(result.rescueReport(), title);
    if (!result.warning.isEmpty())
        mPrompts.message(result.warning, title);
    return true;
}

void LibraryMenu::properties()
{
    Library* library = mSession.library();
    if (!library)
        return;
    const LibraryProperties properties = library->properties();
    // "#,##0": always grouped, with the separator of the user's locale.
    QLocale locale;
    // Clears the option that drops separators, so 1234567 reads 1,234,567 in an English locale.
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    QString text = tr("帖子库版本： ") + properties.version +
                   tr("\r\n文件大小： ") + locale.toString(properties.fileSize) +
                   tr(" 字节");
    // What of that size pictures take; a library of an older schema that may
    // not be written has none.
    if (const StoreResult<PictureTotals> pictures = PictureStore(*library).totals(); pictures.ok())
        text += tr("\r\n图片： %1 张，%2 字节")
                    .arg(locale.toString(pictures.value.stored),
                         locale.toString(pictures.value.storedBytes));
    text += tr("\r\n可更新： ") +
            (properties.updatable ? tr("是") : tr("否"));
    mPrompts.message(text, tr("帖子库属性"));
}
