#pragma once

#include "store/Rescue.h"

#include <QString>

#include <optional>

// What became of a compaction or a backup.
struct UpkeepResult
{
    enum class Kind {
        None,    // done
        Refused, // a backup refused before anything was written: the
                 // destination is the library itself, or something is there
        Failed,  // stopped; the library and the destination are as they were
    };

    Kind kind = Kind::Failed;
    QString message; // what failed, when not done
    QString warning; // done, but something after the last step failed
    qint64 oldSize = 0; // the library's size before
    qint64 newSize = 0; // the compacted file's size
    // A backup of a damaged library holds the rows that could be read.
    std::optional<Rescue::Counts> rescued;

    bool ok() const { return kind == Kind::None; }
    // What a backup of a damaged library says: the rows it saved, then the
    // rows it could not read.
    QString rescueReport() const;
};
