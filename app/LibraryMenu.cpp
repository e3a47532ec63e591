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

LibraryMenu::LibraryMenu(Prompts& prompts, LibrarySession& session, LibraryFilePrompt& files,
                         ReaderSelection& selection, FileOps* ops)
    : mPrompts(prompts), mSession(session), mFiles(files), mSelection(selection), mOwnOps(ops ? nullptr : new FileOps), mOps(ops ? *ops : *mOwnOps)
{
}

LibraryMenu::~LibraryMenu() = default;

QString LibraryMenu::createLibrary(LibraryFilePrompt& files, const QString& path)
{
    QString current = path;
    for (;;) {
        const StoreError error = Library::create(current);
        if (error.ok())
            return current;
        if (error.kind != StoreError::Kind::InvalidPath)
            return QString();
        current = files.ask(QStringLiteral("请输入新建文件名称..."), true);
        if (current.isEmpty())
            return QString();
    }
}

void LibraryMenu::newLibrary()
{
    const QString path = mFiles.ask(QStringLiteral("Create Database"), true);
    if (path.isEmpty())
        return;
    if (createLibrary(mFiles, path).isEmpty())
        mPrompts.message(QStringLiteral("There was an error creating the database."),
                                 WindowTexts::kCaption);
}

void LibraryMenu::openLibrary()
{
    QString path = mFiles.ask(QStringLiteral("Open"), false);
    if (path.isEmpty())
        return;
    // A library of the old program is imported into a new one, which opens.
    if (const std::optional<QString> imported = JetImportDisplay::offerImportBeside(mPrompts, path, nullptr)) {
        if (imported->isEmpty())
            return;
        path = *imported;
    }
    // A wrong choice takes nothing away: the library that was open stays
    // open, with its tree, list and view as they were.
    if (const StoreError error = mSession.open(path)) {
        reportOpening(mPrompts, error, nullptr);
        return;
    }
    mSelection.selectStarter(0);
    reportOpening(mPrompts, {}, mSession.library());
}

void LibraryMenu::reportOpening(Prompts& prompts, const StoreError& error, const Library* opened)
{
    if (error) {
        prompts.message(error.message.isEmpty() ? kOpenFailedMessage
                                                : kOpenFailedMessage + QStringLiteral("\r\n") +
                                                      error.message,
                        WindowTexts::kCaption);
        return;
    }
    if (!opened)
        return;
    if (opened->isDamaged())
        prompts.message(kDamagedMessage, WindowTexts::kCaption);
    if (!opened->upgradeFailure().ok())
        prompts.message(opened->upgradeFailure().message, WindowTexts::kCaption);
}

void LibraryMenu::compact()
{
    Library* library = mSession.library();
    if (!library)
        return;
    const UpkeepResult result =
        LibraryCompactor(mOps).compact(*library);
    if (!result.ok()) {
        mPrompts.message(QStringLiteral("The library was not compacted: %1.\r\n"
                                                "The library file is unchanged.")
                                     .arg(result.message),
                                 WindowTexts::kCaption);
        return;
    }
    const QString report = QStringLiteral("Old Filesize: %1 bytes\r\nNew Filesize: %2 bytes")
                               .arg(result.oldSize)
                               .arg(result.newSize);
    mPrompts.message(report, QStringLiteral("Compact Finished"));
    if (!result.warning.isEmpty())
        mPrompts.message(result.warning, WindowTexts::kCaption);
}

void LibraryMenu::backup(const QString& path)
{
    const QString title = QStringLiteral("Backup");
    Library* library = mSession.library();
    if (path.isEmpty() || !library)
        return;
    const UpkeepResult result =
        LibraryCompactor(mOps).backup(*library, path);
    if (result.kind == UpkeepResult::Kind::Refused) {
        mPrompts.message(result.message, title);
        return;
    }
    if (!result.ok()) {
        mPrompts.message(
            QStringLiteral("The backup was not made: %1.").arg(result.message), title);
        return;
    }
    if (result.rescued)
        mPrompts.message(result.rescueReport(), title);
    if (!result.warning.isEmpty())
        mPrompts.message(result.warning, title);
}

void LibraryMenu::properties()
{
    Library* library = mSession.library();
    if (!library)
        return;
    const LibraryProperties properties = library->properties();
    // "#,##0": always grouped, with the separator of the user's locale.
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    QString text = QStringLiteral("帖子库版本： ") + properties.version +
                   QStringLiteral("\r\n文件大小： ") + locale.toString(properties.fileSize) +
                   QStringLiteral(" bytes");
    // What of that size pictures take; a library of an older schema that may
    // not be written has none.
    if (const StoreResult<PictureTotals> pictures = PictureStore(*library).totals(); pictures.ok())
        text += QStringLiteral("\r\n图片： %1 张，%2 bytes")
                    .arg(locale.toString(pictures.value.stored),
                         locale.toString(pictures.value.storedBytes));
    text += QStringLiteral("\r\n可更新： ") +
            (properties.updatable ? QStringLiteral("True") : QStringLiteral("False"));
    mPrompts.message(text, QStringLiteral("Properties"));
}
