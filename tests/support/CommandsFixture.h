#pragma once

#include "../support/TempDir.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

class Library;

// Failure messages show texts and file names as text.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

// Library files on disk in a folder of their own.
class CommandsFixture : public ::testing::Test
{
protected:
    // A library at dir.path(name) with threads (title, starter) and, per
    // thread, posts of about postBytes of text each.
    QString makeLibrary(const QString& name, const QList<QPair<QString, QString>>& threads,
                        int postsPerThread = 3, int postBytes = 100);
    // The library at path, opened as the program opens it; null (and a
    // failed test) when it does not open.
    static std::unique_ptr<Library> openLibrary(const QString& path);

    static QByteArray bytes(const QString& path);
    // Row counts "topics/articles/categories" of a library file.
    static QString counts(const QString& path);
    // Names in the folder, sorted.
    QStringList folderEntries() const;

    TempDir dir;
};
