#pragma once

#include "store/Database.h"

#include <QString>
#include <QVariantList>

// One view of a thread: whose posts the viewer shows. The same four values
// travel in every read-mark link of a rendered page, so that marking posts
// read re-creates exactly the rows of the page that was shown.
struct ArticlesView
{
    qint32 topicId = 0;
    QString author;           // ignored when showAll is set
    bool showAll = false;     // every post of the thread
    bool withStarter = false; // the author's posts and the starter's
};

// The posts of one view, ordered by post ID. Columns, in this order:
// FTitle, ID, FPostTitle, FPostContent, TopicID, FPosturl, FRead.
namespace ArticlesQuery {

enum Column { Title = 0, Id, PostTitle, PostContent, TopicId, PostUrl, Read };

// Opens the query on the library; names travel as bound parameters.
Query open(Database& db, const ArticlesView& view);

// The condition that picks the view's posts (for the tables tblArticles and
// tblTopics joined), with its parameters: shared by the page and the read
// marks so both always see the same rows.
QString condition(const ArticlesView& view, QVariantList* params);

// The title of the view's thread, also when the view selects no post; empty
// when the library has no such thread.
QString threadTitle(Database& db, const ArticlesView& view);

// A post counts as read only when FRead is true; false and absent are unread.
bool isRead(const Query& rows);

} // namespace ArticlesQuery
