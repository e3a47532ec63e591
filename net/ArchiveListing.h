#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The archive's listing of captures (its JSON output: a first row naming
// the fields, then one row per capture), read into the captures that hold
// a page as it was served.
namespace ArchiveListing {

struct Row
{
    QString timestamp; // 14 digits
    QString original;  // the address captured, as the archive recorded it
};

// The captures the listing names with status 200, in the listing's order.
// Rows that do not read as a capture are left out; an answer that is no
// listing at all gives ok false.
struct Read
{
    bool ok = false;
    QList<Row> rows;
};
Read read(const QByteArray& json);

} // namespace ArchiveListing
