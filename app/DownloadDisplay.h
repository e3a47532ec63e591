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

    // The question put when the forum does not answer a thread's address.
    static QString askArchiveText();

    // Starts a download of the address (from the Web Archive when asked);
    // one still running is dropped without a word.
    void start(const QString& address, bool fromArchive = false);
    // What a download did, for the status bar: "下载完毕，存入 3 页，新帖子
    // 21 个", "下载中途停止，存入 1 页，新帖子 7 个，第2页至第3页没有下载".
    static QString summary(const DownloadResult& result);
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
    QString mTitle;          // and its title
    bool mNoticed = false;   // panel 1 says where the thread is read from
    bool mOpening = false;   // a page is on its way
};
