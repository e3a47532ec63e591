#pragma once

#include "forum/ThreadKey.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class PageLayout;
struct SavedPageRead;

// A thread page a browser saved to disk, as the forum's page it was: the
// address it was saved from (which browsers name in a comment, or the page
// names itself), its text with the addresses of its pictures put back where
// the browser pointed them at its own copies, and those copies.
struct SavedPage
{
    // The pages a browser saves, and the folders it keeps their parts in
    // (never read as pages).
    static constexpr qint64 kMaximumBytes = 32 * 1024 * 1024;

    QString path;
    QString address; // the forum's address of the page
    const PageLayout* layout = nullptr;
    ThreadKey key;
    QString pageId;
    // The page's number in its thread where its layout numbers pages, for
    // ordering; 0 otherwise.
    int pageNumber = 0;
    QString html;

    // A picture the page showed from the browser's copy beside it.
    struct Picture
    {
        QString address; // the forum's address of the picture
        QString file;    // the copy, inside the folder the page is in
    };
    QList<Picture> pictures;

    // What a file holds, or why it is no thread page of the forum.
    static SavedPageRead read(const QString& path);
    // The same for text already read from path.
    static SavedPageRead readText(const QString& path, const QString& text);
};

struct SavedPageRead
{
    std::optional<SavedPage> page;
    QString problem;
};

// The saved pages found at paths (files, and folders looked through with
// their subfolders), grouped into threads by the board and id each page
// names (not by file name: browsers name saved pages after their titles),
// each thread's pages in page order. Files that are no thread page are
// named with the reason.
struct SavedThreads
{
    static constexpr int kMaximumFiles = 20000;
    // Entries of a folder looked at, files and folders alike.
    static constexpr int kMaximumEntries = 200000;

    QList<QList<SavedPage>> threads;
    QStringList skipped; // "FILE: reason"
    static SavedThreads find(const QStringList& paths);
};
