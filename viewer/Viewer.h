#pragma once

#include "reader/PageColours.h"

#include <QString>
#include <QtGlobal>

#include <memory>

class PostWindow;

// The post viewer as the logic sees it. The window's viewer is a Qt WebEngine
// view; tests and headless runs use a recording fake.
class Viewer
{
public:
    virtual ~Viewer() = default;
    // Shows an HTML fragment in place of what is shown (the help page, a
    // thread built in memory). Of the pages asked for while one loads, the
    // latest is shown.
    virtual void showHtml(const QString& html) = 0;
    // Loads a page file.
    virtual void navigateToFile(const QString& path) = 0;
    // The long view whose posts the next page file asks for as the reader
    // scrolls; none for a page that holds all its posts. Given before the
    // page file is loaded; requests of any other page are refused.
    virtual void setPostWindow(std::shared_ptr<const PostWindow> window) = 0;
    // Runs a script in the shown document (redrawing posts marked read);
    // asked while a page loads, it runs in that page once it has loaded, and
    // not at all when another page is asked for first.
    virtual void runScript(const QString& script) { Q_UNUSED(script); }

    // The palette the pages are drawn in: the window's, dark when its
    // window colour is dark. A page built in either is shown in this one.
    virtual PagePalette pagePalette() const { return PagePalette::Light; }
    // The library now holds the picture at this (real) address: the shown
    // page puts it in place of its placeholder, keeping the reader's place
    // and read marks (connect PictureCollector::pictureStored here).
    virtual void showStoredPicture(const QString& address) { Q_UNUSED(address); }

    // The page's zoom, in steps from 50% to 300%; kept for every page.
    virtual void zoomIn() {}
    virtual void zoomOut() {}
    virtual void resetZoom() {}

    // Commands of a post's context menu (PostViewer::postMenuRequested says
    // which post): the post's text to the clipboard, and every post of the
    // view up to it marked read, as its "已读" link does.
    virtual void copyPostText(qint64 postId) { Q_UNUSED(postId); }
    virtual void markReadUpTo(qint64 postId) { Q_UNUSED(postId); }
};
