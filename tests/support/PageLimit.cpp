/*
 * Hooks into the opening of connections through SQLite's auto-extension list. The callback is
 * handed no data of the caller's, so the path and the allowance wait in file-scope variables, set
 * before it is registered.
 */
#include "support/PageLimit.h"

#include <QFileInfo>

#include <sqlite3.h>

namespace {

QString gPath;
int gPages = 0;

int limitPages(sqlite3* db, const char**, const sqlite3_api_routines*)
{
    const char* file = sqlite3_db_filename(db, "main");
    if (!file || QFileInfo(QString::fromUtf8(file)).canonicalFilePath() != gPath)
        return SQLITE_OK;
    sqlite3_stmt* count = nullptr;
    int pages = 0;
    if (sqlite3_prepare_v2(db, "PRAGMA page_count", -1, &count, nullptr) == SQLITE_OK &&
        sqlite3_step(count) == SQLITE_ROW)
        pages = sqlite3_column_int(count, 0);
    sqlite3_finalize(count);
    const QByteArray limit = "PRAGMA max_page_count = " + QByteArray::number(pages + gPages);
    sqlite3_exec(db, limit.constData(), nullptr, nullptr, nullptr);
    return SQLITE_OK;
}

using Entry = void (*)();

} // namespace

PageLimit::PageLimit(const QString& path, int pages)
{
    gPath = QFileInfo(path).canonicalFilePath();
    gPages = pages;
    sqlite3_auto_extension(reinterpret_cast<Entry>(limitPages));
}

PageLimit::~PageLimit()
{
    sqlite3_cancel_auto_extension(reinterpret_cast<Entry>(limitPages));
    gPath.clear();
}
