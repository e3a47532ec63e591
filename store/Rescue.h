#pragma once

#include <QtGlobal>

class Database;

// A damaged library: how it is recognised, and how the rows that can still be
// read are saved into a new library.
namespace Rescue {

// Whether the engine's quick check of the whole file finds damage. A file so
// damaged that the check cannot even run counts as damaged; a file that is
// only busy does not (the engine's fault is passed on).
bool isDamaged(Database& db);

struct Counts
{
    qint64 copied = 0;     // rows saved
    qint64 unreadable = 0; // rows known to exist that could not be read
};

// Copies every row of damaged that the engine can still read into fresh, a
// new, empty library, keeping each row's ID. The rows of a damaged part are
// found through the other parts of the file that still name them (the
// indexes, the posts of a thread); those that cannot be read are counted.
// Posts whose thread can no longer be read are kept under a stand-in thread.
Counts copyReadableRows(Database& damaged, Database& fresh);

} // namespace Rescue
