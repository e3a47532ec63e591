#pragma once

#include <QString>

// While it lives, every connection the process opens to the file may grow
// it by at most `pages` pages beyond the size it had when the connection
// was opened (SQLite's max_page_count, set on each new connection): the
// engine then fails a write as a full disk (SQLITE_FULL), without a disk
// that fills up. One at a time.
class PageLimit
{
public:
    PageLimit(const QString& path, int pages);
    ~PageLimit();
    PageLimit(const PageLimit&) = delete;
    PageLimit& operator=(const PageLimit&) = delete;
};
