#pragma once

#include "store/Fault.h"

#include <QString>

// The fault for a failed file operation: what was being done, and the
// system's reason in its own words ("Permission denied"). The code tells the
// callers' cases apart: a full disk, a file or folder that may not be
// written, a name already taken, a missing folder.
Fault systemFault(const QString& what, int error);
