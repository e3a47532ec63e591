/*
 * Runs one import of saved pages at a time and reports it to the user. A chosen file or a list of
 * paths comes to import(), whose run object signals its progress to the status panels and its end
 * to a summary message.
 */
#include "app/SavedPagesDisplay.h"

#include "app/LibrarySession.h"
#include "app/Prompts.h"
#include "app/WindowTexts.h"
#include "download/ThreadDownload.h"
#include "viewer/StatusLine.h"

SavedPagesDisplay::SavedPagesDisplay(Prompts& prompts, LibrarySession& session, StatusLine& status,
                                     QObject* parent)
    : QObject(parent), mPrompts(prompts), mSession(session), mStatus(status)
{
}

void SavedPagesDisplay::chooseAndImport()
{
    int filterIndex = 1;
    const QString file = mPrompts.fileDialog(tr("保存的网页|*.html;*.htm;*.shtml|"),
                                             tr("导入保存的网页"), false, QString(), &filterIndex);
    if (!file.isEmpty())
        import({file});
}

void SavedPagesDisplay::import(const QStringList& paths)
{
    if (paths.isEmpty() || isRunning() || !mSession.require())
        return;
    // mRun is a QPointer, so it turns null by itself once the run is deleted; that is what
    // isRunning() tests.
    auto* run = new SavedPagesImport(paths, *mSession.library(), this);
    mRun = run;
    mStatus.setPanelText(1, tr("来源：%1").arg(ThreadDownload::sourceName(ThreadDownload::Source::Files)));
    connect(run, &SavedPagesImport::threadStarted, this, [this](int index, int count, const QString& address) {
        // index counts from 0, so index 0 of 3 reads as 1 of 3. The address is put in last because
        // a "%20" in it would be taken for a placeholder by a later arg().
        mStatus.setPanelText(2, tr("正在导入第 %1 个帖子（共 %2 个）：%3").arg(index + 1).arg(count).arg(address));
    });
    connect(run, &SavedPagesImport::finished, this, [this, run](const SavedPagesSummary& summary) {
        // Deletion waits for the event loop, so isRunning() stays true while the summary shows and
        // finished is emitted.
        run->deleteLater();
        QString text = summary.text();
        // The count covers every skipped file but at most ten are named: 25 skipped gives "25" and
        // ten lines.
        if (!summary.skipped.isEmpty())
            text += tr("\n\n以下 %1 个文件不是天涯的帖子页面，没有导入：\n%2")
                        .arg(summary.skipped.size())
                        .arg(summary.skipped.mid(0, 10).join(QLatin1Char('\n')));
        mStatus.setPanelText(2, summary.storedAny() ? tr("导入完毕") : tr("没有导入任何帖子"));
        mPrompts.message(text, WindowTexts::kSystemTitle,
                         summary.allWhole() ? Prompts::Icon::Information : Prompts::Icon::Exclamation);
        emit finished(summary);
    });
    run->start();
}
