#pragma once

#include "viewer/Viewer.h"

#include <QStringList>

#include <memory>

// Records what the logic asked the viewer to show, and in `calls` the
// scripts in the order they came.
class FakeViewer : public Viewer
{
public:
    void showHtml(const QString& html) override { pages.append(html); }
    void navigateToFile(const QString& path) override { files.append(path); }
    void setPostWindow(std::shared_ptr<const PostWindow> window) override
    {
        postWindow = std::move(window);
    }
    void runScript(const QString& script) override
    {
        calls.append(QStringLiteral("script:") + script);
    }

    QStringList pages;
    QStringList files;
    QStringList calls;
    std::shared_ptr<const PostWindow> postWindow;
};
