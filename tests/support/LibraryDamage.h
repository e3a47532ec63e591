#pragma once

#include <QList>
#include <QString>

// Damage as a failing disk or a stray write leaves it: garbage over a few
// pages in the middle of a table of an otherwise sound library file.
struct LibraryDamage
{
    QList<qint64> pages; // page numbers overwritten
    qint64 rowsLost = 0; // rows those pages held

    // Overwrites count leaf pages of table, spread over its middle, with
    // garbage from the given seed. The file must not be open.
    static LibraryDamage onLeaves(const QString& path, const QString& table, int count,
                                  quint32 seed = 7);
};
