#pragma once

#include "download/ThreadDownload.h"
#include "net/ArchiveGate.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class LibrarySession;
class Prompts;
class PostViewDisplay;
class ReaderSelection;
class StatusLine;

// The window's side of the downloads: runs one ThreadDownload at a time on
// the open library and shows what it does, as the status bar, the author
// tree, the viewer and the message boxes always have.
class DownloadDisplay : public QObject
{
    Q_OBJECT
public:
    DownloadDisplay(Prompts& prompts, LibrarySession& session, StatusLine& status,
                    ReaderSelection& selection, PostViewDisplay& shown, QObject* parent = nullptr);

    // The fetch settings every new download starts with.
    ThreadDownload::Options& options() { return mOptions; }

    static inline const QString kAskArchive =
        QStringLiteral("论坛没有回应这个帖子的网址。要改从网页存档（Web Archive）下载这个帖子吗？");

    // Starts a download of the address (from the Web Archive when asked);
    // one still running is dropped without a word.
    void start(const QString& address, bool fromArchive = false);
    // The download under way; null between downloads.
    ThreadDownload* current() const { return mRun; }
    // The address of the download started last; "" before the first.
    const QString& address() const { return mAddress; }

signals:
    // A page is being opened; the address box shows its address.
    void opening(const QString& address);
    // After the outcome was shown.
    void finished(const DownloadResult& result);

private:
    void showProgress(int pageIndex, int pageCount, const QString& address);
    void showThread(qint32 threadId, const QString& title, const QString& starter, bool isNew);
    void showStoredPage(const QString& lastTableText, const QString& lastBlockHtml);
    void showResult(const DownloadResult& result);
    void message(const QString& text);
    void showSource(ThreadDownload::Source source);

    Prompts& mPrompts;
    LibrarySession& mSession;
    StatusLine& mStatus;
    ReaderSelection& mSelection;
    PostViewDisplay& mShown;
    // The one way to the archive for the window's pages and pictures.
    ArchiveGate mArchive;
    ThreadDownload::Options mOptions;
    QPointer<ThreadDownload> mRun;
    QString mAddress;
    QString mStarter;        // the starter of the thread being downloaded
    bool mOpening = false;   // a page is on its way
};
