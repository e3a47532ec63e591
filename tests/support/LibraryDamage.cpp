/*
 * Finds the table's leaf pages through SQLite's dbstat table, then writes random bytes over some
 * of them straight into the file, behind the engine's back. The database is closed at the end of
 * the inner block, before the file is opened for writing.
 */
#include "LibraryDamage.h"

#include "store/Database.h"

#include <QFile>

#include <random>

LibraryDamage LibraryDamage::onLeaves(const QString& path, const QString& table, int count,
                                      quint32 seed)
{
    LibraryDamage damage;
    QList<QPair<qint64, qint64>> leaves; // page, rows on it
    qint64 pageSize = 0;
    {
        auto db = Database::open(path, true);
        pageSize = db->query(QStringLiteral("PRAGMA page_size")).integer(0);
        for (Query rows = db->query(QStringLiteral("SELECT pageno, ncell FROM dbstat WHERE name = ? "
                                                   "AND pagetype = 'leaf' ORDER BY pageno"),
                                    {table});
             !rows.eof(); rows.next())
            leaves.append({rows.integer(0), rows.integer(1)});
    }
    if (leaves.size() < count + 2)
        return damage; // too small to damage in the middle; callers check pages
    std::mt19937 random(seed);
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return damage;
    for (int i = 1; i <= count; ++i) {
        // With 20 leaves and a count of 3 the picks are leaves 5, 10 and 15, counted from 0. The
        // size check above keeps the picks distinct and off the first and last leaf.
        const auto& [page, rows] = leaves.at(i * leaves.size() / (count + 1));
        QByteArray garbage(int(pageSize), Qt::Uninitialized);
        for (char& byte : garbage)
            byte = char(random() & 0xff);
        garbage[0] = char(0xa7); // no valid page kind starts this way
        // Pages are numbered from 1: with 4096-byte pages, page 3 starts at byte 8192.
        file.seek((page - 1) * pageSize);
        file.write(garbage);
        damage.pages.append(page);
        damage.rowsLost += rows;
    }
    return damage;
}
