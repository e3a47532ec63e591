#pragma once

#include "export/ExportResult.h"
#include "store/PostView.h"

#include <QString>

#include <functional>

class Library;

enum class ExportFormat {
    Epub, // an EPUB 3 book for e-readers
    Text, // plain UTF-8 text
};

// Posts written so far and the view's posts in all; called after each post.
using ExportProgress = std::function<void(int done, int total)>;
// Asked after each post whether the export is to stop there.
using ExportStop = std::function<bool()>;

// A view of a thread written to a file for reading elsewhere: the same
// posts, in the same order, as the viewer shows for that view. The file
// appears at path only when it is whole; a failed export leaves whatever was
// there untouched and no file of its own behind, and so does one stopped.
namespace ThreadExport {

ExportResult write(Library& library, const PostView& view, const QString& path, ExportFormat format,
                   const ExportProgress& progress = {}, const ExportStop& stop = {});

} // namespace ThreadExport
