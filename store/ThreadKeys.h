#pragma once

#include "forum/ThreadKey.h"

#include <QVariant>

#include <optional>

class Database;

// How the library keeps a thread's key (forum/ThreadKey.h) in
// tblTopics.ThreadKey: in the key's own text form, or absent.
namespace ThreadKeys {

// The value of the field for key: absent when there is none, or when its
// text is not a key or does not fit the field, for a key cut short would
// name another thread.
QVariant field(const std::optional<ThreadKey>& key);

// Gives every thread without a key the key its address names, inside the
// caller's unit: for threads kept before the library knew keys.
void fillFromAddresses(Database& db);

} // namespace ThreadKeys
