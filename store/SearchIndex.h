#pragma once

#include "store/PostSearch.h"

#include <QtGlobal>

#include <functional>

class Database;

// The library's full-text index of its posts' visible text and their
// authors. It is derived data beside the library's own tables, which keep
// their names and columns:
//   SearchQueue  the ids of posts changed since they were last indexed,
//                noted by triggers on tblArticles that use plain SQL only,
//                so that every change is seen, whichever program made it
//                (a thread's posts deleted along with it, a category's
//                threads, another program's edits);
//   SearchText   each indexed post's text (PostText) and author (AuthorName);
//   SearchIndex  an FTS5 index of SearchText's text, by the trigram
//                tokenizer: Chinese has no spaces between words, so every
//                run of three characters is a term;
//   SearchPairs  the same for searches of two characters, which have no
//                trigram: every run of two characters is a term
//                (PairTokenizer.h), and only which posts hold it is kept;
//   SearchPairQueue  the ids of SearchText's rows changed since SearchPairs
//                last followed them, each with the text SearchPairs holds
//                for it (none when it holds nothing), noted by triggers on
//                SearchText in plain SQL. Earlier builds know nothing of
//                SearchPairs and cannot read it (its tokenizer is ours),
//                yet their changes of SearchText are noted and followed.
// The store brings the posts it deletes into the index in the same unit as
// the change, and those of a download's pages a few pages at a time after
// them (indexThread); those that other programs changed, or that a run
// stopped short left waiting, before a search; opening a library never
// writes to it, except to bring an older schema up to date (which indexes
// every post), or to add SearchPairs to a library an earlier build made.
namespace SearchIndex {

// Reports posts indexed so far of the total that was waiting.
using Progress = std::function<void(qint64 done, qint64 total)>;

// Adds the index's tables and triggers and queues every stored post, inside
// the caller's unit.
void create(Database& db);
bool exists(Database& db);

// Whether the library has SearchPairs, and whether it is in step with
// SearchText, so that two-character searches may use it.
bool hasPairs(Database& db);
// Adds SearchPairs with its queue and triggers to a library whose index
// has none, inside the caller's unit, and fills it from SearchText a batch
// at a time, reporting after each.
void addPairs(Database& db, const Progress& progress = {});

// Brings every queued post into the index inside the caller's unit, a
// batch at a time, reporting after each.
void indexQueued(Database& db, const Progress& progress = {});
// Brings the queued posts of a thread into the index, inside the caller's
// unit: after the store wrote its posts.
void indexThread(Database& db, qint32 threadId);
// Takes the queued posts that are no longer stored out of the index, inside
// the caller's unit: after the store deleted posts.
void dropDeleted(Database& db);
// Brings the posts that other programs changed into the index, in a unit
// of its own; nothing is written when none are queued.
void catchUp(Database& db);

// The posts whose visible text holds request.text; the caller has checked
// that it may be searched for (SearchRequest::refusal()).
// While posts wait for the index, every text is read, as scan() does.
SearchResults find(Database& db, const SearchRequest& request);
// The same without the index, for a library that has none: every post's
// text is made and read, as the index would have had it.
SearchResults scan(Database& db, const SearchRequest& request);

} // namespace SearchIndex
