#pragma once

#include "store/Fault.h"

#include <QString>

// The words for a full disk, wherever a write meets one: the library's
// writes, its upgrade, a backup, an export.
QString noSpaceText();

// The fault for a failed file operation: what was being done, and the
// system's reason in its own words ("Permission denied"; a full disk in the
// program's own). The code tells the
// callers' cases apart: a full disk, a file or folder that may not be
// written, a name already taken, a missing folder.
Fault systemFault(const QString& what, int error);
