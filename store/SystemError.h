#pragma once

#include "store/StoreError.h"

#include <QString>

// The words for a full disk, wherever a write meets one: the library's
// writes, its upgrade, a backup, an export.
QString noSpaceText();
// Whether a system error number says the disk (or the user's share of it) is
// full.
bool isNoSpace(int systemError);

// The error of a failed file operation: what was being done, and the
// system's reason in its own words ("Permission denied"; a full disk in the
// program's own). The kind tells the callers' cases apart: a full disk, a
// file or folder that may not be written, a name already taken, a missing
// folder.
StoreError systemError(const QString& what, int error);
