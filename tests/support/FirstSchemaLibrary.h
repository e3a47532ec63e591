#pragma once

#include <QString>

// The SQL that turns a new, empty library into one as the first schema made
// it: the same three tables, without the search index's tables and
// triggers or the pictures' tables, and the schema version 1. Run it through the sqlite3 shell, the
// way another program fills such a library.
inline QString firstSchemaSql()
{
    return QStringLiteral("DROP TRIGGER SearchQueueInsert; DROP TRIGGER SearchQueueUpdate;"
                          "DROP TRIGGER SearchQueueDelete; DROP TABLE SearchIndex;"
                          "DROP TABLE SearchText; DROP TABLE SearchQueue;"
                          "DROP TABLE PictureUses; DROP TABLE Pictures;"
                          "PRAGMA user_version = 1;");
}
