#pragma once

#include <QString>

struct StoredPost;

// What a post's header row says: who wrote it, when, and its floor in the
// thread. The stored header line holds the first two
// ("作者：NAME　回复日期：TIME", the opening post's "发表日期" and its counts of
// visits and replies after it); the floor is the forum's where its page
// numbered its posts, else the post's place among all the thread's posts, so
// that a post keeps its number in every view.
struct PostHeading
{
    // The author as the author views match it; empty when the header names
    // none (then text holds the header as it stands).
    QString author;
    // "回复日期" or "发表日期", as the header says, and the date after it;
    // both empty when it gives none.
    QString dateLabel;
    QString date;
    // The header as it stands, for a header that names no author.
    QString text;
    int floor = 0;

    static PostHeading of(const QString& header, int floor);
    static PostHeading of(const StoredPost& post);

    // Author and date on one line, as the exports write them:
    // "作者：NAME　回复日期：TIME"; the header as it stands when it names no
    // author.
    QString line() const;
};
