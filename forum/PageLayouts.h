#pragma once

#include <QString>

class PageLayout;

// The layouts of the forum's thread pages the program reads, and the choice
// among them: a new layout is one more PageLayout, listed here.
namespace PageLayouts {

// The layout whose pages stand at a thread's address; null when none of the
// forum's layouts reads pages there.
const PageLayout* forAddress(const QString& address);

} // namespace PageLayouts
