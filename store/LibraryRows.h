#pragma once

#include "store/Database.h"
#include "store/Library.h"
#include "store/PostView.h"

#include <QString>
#include <QVariantList>

#include <optional>

// How the library's rows become its values, shared by its files of threads
// and of posts: the columns a thread is read from, the truth of a read mark,
// and the condition that picks a view's posts. A library older than the
// threads' keys and the posts' floors (keyed false), read as it is, gives
// none of either.
namespace LibraryRows {

QString nullableText(const Query& rows, int column);
std::optional<int> nullableInteger(const Query& rows, int column);
// A thread read from the columns of threadColumns, in their order, from
// the table or alias `table`.
ThreadRecord threadOf(const Query& rows);
QString threadColumns(bool keyed, const QString& table = QStringLiteral("tblTopics"));
// The column of a post's floor in tblArticles.
QString floorColumn(bool keyed);
// The first thread, by ID, that the condition picks; none when it picks none.
std::optional<ThreadRecord> firstThread(Database& db, bool keyed, const QString& condition,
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
