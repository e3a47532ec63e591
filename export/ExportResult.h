#pragma once

#include <QString>

// What became of an export.
struct ExportResult
{
    enum class Kind {
        None,
        UnknownThread, // the library holds no such thread
        EmptyView,     // the view has no posts: there is nothing to export
        ReadFailed,    // the library could not be read
        WriteFailed,   // the file could not be written; what was at its path is untouched
        Stopped,       // stopped before the end; what was at its path is untouched
    };

    Kind kind = Kind::None;
    QString message; // for the user; empty when nothing failed
    int posts = 0;   // posts written

    bool ok() const { return kind == Kind::None; }
};
