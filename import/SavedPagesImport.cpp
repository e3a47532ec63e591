/*
 * Runs one ThreadDownload after another over threads found on disk, with a SavedPageSource
 * standing in for the network. After start() has searched the paths, startNext sets up the source
 * and the run for the next thread, and onThreadFinished stores the pictures, notes the result and
 * queues startNext again. mIndex, mSource and mRun describe the thread in hand, while mSummary
 * grows until the list is used up and finished carries it out.
 */
#include "import/SavedPagesImport.h"

#include "import/SavedPageSource.h"
#include "net/PictureFetch.h"
#include "net/PictureType.h"
#include "store/Library.h"
#include "store/PictureStore.h"

#include <QCoreApplication>
#include <QFile>
#include <QTimer>

bool SavedPagesSummary::storedAny() const
{
    return std::any_of(threads.cbegin(), threads.cend(), [](const SavedThreadResult& thread) {
        return thread.result.status == DownloadResult::Status::Done || thread.result.pagesStored > 0;
    });
}

bool SavedPagesSummary::allWhole() const
{
    // std::all_of is true for an empty range, so an import that found nothing has to be excluded
    // explicitly.
    return !threads.isEmpty() && std::all_of(threads.cbegin(), threads.cend(), [](const SavedThreadResult& thread) {
        return thread.result.status == DownloadResult::Status::Done;
    });
}

QString SavedPagesSummary::text() const
{
    if (threads.isEmpty())
        return QCoreApplication::translate("SavedPagesImport", "没有找到保存的天涯帖子页面。");
    QStringList lines;
    for (const SavedThreadResult& thread : threads) {
        const QString title = thread.title.isEmpty()
                                  ? QCoreApplication::translate("SavedPagesImport", "（没有标题）")
                                  : thread.title;
        if (thread.result.status == DownloadResult::Status::Done)
            lines.append(QCoreApplication::translate("SavedPagesImport",
                                                     "《%1》已导入，新增帖子 %2 个，图片 %3 张。")
                             .arg(title)
                             .arg(thread.result.newPosts)
                             .arg(thread.pictures));
        else
            lines.append(QCoreApplication::translate("SavedPagesImport", "《%1》：%2")
                             .arg(title, thread.result.message));
    }
    return lines.join(QLatin1Char('\n'));
}

SavedPagesImport::SavedPagesImport(const QStringList& paths, Library& library, QObject* parent)
    : QObject(parent), mPaths(paths), mLibrary(&library)
{
}

// Defined here, where SavedPageSource is complete; the header only declares it, and destroying its
// unique_ptr needs the full type.
SavedPagesImport::~SavedPagesImport() = default;

void SavedPagesImport::start()
{
    mRunning = true;
    mFound = SavedThreads::find(mPaths);
    mSummary.skipped = mFound.skipped;
    // Queued, so that start() returns before the first signal, even when no thread was found.
    QTimer::singleShot(0, this, &SavedPagesImport::startNext);
}

void SavedPagesImport::cancel()
{
    mRunning = false;
    if (mRun)
        mRun->cancel();
}

void SavedPagesImport::startNext()
{
    if (!mRunning)
        return;
    // The index starts at -1, so the first call takes thread 0. A library destroyed meanwhile ends
    // the import like the end of the list.
    ++mIndex;
    if (mIndex >= mFound.threads.size() || !mLibrary) {
        mRunning = false;
        emit finished(mSummary);
        return;
    }
    mTitle.clear();
    mSource = std::make_unique<SavedPageSource>(mFound.threads.at(mIndex));
    ThreadDownload::Options options;
    // A plain pointer, so the source must outlive the run; mSource is declared before mRun and is
    // therefore destroyed after it.
    options.pages = mSource.get();
    mRun = std::make_unique<ThreadDownload>(mSource->firstAddress(), *mLibrary, options);
    connect(mRun.get(), &ThreadDownload::threadKnown, this,
            [this](qint32, const QString& title, const QString&, bool) { mTitle = title; });
    connect(mRun.get(), &ThreadDownload::finished, this, &SavedPagesImport::onThreadFinished);
    emit threadStarted(mIndex, int(mFound.threads.size()), mSource->firstAddress());
    // Handlers of threadStarted have run by now, and one that cancels may already have ended the
    // run and released mRun.
    if (mRun)
        mRun->start();
}

void SavedPagesImport::onThreadFinished(const DownloadResult& result)
{
    SavedThreadResult thread{mTitle, result, 0};
    if (result.threadId != 0 && mLibrary && (result.status == DownloadResult::Status::Done || result.pagesStored > 0))
        thread.pictures = keepPictures(result.threadId, mFound.threads.at(mIndex));
    mSummary.threads.append(thread);
    // The finished run is still on the stack that reported it.
    mRun.release()->deleteLater();
    mSource.release()->deleteLater();
    QTimer::singleShot(0, this, &SavedPagesImport::startNext);
}

int SavedPagesImport::keepPictures(qint32 threadId, const QList<SavedPage>& pages)
{
    // Written a few at a time, so that a thread of many pictures never
    // holds them all.
    constexpr qint64 kBatchBytes = 16 * 1024 * 1024;
    PictureStore store(*mLibrary);
    QList<PictureOutcome> batch;
    qint64 batchBytes = 0;
    int kept = 0;
    QStringList addresses;
    // A batch counts towards kept only if record returns no error, and it is emptied either way.
    const auto flush = [&] {
        if (!batch.isEmpty() && !store.record(batch))
            kept += int(batch.size());
        batch.clear();
        batchBytes = 0;
    };
    QSet<QString> seen;
    // The pictures each page showed were found when its file was read.
    for (const SavedPage& page : pages) {
        for (const SavedPage::Picture& picture : page.pictures) {
            // An address enters seen only after its copy passed the checks below, so a bad copy on
            // one page leaves a later page's copy to be tried.
            if (seen.contains(picture.address))
                continue;
            QFile file(picture.file);
            if (file.size() > PictureFetch::kMaximumBytes || !file.open(QIODevice::ReadOnly))
                continue;
            const QByteArray bytes = file.read(PictureFetch::kMaximumBytes + 1);
            const QString type = PictureType::of(bytes);
            if (type.isEmpty() || !PictureType::sizeProblem(bytes).isEmpty())
                continue;
            seen.insert(picture.address);
            addresses.append(picture.address);
            batch.append(PictureOutcome{picture.address, type, bytes, QString(), false});
            batchBytes += bytes.size();
            // Tested after adding, so a batch can exceed 16 MiB by at most one picture.
            if (batchBytes >= kBatchBytes)
                flush();
        }
    }
    // Writes the last batch, which has not reached the limit, before the uses are noted.
    flush();
    store.noteUses(threadId, addresses);
    return kept;
}
