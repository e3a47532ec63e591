#pragma once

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
};
