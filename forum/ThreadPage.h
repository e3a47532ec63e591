#pragma once

#include "forum/ThreadKey.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One post of a thread page: its header line in the library's one form
// ("作者：NAME　回复日期：TIME", the opening post "作者：NAME　发表日期：TIME…"),
// the author read from that line (none when the line has no date label),
// its body as markup and its floor in the thread where the page numbers
// its posts (the old layout does not). The text a reader sees in the body
// comes with it when it was worked out with the page, away from the event
// loop, for the search index.
struct ThreadPost
{
    QString header;
    std::optional<QString> author;
    QString bodyHtml;
    std::optional<int> floor;
    std::optional<QString> visibleText;
};

// What a loaded forum page holds of a thread. A missing part is an empty
// field; storing and reporting are the caller's.
struct ThreadPage
{
    bool isThread = false;   // the page is a page of a thread
    QString title;           // full title; the library cuts it when storing
    QString starter;         // empty when the starter line cannot be read
    QString starterLine;     // the starter's line as the page has it, for telling why
    // The thread the page belongs to; none when the page does not say.
    std::optional<ThreadKey> key;
    // The ids of the thread's pages to read, in the forum's order.
    QStringList pageIds;
    QList<ThreadPost> posts; // in page order
    // Why the page's posts were not read (a page built to take too long, a
    // page of a layout whose parts are not where they belong); empty for a
    // page that was read.
    QString refusal;
};
