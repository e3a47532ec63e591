#pragma once

#include "store/SearchIndex.h"

#include <QString>
#include <QVariant>

class Database;

// The library file's tables, indexes and relation, and the marks that tell a
// library apart from any other SQLite file.
namespace Schema {

// PRAGMA user_version of a current library. 2 added the search index of
// the posts (SearchIndex.h), 3 the pictures the posts show (PictureStore.h),
// 4 the mark of a picture that is never to be fetched, 5 the failed
// attempts at a picture and the time of the last, 6 a thread's key (its
// board and id) and a post's floor, with threads of one title allowed and a
// post's header unique only within its thread.
constexpr int kVersion = 6;
// The version that gave threads their keys and posts their floors.
constexpr int kThreadKeysSince = 6;
constexpr int kApplicationId = 0x564c4d52; // "VLMR", PRAGMA application_id

// Characters of tblArticles.FPosturl, the id of the page a post came from.
constexpr int kPageIdSize = 50;
// Characters of tblTopics.ThreadKey, a thread's key in its text form.
constexpr int kThreadKeySize = 50;

// Builds every table, index and the relation of a new library, in one unit:
// the first schema, brought up to date by every upgrade in order.
void create(Database& db);

// A text for a Text field of the given size, refused with FieldTooSmall
// when longer. Characters are counted as the engine counts them (code points,
// so a letter outside the basic plane counts once).
QVariant textField(const QString& text, int size);
// The text cut to the first `size` characters of a field, counted the same
// way; a letter outside the basic plane is never split.
QString fitField(const QString& text, int size);

// Checks that an opened file is a library this program can use: one of
// ours, of a version it knows, with every table and column its version
// has. Throws NotALibrary with a message that names the file and what is
// wrong; returns the file's schema version.
int check(Database& db);
// Whether a library of that version, checked, has every part this build
// makes: a library of the current version that an earlier build made lacks
// the index of two-character searches (SearchIndex::hasPairs).
bool isCurrent(Database& db, int version);
// Brings a library of an older schema up to date, as one unit: cut short,
// it leaves the file as it was, to be upgraded at its next opening. The
// caller has checked it.
void upgrade(Database& db, const SearchIndex::Progress& progress = {});

} // namespace Schema
