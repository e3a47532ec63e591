/*
 * Brings a library of the old program into a new-style one, either into the library that is open
 * or into a new file beside the old one. Both ways run the import on the calling thread under an
 * ImportProgress dialog, close that dialog, and then show one message with the outcome. A failed
 * import is told as an error, while posts that were imported but not indexed still count as a
 * success with a note added.
 */
#include "app/JetImportDisplay.h"

#include "app/LibraryFilePrompt.h"
#include "app/LibrarySession.h"
#include "app/Prompts.h"
#include "app/WindowTexts.h"
#include "import/JetFileCheck.h"
#include "import/JetLibraryImport.h"
#include "store/Library.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <QProgressDialog>

namespace {

// A progress dialog for both stages of an import, kept responsive by
// letting the window's events through as the import reports.
class ImportProgress
{
public:
    explicit ImportProgress(QWidget* parent) : mParent(parent) {}
    // The dialog is a child of mParent and may have gone with it during processEvents; the pointer
    // is then null and deleting it does nothing.
    ~ImportProgress() { delete mDialog; }

    // Creates the dialog at the first report, so an import that fails before reporting shows none.
    void report(JetLibraryImport::Stage stage, qint64 done, qint64 total)
    {
        if (!mDialog) {
            mDialog = new QProgressDialog(mParent);
            mDialog->setWindowTitle(WindowTexts::kCaption);
            // The callback returns nothing, so a cancel button would have no way to stop the
            // import.
            mDialog->setCancelButton(nullptr);
            mDialog->setWindowModality(Qt::ApplicationModal);
            // Shows the dialog without the delay QProgressDialog otherwise waits.
            mDialog->setMinimumDuration(0);
            mDialog->setRange(0, 1000);
        }
        const QString text = stage == JetLibraryImport::Stage::Reading
                                 ? JetImportDisplay::readingText()
                                 : JetImportDisplay::indexingText();
        // The text differs only between the stages, so most reports leave the label alone.
        if (mDialog->labelText() != text)
            mDialog->setLabelText(text);
        // Scaled to thousandths because the qint64 counts may not fit the dialog's int range: 500
        // of 2000 gives 250. A total of 0 shows as full and avoids dividing by zero.
        mDialog->setValue(total > 0 ? int(done * 1000 / total) : 1000);
        QCoreApplication::processEvents();
    }

    JetLibraryImport::Progress callback()
    {
        // Holds this, so the callback must not be used after the ImportProgress is gone.
        return [this](JetLibraryImport::Stage stage, qint64 done, qint64 total) { report(stage, done, total); };
    }

private:
    QWidget* mParent;
    QPointer<QProgressDialog> mDialog;
};

QString failure(const JetImportResult& result)
{
    return JetImportDisplay::failedMessage() + QStringLiteral("\r\n") + result.message;
}

QString outcome(const JetImportResult& result)
{
    // An index error only adds a line: the posts are already in the library.
    QString text = result.message;
    if (!result.indexError.ok())
        text += QCoreApplication::translate(
                    "JetImportDisplay",
                    "\r\n导入的帖子还没有编入搜索索引（%1），第一次搜索时会先编入。")
                    .arg(result.indexError.message);
    return text;
}

} // namespace

JetImportDisplay::JetImportDisplay(Prompts& prompts, LibrarySession& session, LibraryFilePrompt& files,
                                   QWidget* parent)
    : mPrompts(prompts), mSession(session), mFiles(files), mParent(parent)
{
}

void JetImportDisplay::importIntoOpenLibrary()
{
    if (!mSession.require())
        return;
    const QString path = mFiles.ask(menuText(), false);
    if (path.isEmpty())
        return;
    Library& library = *mSession.library();
    JetImportResult result;
    {
        // One progress object serves both stages, and its scope ends before any message box opens,
        // so the modal dialog is not left standing over it.
        ImportProgress progress(mParent);
        result = JetLibraryImport::run(path, library, progress.callback());
        // Indexing runs only after a successful import, and its error is kept apart so that ok()
        // still speaks for the import.
        if (result.ok())
            result.indexError = JetLibraryImport::indexImported(library, progress.callback());
    }
    if (!result.ok()) {
        mPrompts.message(failure(result), WindowTexts::kCaption, Prompts::Icon::Exclamation);
        return;
    }
    mPrompts.message(outcome(result), WindowTexts::kCaption);
}

std::optional<QString> JetImportDisplay::offerImportBeside(Prompts& prompts, const QString& path,
                                                           QWidget* parent)
{
    if (!JetFileCheck::isJetFile(path))
        return std::nullopt;
    // Worked out before asking, so the question names the very file that is written and later
    // returned.
    const QString beside = JetLibraryImport::libraryNameBeside(path);
    if (!prompts.askYesNo(
            QCoreApplication::translate(
                "JetImportDisplay", "%1 是旧版程序的帖子库，Velmora 不能直接打开它。\r\n"
                                    "要把它导入到旁边的新帖子库 %2 并打开吗？旧文件不会被改动。")
                .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(beside)),
            WindowTexts::kCaption))
        return QString();
    JetImportResult result;
    {
        ImportProgress progress(parent);
        result = JetLibraryImport::intoFile(path, beside, progress.callback());
    }
    if (!result.ok()) {
        prompts.message(failure(result), WindowTexts::kCaption, Prompts::Icon::Exclamation);
        return QString();
    }
    prompts.message(outcome(result), WindowTexts::kCaption);
    return beside;
}
