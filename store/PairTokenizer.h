#pragma once

struct sqlite3;

// The FTS5 tokenizer "pairs", which makes every run of two characters of a
// text a term: the index of two-character searches (SearchIndex.h) is built
// with it, since the trigram tokenizer has no term shorter than three.
// Letters A-Z are taken as a-z and nothing else is changed, so that a term
// is found exactly where the engine's LIKE finds the same two characters.
namespace PairTokenizer {

// The name a table's tokenize option gives it.
inline constexpr const char* kName = "pairs";

// Makes the tokenizer known to a connection; a table that uses it cannot be
// read or written on a connection without it.
void registerTokenizer(sqlite3* db);

} // namespace PairTokenizer
