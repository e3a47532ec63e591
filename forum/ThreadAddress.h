#pragma once

#include <QString>

// What the program takes for a thread's address.
namespace ThreadAddress {

// Whether a typed address may be a thread's: one of the forum's layouts
// reads pages there (PageLayouts).
bool isThreadAddress(const QString& address);

} // namespace ThreadAddress
