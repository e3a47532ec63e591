#pragma once

#include "reader/PageFailure.h"
#include "store/StoreError.h"

#include <QString>

// The failures the window tells in the forms its users have always read,
// with the numbers the program has always shown for them. The core says what
// failed as a kind and a message; only here does a kind become a number.
namespace FailureReports {

// Where a page of posts failed: the page file the viewer loads, or a page
// built in memory (a finished download's).
enum class PageForm { File, Text };

// "savefile-76-Path not found", "ArticlesShow-3000-no such table: …".
QString pageReport(PageForm form, const PageFailure& failure);
// A page asked for while no library is open, in the same form.
QString noLibraryPageReport(PageForm form);
// A thread chosen in the list while no library is open.
QString noLibrary();
// A filter of the viewer used while no thread is selected in the list:
// "91--Object variable or With block variable not set".
QString noThreadSelected();
// A download's failure in the library: "dc-3026--磁盘空间不足。".
QString downloadReport(const StoreError& error);

} // namespace FailureReports
