#pragma once

#include <QString>

// The post viewer as the logic sees it. The window's viewer is a Qt WebEngine
// view; tests and headless runs use a recording fake.
class Viewer
{
public:
    virtual ~Viewer() = default;
    // Shows an HTML fragment in place of what is shown (the help page, a
    // thread built in memory).
    virtual void SetWebBrowserHTML(const QString& html) = 0;
    // Loads a page file.
    virtual void navigateToFile(const QString& path) = 0;
};
