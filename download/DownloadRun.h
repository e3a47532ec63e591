#pragma once

#include "download/PageLoader.h"
#include "store/StepRunner.h"

#include <QObject>
#include <QStringList>

class AddressBox;
class Shell;

// A download run: takes a thread from the address in the box to the last of
// its pages, storing every page's posts, and shows the thread at the end. The
// same run updates a stored thread from the page of its last stored post.
// Everything happens in the handlers of the box, the download button and the
// loader's events; the state lives in the fields below between events.
class DownloadRun : public QObject
{
    Q_OBJECT
public:
    static inline const QString kAskForAddress = QStringLiteral("请选择或者输入网址后点击！");
    static inline const QString kBadAddress = QStringLiteral("网址错误，请重新输入！");
    static inline const QString kReadOnly = QStringLiteral("帖子库为只读，请重新打开帖子库试试！");
    static inline const QString kAutomationError = QStringLiteral("自动化错误，请重新开始！");
    // Failure codes of our own, outside the range of the store's codes.
    static constexpr int kEndlessReload = -90001;
    static constexpr int kNotAThread = -90002;
    static constexpr int kUnreadablePage = -90004;

    DownloadRun(Shell& shell, AddressBox& box, QObject* parent = nullptr);

    // The hidden loader; its events drive the run.
    PageLoader& WebBrowser1() { return mLoader; }

    // The download button's click (also Enter in the box).
    void Start();
    // Key press in the box: Enter starts and is swallowed (keyAscii set to 0).
    void txtFind_KeyPress(int& keyAscii);
    // Click in the box: the first click clears the hint text.
    void txtFind_Click();

    // The address of the thread's page with that id.
    QString PageAddress(const QString& id) const;

    // Run state.
    QStringList mPageIds;
    int mPageIndex = 0;
    bool mFirstPagePending = false;
    qint32 mDownloadTopicID = 0;
    QString mDownloadAuthor;

    Shell& shell() { return mShell; }
    AddressBox& box() { return mBox; }
    // The page id at index, or SubscriptOutOfRange.
    QString pageId(int index) const;
    // Asks the loader for a page from inside a completion; refuses to ask
    // again for the page that has just completed under another address.
    void requestPage(const QString& address);
    // A message box of the download, titled as all of them are.
    void message(const QString& text);
    // Tells about something the run did differently from the page (a title
    // kept cut); the run still succeeds.
    void warning(const QString& text);

signals:
    // The run holds no pending request any more; shown tells whether it
    // ended by showing the thread.
    void runStopped(bool shown);

private:
    void WebBrowser1_DocumentComplete(const QString& url);
    void WebBrowser1_LoadFailed(const QString& address, const QString& reason);
    void WebBrowser1_ProgressChange(qint64 progress, qint64 progressMax);
    void WebBrowser1_StatusTextChange(const QString& text);
    StepRunner::Outcome completionFailure(const Fault& fault, const QString& url);
    void navigate(const QString& address);

    Shell& mShell;
    AddressBox& mBox;
    PageLoader mLoader;
    QString mLastRequested;  // the address last handed to the loader
    QString mCompletedUrl;   // the address of the completion being handled
    bool mPageRequested = false;
    bool mShown = false;
};
