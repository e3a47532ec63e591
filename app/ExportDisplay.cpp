/*
 * Carries an export from the view on screen to a finished file: it checks that a library and a
 * view are there, settles the path and format, then lets ThreadExport write while the status bar
 * follows. The writer reports back through callbacks, and each report also lets waiting events in,
 * so stop() can be called in the middle of a run. mRunning keeps a second export from starting
 * during those events, and mStopAsked carries the wish to stop to the writer.
 */
#include "app/ExportDisplay.h"

#include "app/LibrarySession.h"
#include "app/PostViewDisplay.h"
#include "app/Prompts.h"
#include "app/QuitOnlyInput.h"
#include "app/WindowTexts.h"
#include "export/ThreadExport.h"
#include "store/Library.h"
#include "store/LibraryGuard.h"
#include "viewer/StatusLine.h"

#include <QFileInfo>
#include <QCursor>
#include <QGuiApplication>
#include <QScopeGuard>

#include <optional>

namespace {

// A file name the desktop accepts, made of a thread's title.
QString fileNameOf(const QString& title)
{
    // Line breaks and tabs become single spaces here, before the loop replaces what is left: "a/b:
    // c?" gives "a_b_ c_".
    QString name = title.simplified();
    for (QChar& c : name)
        if (c.isNull() || c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control ||
            QStringLiteral(":*?\"<>|").contains(c))
            c = QLatin1Char('_');
    // A leading dot would hide the file on Unix.
    while (name.startsWith(QLatin1Char('.')))
        name.remove(0, 1);
    name.truncate(80);
    // Reached with an empty title, or one made only of blanks or dots.
    return name.isEmpty() ? QCoreApplication::translate("ExportDisplay", "帖子") : name;
}

} // namespace

ExportDisplay::ExportDisplay(Prompts& prompts, LibrarySession& session, StatusLine& status, PostViewDisplay& display,
                             std::function<void()> repaint, QObject* parent)
    : QObject(parent), mPrompts(prompts), mSession(session), mStatus(status), mDisplay(display),
      mRepaint(std::move(repaint))
{
}

void ExportDisplay::holdInputOf(QWidget* window, const QKeySequence& quitKeys)
{
    // Held weakly: once the window is gone, or if none was given, an export runs without holding
    // any input.
    mWindow = window;
    mQuitKeys = quitKeys;
}

void ExportDisplay::exportShownView()
{
    if (mRunning)
        return;
    if (!mSession.require())
        return;
    const std::optional<PostView> view = mDisplay.shownView();
    if (!view) {
        mPrompts.message(nothingShown(), WindowTexts::kSystemTitle, Prompts::Icon::Exclamation);
        return;
    }
    // A thread that cannot be read does not end the export; the title stays empty and fileNameOf
    // supplies a name.
    QString title;
    if (const auto thread = mSession.library()->thread(view->threadId); thread.value)
        title = thread.value->title;
    bool epub = true;
    const QString path = askForFile(title, &epub);
    if (path.isEmpty())
        return;

    // No percent equals -1, so the first report is shown even at 0.
    mShownPercent = -1;
    mStatus.setPanelText(2, tr("正在导出 %1...").arg(QFileInfo(path).fileName()));
    mStatus.setProgressMaximum(100);
    mStatus.setProgressValue(0);
    mStatus.setProgressVisible(true);
    ExportResult result;
    {
        mRunning = true;
        // Cleared for each run, so a stop() called between exports does not end the next one.
        mStopAsked = false;
        std::optional<QuitOnlyInput> held;
        if (mWindow)
            held.emplace(mWindow, mQuitKeys);
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        // Destroyed before held, so mRunning is already false when the window takes input again.
        const auto restore = qScopeGuard([this] {
            QGuiApplication::restoreOverrideCursor();
            mRunning = false;
        });
        result = ThreadExport::write(
            *mSession.library(), *view, path, epub ? ExportFormat::Epub : ExportFormat::Text,
            [this](int done, int total) {
                showProgress(done, total);
                // A close of the window, or the keys that quit, reach it here.
                QCoreApplication::processEvents();
            },
            [this] { return mStopAsked; });
    }
    mStatus.setProgressVisible(false);
    if (result.ok()) {
        mStatus.setPanelText(2, tr("已导出 %1 个帖子到 %2").arg(result.posts).arg(path));
    } else if (result.kind == ExportResult::Kind::Stopped) {
        mStatus.setPanelText(2, tr("导出已停止，没有写入文件。"));
    } else {
        mStatus.setPanelText(2, tr("导出失败。"));
        mPrompts.message(result.message, WindowTexts::kSystemTitle, Prompts::Icon::Exclamation);
    }
    // Sent for success, stop and failure alike, but not when the export was given up before
    // writing began.
    emit finished(result, path);
}

QString ExportDisplay::askForFile(const QString& title, bool* epub)
{
    int filterIndex = 1;
    QString path = mPrompts.fileDialog(filter(), ExportDisplay::title(), true, fileNameOf(title) + QStringLiteral(".epub"),
                                       &filterIndex);
    if (path.isEmpty())
        return QString();
    // A known suffix wins over the chosen filter: "a.TXT" is written as text even under the EPUB
    // filter. Otherwise filter 2 turns "notes.v2" into "notes.v2.txt".
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("epub") || suffix == QLatin1String("txt")) {
        *epub = suffix == QLatin1String("epub");
    } else {
        *epub = filterIndex != 2;
        path += *epub ? QStringLiteral(".epub") : QStringLiteral(".txt");
    }
    // Refused before the question whether to replace it: the answer could
    // only lose the library.
    if (LibraryGuard::isLibraryFile(mSession.library()->path(), path)) {
        mPrompts.message(LibraryGuard::refusal(path), WindowTexts::kSystemTitle, Prompts::Icon::Exclamation);
        return QString();
    }
    if (QFileInfo(path).isDir()) {
        mPrompts.message(tr("%1 是一个文件夹，请另选一个文件名。").arg(path), WindowTexts::kSystemTitle,
                         Prompts::Icon::Exclamation);
        return QString();
    }
    // Asked about the completed path, since an added suffix can make it name another file than the
    // one typed.
    if (QFileInfo::exists(path) &&
        !mPrompts.askYesNo(tr("文件 %1 已经存在，要替换它吗？").arg(path), ExportDisplay::title()))
        return QString();
    return path;
}

void ExportDisplay::showProgress(int done, int total)
{
    // Widened before multiplying, as done * 100 overflows an int from 21474837 on. 7 of 30 gives
    // 23, and reports that leave the percent unchanged cost no repaint.
    const int percent = total > 0 ? int(qint64(done) * 100 / total) : 0;
    if (percent == mShownPercent)
        return;
    mShownPercent = percent;
    mStatus.setProgressValue(percent);
    if (mRepaint)
        mRepaint();
}
