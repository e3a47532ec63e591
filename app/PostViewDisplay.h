#pragma once

#include "store/PostView.h"

#include <QCoreApplication>
#include <QString>

#include <optional>

class LibrarySession;
class Prompts;
class StatusLine;
class Viewer;

// The view of a thread the viewer shows: writes its page and lets the viewer
// load it, names the thread in the status bar, tells the user what kept the
// page from being written, and marks posts read from the page's links. What
// is chosen in the panes is ReaderSelection's; this only shows it.
class PostViewDisplay
{
    Q_DECLARE_TR_FUNCTIONS(PostViewDisplay)
public:
    PostViewDisplay(Prompts& prompts, LibrarySession& session, StatusLine& status, Viewer& viewer);

    // Writes a view of a thread into the page file and lets the viewer load
    // it; the status line names the thread.
    void writeThreadPage(const PostView& view);
    // Builds the same page in memory and returns it; the status line stays.
    QString buildThreadPage(const PostView& view);
    // Builds the page in memory and shows it; a page that could not be built
    // leaves the viewer empty and no view shown.
    void showBuiltThreadPage(const PostView& view);
    // The help page in place of any view.
    void showHelp();
    // Brings a post of the shown page into sight once the page has loaded.
    void scrollToPost(qint64 postId);
    // The view of a thread the viewer shows; none while it shows the help
    // page or nothing.
    const std::optional<PostView>& shownView() const { return mShownView; }

    // The viewer's navigation filter: true when the address must not load
    // (a read-mark link, which marks its posts read here).
    bool handleViewerLink(const QString& address);

    // The help page a choice in the tree shows.
    const QString& helpHtml() const { return mHelpPage; }
    void setHelpHtml(const QString& html) { mHelpPage = html; }
    // The page file the views are written to.
    QString pageFilePath();
    void setPageFilePath(const QString& path) { mPageFile = path; }

private:
    Prompts& mPrompts;
    LibrarySession& mSession;
    StatusLine& mStatus;
    Viewer& mViewer;
    QString mHelpPage;
    QString mPageFile;
    std::optional<PostView> mShownView;
};
