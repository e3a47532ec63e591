#pragma once

#include <QString>

// The SQL that takes the index of two-character searches out of a library,
// as builds before it made every library. Another program cannot read that
// index (its tokenizer is the program's own), so the sqlite3 shell takes its
// entry out of the schema and drops its tables as plain ones.
inline QString withoutPairsSql()
{
    return QStringLiteral("DROP TRIGGER SearchPairQueueInsert; DROP TRIGGER SearchPairQueueUpdate;"
                          "DROP TRIGGER SearchPairQueueDelete; DROP TABLE SearchPairQueue;"
                          "PRAGMA writable_schema = ON;"
                          "DELETE FROM sqlite_master WHERE name = 'SearchPairs';"
                          "PRAGMA writable_schema = OFF;"
                          "DROP TABLE SearchPairs_data; DROP TABLE SearchPairs_idx;"
                          "DROP TABLE SearchPairs_config;");
}

// The SQL that turns a new, empty library into one as schema 5 made it:
// threads without keys, each title once, posts without floors and each
// header once across the library, and the schema version 5.
inline QString fifthSchemaSql()
{
    return withoutPairsSql() + QStringLiteral("DROP INDEX ThreadKeys; DROP INDEX PostHeaders; DROP INDEX PostFloors;"
                          "ALTER TABLE tblTopics DROP COLUMN ThreadKey;"
                          "ALTER TABLE tblArticles DROP COLUMN Floor;"
                          "DROP INDEX index3; CREATE UNIQUE INDEX index3 ON tblTopics (FTitle);"
                          "CREATE UNIQUE INDEX index5 ON tblArticles (FPostTitle);"
                          "PRAGMA user_version = 5;");
}

// The SQL that turns a new, empty library into one as the first schema made
// it: the same three tables as schema 5 had them, without the search index's
// tables and triggers or the pictures' tables, and the schema version 1. Run
// it through the sqlite3 shell, the way another program fills such a library.
inline QString firstSchemaSql()
{
    return fifthSchemaSql() +
           QStringLiteral("DROP TRIGGER SearchQueueInsert; DROP TRIGGER SearchQueueUpdate;"
                          "DROP TRIGGER SearchQueueDelete; DROP TABLE SearchIndex;"
                          "DROP TABLE SearchText; DROP TABLE SearchQueue;"
                          "DROP TABLE PictureUses; DROP TABLE Pictures;"
                          "PRAGMA user_version = 1;");
}
