#pragma once

#include "FakeReader.h"

#include "../support/FakePrompts.h"
#include "../support/FakeViewer.h"
#include "../support/TempDir.h"

#include "app/Shell.h"
#include "app/StatusLine.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <ostream>

// Failure messages show texts and file names as text.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

// A library on disk, and a shell with scripted dialogs and a recording reader.
class CommandsFixture : public ::testing::Test
{
protected:
    CommandsFixture();
    ~CommandsFixture() override;

    // A library at dir.path(name) with threads (title, starter) and, per
    // thread, posts of about postBytes of text each.
    QString makeLibrary(const QString& name, const QList<QPair<QString, QString>>& threads,
                        int postsPerThread = 3, int postBytes = 100);
    // Opens the library in the shell as start-up does.
    void openInShell(const QString& path);

    static QByteArray bytes(const QString& path);
    // Row counts "topics/articles/categories" of a library file.
    static QString counts(const QString& path);
    // Names in the folder, sorted.
    QStringList folderEntries() const;

    TempDir dir;
    FakePrompts prompts;
    MemoryStatusLine status;
    FakeViewer viewer;
    Shell shell{prompts, status, viewer};
    FakeReader reader{shell};
};
