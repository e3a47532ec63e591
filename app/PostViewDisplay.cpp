/*
 * Turns a PostView into a page and puts it in the viewer, either through the page file or as HTML
 * built in memory. Both ways take the library from the session at the moment of the call and
 * report a missing library or a failure through the prompts. mShownView is set once a page exists
 * and cleared for the help page or an empty one. Links clicked in the page come back through
 * handleViewerLink, which marks posts read and redraws by script.
 */
#include "app/PostViewDisplay.h"

#include "app/FailureReports.h"
#include "app/LibrarySession.h"
#include "app/Prompts.h"
#include "app/WindowTexts.h"
#include "reader/PageFile.h"
#include "reader/PostPageWriter.h"
#include "reader/ReadMarkLink.h"
#include "reader/ReadMarks.h"
#include "store/Library.h"
#include "viewer/StatusLine.h"
#include "viewer/Viewer.h"

using FailureReports::PageForm;

PostViewDisplay::PostViewDisplay(Prompts& prompts, LibrarySession& session, StatusLine& status,
                                 Viewer& viewer)
    : mPrompts(prompts), mSession(session), mStatus(status), mViewer(viewer)
{
}

QString PostViewDisplay::pageFilePath()
{
    // The default path is looked up on first use and kept; a path set before that wins, and
    // setting an empty one brings the default back.
    if (mPageFile.isEmpty())
        mPageFile = PageFile::path();
    return mPageFile;
}

void PostViewDisplay::writeThreadPage(const PostView& view)
{
    const QString path = pageFilePath();
    Library* library = mSession.library();
    if (!library) {
        mPrompts.message(FailureReports::noLibraryPageReport(PageForm::File),
                         WindowTexts::kSystemTitle);
        return;
    }
    const PageWriteResult page = PostPageWriter(*library, mViewer.pagePalette()).writeViewerFile(view, path);
    if (!page.failure.ok())
        mPrompts.message(FailureReports::pageReport(PageForm::File, page.failure),
                         WindowTexts::kSystemTitle);
    // A failure may be reported for a page that was still written; only an unwritten one leaves
    // the viewer and mShownView as they were.
    if (!page.written)
        return;
    mStatus.setProgressVisible(false);
    mStatus.setPanelText(1, page.thread.title);
    mStatus.setPanelText(2, tr("下载完成。"));
    mViewer.setPostWindow(page.window);
    mViewer.navigateToFile(path);
    mShownView = view;
}

QString PostViewDisplay::buildThreadPage(const PostView& view)
{
    Library* library = mSession.library();
    if (!library) {
        mPrompts.message(FailureReports::noLibraryPageReport(PageForm::Text),
                         WindowTexts::kSystemTitle);
        return QString();
    }
    const BuiltPage page = PostPageWriter(*library, mViewer.pagePalette()).build(view);
    if (!page.failure.ok())
        mPrompts.message(FailureReports::pageReport(PageForm::Text, page.failure),
                         WindowTexts::kSystemTitle);
    if (!page.html.isEmpty())
        mShownView = view;
    return page.html;
}

void PostViewDisplay::showBuiltThreadPage(const PostView& view)
{
    const QString html = buildThreadPage(view);
    mViewer.showHtml(html);
    // A failed build leaves the earlier view in mShownView, but the viewer has just been given an
    // empty page, so it is cleared here.
    if (html.isEmpty())
        mShownView.reset();
}

void PostViewDisplay::showHelp()
{
    mViewer.showHtml(mHelpPage);
    mShownView.reset();
}

// The id is a number, so it goes into the script without escaping; a page without that post is
// left alone.
void PostViewDisplay::scrollToPost(qint64 postId)
{
    // The post's block carries its id; the script runs once the page has loaded.
    mViewer.runScript(QStringLiteral("(function(){var p=document.getElementById('%1');"
                                     "if(p)p.parentNode.scrollIntoView();})();")
                          .arg(postId));
}

bool PostViewDisplay::handleViewerLink(const QString& address)
{
    if (!ReadMarkLink::isCommandLink(address))
        return false;
    const auto mark = ReadMarkLink::parse(address);
    Library* library = mSession.library();
    // A failure ends the marking without a message, as a click on a page
    // always has; what was marked stays.
    if (mark && library) {
        const ReadMarks::Marked marked = ReadMarks::markUpTo(*library, mark->view, mark->postId);
        if (!marked.redrawScript.isEmpty())
            mViewer.runScript(marked.redrawScript);
    }
    // A command link never loads, even when it cannot be parsed or no library is open.
    return true;
}
