#pragma once

#include "store/StoreError.h"

#include <QList>
#include <QString>
#include <QtGlobal>

// What a search of the library's posts asks for: a text that a post's
// visible text holds, anywhere in the library or in one thread, of anyone or
// of one author, and at most limit posts.
struct SearchRequest
{
    // Shorter texts are refused: a single character matches nearly every post.
    static constexpr int kShortestText = 2;

    QString text;
    qint32 threadId = 0; // 0: every thread
    QString author; // empty: every author; otherwise the name exactly, as the author views match it
    int limit = 100;

    // Why the text cannot be searched for; none when it can. Control
    // characters (NUL, tabs, line breaks …) are refused (InvalidText): they
    // are nothing a reader sees or types into a search, and the index would
    // read a NUL as the end of the text. A text of fewer than kShortestText
    // characters is refused too (TooShort).
    StoreError refusal() const;
};

// A post that holds the text, with a piece of its text around the first
// place it does.
struct SearchHit
{
    qint64 postId = 0;
    qint32 threadId = 0;
    QString pageId;
    QString title;  // the thread's
    QString author; // empty when the header names none
    QString snippet;
    // Where the text is in snippet, in UTF-16 units.
    qsizetype matchStart = 0;
    qsizetype matchLength = 0;
};

struct SearchResults
{
    QList<SearchHit> hits; // in the order the posts were stored
    bool more = false;     // more posts match than the limit let through
};
