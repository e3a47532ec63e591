#pragma once

#include "store/StoreError.h"

#include <QList>
#include <QString>
#include <QStringList>

// Library files the program cannot use, as other programs, a newer Velmora
// or a cut-short write leave them, with what opening each must say.
struct OddLibrary
{
    const char* name;
    QString path;
    StoreError::Kind kind;
    QStringList saying; // parts of the message, besides the file's name
};

// Makes them all in folder; a failed test when one could not be made.
QList<OddLibrary> makeOddLibraries(const QString& folder);

// Runs SQL on a library file through the engine's own interface, as another
// program would; a failed test when it fails.
void runSql(const QString& path, const QString& sql);
// The file without the column of the table: the table made anew of its
// other columns and rows, as a program that never had the column makes it.
void dropColumn(const QString& path, const QString& table, const QString& column);
