#pragma once

#include "store/Database.h"
#include "store/Library.h"
#include "store/PostView.h"

#include <QString>
#include <QVariantList>

#include <optional>

// How the library's rows become its values, shared by its files of threads
// and of posts: the columns a thread is read from, the truth of a read mark,
// and the condition that picks a view's posts.
namespace LibraryRows {

QString nullableText(const Query& rows, int column);
ThreadRecord threadOf(const Query& rows);
extern const QString kThreadColumns;
// The first thread, by ID, that the condition picks; none when it picks none.
std::optional<ThreadRecord> firstThread(Database& db, const QString& condition,
                                        const QVariantList& params);
// The engine's truth of FRead: a number other than 0 (a text counts by its
// leading number, as in the queries that pick unread posts).
bool isRead(const Query& rows, int column);
// The condition that picks a view's posts from tblArticles joined with
// tblTopics, with its parameters: shared by the views and the read marks so
// that both always see the same rows. A header that names no author gives
// NULL and so matches no name: such a post shows only among all posts.
QString viewCondition(const PostView& view, QVariantList* params);
extern const QString kViewJoin;

} // namespace LibraryRows
