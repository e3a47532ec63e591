#pragma once

#include <QString>
#include <QStringList>

// The words in which the store tells why a file cannot be opened as a
// library, or that it was opened read-only because its upgrade could not be
// written. The window and the companion show them as they are, so that both
// say the same; each names the file.
namespace OpeningTexts {

QString notFound(const QString& path);
// A file of no bytes: a library whose making was cut short.
QString emptyFile(const QString& path);
// Bytes that the engine cannot read as a database at all.
QString notADatabase(const QString& path);
// A database of another program.
QString notALibrary(const QString& path);
QString newerVersion(const QString& path, int version, int supported);
// What the file lacks of what the program reads and writes: each entry a
// table ("Category") or a table and the columns it lacks.
struct Missing
{
    QString table;
    QStringList columns; // empty: the whole table is missing
};
QString missingParts(const QString& path, const QList<Missing>& missing);
// An older library opened read-only because the upgrade could not be
// written; reason says why ("磁盘空间不足"), indexed whether it already has
// a search index of its own.
QString upgradeNotWritten(const QString& path, const QString& reason, bool indexed);

} // namespace OpeningTexts
