#pragma once

#include <QString>

// The name of a category as the user typed it into the input box.
namespace CategoryName {

// The typed text without the spaces around it: spaces only, as names have
// always been kept, so that other white space stays part of the name. An
// empty result means there is nothing to store.
QString fromInput(const QString& typed);

} // namespace CategoryName
