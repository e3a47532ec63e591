/*
 * Hands the viewer loader a factory that constructs PostViewer directly, and fetches a window's
 * viewer back as that concrete type.
 */
#include "BuiltInViewer.h"

#include "app/MainWindow.h"
#include "viewer/EmbeddedViewer.h"
#include "viewer/PostViewer.h"
#include "viewer/ViewerLoader.h"

#include <cstdlib>

namespace {

class BuiltInFactory : public ViewerFactory
{
public:
    EmbeddedViewer* makeViewer(QWidget* parent) override { return new PostViewer(parent); }
};

} // namespace

void useBuiltInViewer()
{
    // Static, so that the address handed over stays valid after this function returns.
    static BuiltInFactory factory;
    ViewerLoader::useFactory(&factory);
}

PostViewer& postViewer(MainWindow& window)
{
    auto* viewer = dynamic_cast<PostViewer*>(window.viewer());
    // A test that reaches here without a viewer cannot go on.
    if (!viewer)
        std::abort();
    return *viewer;
}
