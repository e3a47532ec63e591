#pragma once

#include <QString>
#include <QtGlobal>

// Whose posts of a thread a page shows. The same value travels in every
// read-mark link of a built page, so that marking posts read picks exactly
// the rows of the page that was shown.
struct PostView
{
    enum class Kind {
        Starter, // the thread starter's posts
        All,     // every post
        Author,  // one author's posts, with the starter's when withStarter
    };

    qint32 threadId = 0;
    Kind kind = Kind::Starter;
    QString author;           // Author only
    bool withStarter = false; // Author only

    static PostView starterOf(qint32 threadId) { return {threadId, Kind::Starter, {}, false}; }
    static PostView allOf(qint32 threadId) { return {threadId, Kind::All, {}, false}; }
    static PostView authorOf(qint32 threadId, const QString& author, bool withStarter = false)
    {
        return {threadId, Kind::Author, author, withStarter};
    }

    bool operator==(const PostView&) const = default;
};
