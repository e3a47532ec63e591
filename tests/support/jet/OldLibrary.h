#pragma once

#include "jet/JetWriter.h"

#include <QList>
#include <QString>

#include <optional>

// A library of the old Windows program, as its Jet 4 file keeps it: the
// tables Category, tblTopics and tblArticles with the old program's column
// types (Long, Integer, Text of 50 or 255 characters, Memo, Yes/No).
struct OldLibrary
{
    struct Category
    {
        qint64 id = 0;
        std::optional<QString> name;
        qint64 parent = 0;
    };
    struct Thread
    {
        qint64 id = 0;
        std::optional<QString> title;
        std::optional<qint64> category;
        std::optional<QString> comment;
        std::optional<QString> starter;
        std::optional<QString> address;
    };
    struct Post
    {
        qint64 id = 0;
        std::optional<QString> header;
        std::optional<QString> body;
        std::optional<qint64> thread;
        std::optional<QString> pageId;
        // A Yes/No field has no missing value: the engine keeps none as No.
        std::optional<bool> read;
    };

    QList<Category> categories;
    QList<Thread> threads;
    QList<Post> posts;

    // Leaves out one of the three tables (by name), for files that lack it.
    QString without;

    QList<JetWriter::Table> tables() const;
    QByteArray bytes() const { return JetWriter::build(tables()); }
    bool write(const QString& path) const { return JetWriter::write(path, tables()); }

    // A post header as the forum wrote it: the author after "作者：", then the
    // reply date, parted by ideographic spaces.
    static QString header(const QString& author, int day, int minute);
};
