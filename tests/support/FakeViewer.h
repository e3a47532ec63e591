#pragma once

#include "app/Viewer.h"

#include <QStringList>

// Records what the logic asked the viewer to show.
class FakeViewer : public Viewer
{
public:
    void SetWebBrowserHTML(const QString& html) override { pages.append(html); }
    void navigateToFile(const QString& path) override { files.append(path); }

    QStringList pages;
    QStringList files;
};
