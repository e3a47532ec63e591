#pragma once

#include <mdbtools.h>

// libmdb's handle of an open file, shared by the file and its tables; kept
// out of their headers, since libmdb names it by an unnamed struct.
struct JetEngine
{
    MdbHandle* handle = nullptr;
};
