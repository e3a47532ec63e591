#pragma once

#include <QString>

// What the program takes for a thread's address, and which pages belong to
// the thread at one.
namespace ThreadAddress {

// Characters at the start of a page's address that must agree with the
// thread's address.
constexpr int kPrefixLength = 48;

// Whether a typed address may be a thread's: one of the forum's layouts
// reads pages there (PageLayouts).
bool isThreadAddress(const QString& address);
// Whether the page at page is taken for a page of the thread at thread: the
// two addresses agree in their first kPrefixLength characters (the whole of
// an address that is shorter). A page that came back from elsewhere, such
// as another thread or a page of the server's own, ends the download.
bool isPageOfThread(const QString& page, const QString& thread);

} // namespace ThreadAddress
