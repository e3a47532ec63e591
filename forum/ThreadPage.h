#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One post of a thread page: its header line as the page shows it, the author
// read from that line (none when the line has no date label) and its body
// as markup.
struct ThreadPost
{
    QString header;
    std::optional<QString> author;
    QString bodyHtml;
};

// What a loaded forum page holds of a thread. A missing part is an empty
// field; storing and reporting are the caller's.
struct ThreadPage
{
    bool isThread = false;   // the page has a thread title
    QString title;           // full title; the library cuts it when storing
    QString starter;         // empty when the starter line cannot be read
    QString starterLine;     // the starter table's text, for telling why
    QStringList pageIds;     // the thread's pages, in the forum's order
    QList<ThreadPost> posts; // in page order
    // Why the page's posts were not read (a page built to take too long);
    // empty for a page that was read.
    QString refusal;
};
