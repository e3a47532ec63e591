#include "store/Schema.h"

#include "store/Database.h"
#include "store/OpeningTexts.h"
#include "store/SearchIndex.h"
#include "store/ThreadKeys.h"

#include <QStringList>

#include <algorithm>

namespace Schema {

namespace {

// Text fields compare without regard to letter case, refuse a zero-length
// text (an absent value is allowed) and refuse a text longer than the field.
QString fieldDefinition(const QString& name, const QString& type, int size)
{
    QString field = QStringLiteral("%1 %2 COLLATE NOCASE").arg(name, type);
    if (size > 0)
        field += QStringLiteral(" CONSTRAINT len_%1 CHECK (length(%1) <= %2)").arg(name).arg(size);
    field += QStringLiteral(" CONSTRAINT zl_%1 CHECK (%1 <> '')").arg(name);
    return field;
}

QString text(const QString& name, int size)
{
    return fieldDefinition(name, QStringLiteral("TEXT(%1)").arg(size), size);
}

QString memo(const QString& name)
{
    return fieldDefinition(name, QStringLiteral("LONGTEXT"), 0);
}

const QString kAutoId = QStringLiteral("ID INTEGER PRIMARY KEY AUTOINCREMENT");

// Where the text's characters beyond the first `size` begin; text.size()
// when it has no more.
qsizetype endOfCharacters(const QString& text, int size)
{
    qsizetype characters = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i).isLowSurrogate() && i > 0 && text.at(i - 1).isHighSurrogate())
            continue;
        if (characters == size)
            return i;
        ++characters;
    }
    return text.size();
}

// A table the program reads or writes, the schema version that added it (or
// the columns named: a table stands again for columns a later version adds)
// and the columns it uses of it (every column the schema makes: the backup
// copies them all).
struct RequiredTable
{
    QString name;
    int since;
    QStringList columns;
};

const QList<RequiredTable> kRequiredTables = {
    {QStringLiteral("Category"), 1,
     {QStringLiteral("ID"), QStringLiteral("CatName"), QStringLiteral("Parent")}},
    {QStringLiteral("tblTopics"), 1,
     {QStringLiteral("ID"), QStringLiteral("FTitle"), QStringLiteral("CatID"),
      QStringLiteral("FComment"), QStringLiteral("FAuthor"), QStringLiteral("Furl")}},
    {QStringLiteral("tblArticles"), 1,
     {QStringLiteral("ID"), QStringLiteral("FPostTitle"), QStringLiteral("FPostContent"),
      QStringLiteral("TopicID"), QStringLiteral("FPosturl"), QStringLiteral("FRead")}},
    {QStringLiteral("SearchQueue"), 2, {QStringLiteral("PostID")}},
    {QStringLiteral("SearchText"), 2,
     {QStringLiteral("ID"), QStringLiteral("Author"), QStringLiteral("Body")}},
    {QStringLiteral("SearchIndex"), 2, {QStringLiteral("Body")}},
    {QStringLiteral("Pictures"), 3,
     {QStringLiteral("ID"), QStringLiteral("Address"), QStringLiteral("Type"),
      QStringLiteral("Bytes"), QStringLiteral("Fetched"), QStringLiteral("Failure")}},
    {QStringLiteral("PictureUses"), 3, {QStringLiteral("TopicID"), QStringLiteral("PictureID")}},
    {QStringLiteral("Pictures"), 4, {QStringLiteral("Refused")}},
    {QStringLiteral("Pictures"), 5, {QStringLiteral("Attempts"), QStringLiteral("LastAttempt")}},
    {QStringLiteral("tblTopics"), kThreadKeysSince, {QStringLiteral("ThreadKey")}},
    {QStringLiteral("tblArticles"), kThreadKeysSince, {QStringLiteral("Floor")}},
};

// The pictures the posts show, one row per address across the library, and
// which threads show each: a picture goes when no thread shows it any more.
void addPictures(Database& db)
{
    db.execute(QStringLiteral(
        "CREATE TABLE Pictures (ID INTEGER PRIMARY KEY AUTOINCREMENT, "
        "Address TEXT NOT NULL UNIQUE, Type TEXT, Bytes BLOB, Fetched TEXT, Failure TEXT);"
        "CREATE TABLE PictureUses (TopicID INTEGER NOT NULL REFERENCES tblTopics (ID) "
        "ON DELETE CASCADE, PictureID INTEGER NOT NULL REFERENCES Pictures (ID) ON DELETE CASCADE, "
        "PRIMARY KEY (TopicID, PictureID)) WITHOUT ROWID;"
        "CREATE INDEX PictureUsesByPicture ON PictureUses (PictureID);"));
}

// A picture whose address leads to this machine or the reader's network is
// refused, and never asked for again.
void addPictureRefusals(Database& db)
{
    db.execute(
        QStringLiteral("ALTER TABLE Pictures ADD COLUMN Refused INTEGER NOT NULL DEFAULT 0"));
}

// A picture that failed is asked for again after a delay that grows with
// each failure: the library keeps how many failed in a row and when the
// last attempt was. A failure kept before is one attempt at an unknown time.
void addPictureAttempts(Database& db)
{
    db.execute(QStringLiteral(
        "ALTER TABLE Pictures ADD COLUMN Attempts INTEGER NOT NULL DEFAULT 0;"
        "ALTER TABLE Pictures ADD COLUMN LastAttempt TEXT;"
        "UPDATE Pictures SET Attempts = 1 WHERE Bytes IS NULL AND Failure IS NOT NULL;"));
}

// A thread is known by its board and id, so that threads of one title are
// kept apart; the title stays indexed for threads whose address names no
// key. A post of a page that numbers its posts is known by its floor; a
// post without one by its header, now within its thread only (the same
// header in another thread is another post). The keys of the threads kept
// so far come from their addresses. The old library's headers were unique
// across it, so they are unique within each thread.
void addThreadKeysAndFloors(Database& db)
{
    db.execute(
        QStringLiteral("DROP INDEX IF EXISTS index3;"
                       "CREATE INDEX index3 ON tblTopics (FTitle);"
                       "ALTER TABLE tblTopics ADD COLUMN %1;"
                       "CREATE INDEX ThreadKeys ON tblTopics (ThreadKey);"
                       "ALTER TABLE tblArticles ADD COLUMN Floor INTEGER;"
                       "DROP INDEX IF EXISTS index5;"
                       "CREATE UNIQUE INDEX PostHeaders ON tblArticles (TopicID, FPostTitle) "
                       "WHERE Floor IS NULL;"
                       "CREATE UNIQUE INDEX PostFloors ON tblArticles (TopicID, Floor) "
                       "WHERE Floor IS NOT NULL;")
            .arg(text(QStringLiteral("ThreadKey"), kThreadKeySize)));
    ThreadKeys::fillFromAddresses(db);
}

// Brings a schema of the given version up to date inside the caller's
// unit, one version after the other.
void upgradeFrom(Database& db, int version, const SearchIndex::Progress& progress)
{
    if (version < 2) {
        SearchIndex::create(db);
        SearchIndex::indexQueued(db, progress);
    }
    // Earlier builds of every version made the search index without the
    // index of two-character searches; the version stays, so that they
    // still open the library.
    if (!SearchIndex::hasPairs(db))
        SearchIndex::addPairs(db, progress);
    if (version < 3)
        addPictures(db);
    if (version < 4)
        addPictureRefusals(db);
    if (version < 5)
        addPictureAttempts(db);
    if (version < kThreadKeysSince)
        addThreadKeysAndFloors(db);
    db.execute(QStringLiteral("PRAGMA user_version = %1").arg(kVersion));
}

} // namespace

void create(Database& db)
{
    Transaction unit(db);
    db.execute(
        QStringLiteral("CREATE TABLE Category (%1, %2, Parent SMALLINT);"
                       "CREATE UNIQUE INDEX index1 ON Category (CatName);"
                       "CREATE UNIQUE INDEX index2 ON Category (ID);")
            .arg(kAutoId, text(QStringLiteral("CatName"), 50)) +
        QStringLiteral("CREATE TABLE tblTopics (%1, %2, CatID INTEGER, %3, %4, %5);"
                       "CREATE UNIQUE INDEX index3 ON tblTopics (FTitle);"
                       "CREATE UNIQUE INDEX index4 ON tblTopics (ID);")
            .arg(kAutoId, text(QStringLiteral("FTitle"), 255), memo(QStringLiteral("FComment")),
                 text(QStringLiteral("FAuthor"), 255), text(QStringLiteral("Furl"), 255)) +
        QStringLiteral("CREATE TABLE tblArticles (%1, %2, %3, TopicID INTEGER CONSTRAINT "
                       "Topicarticles REFERENCES tblTopics (ID) ON UPDATE CASCADE ON DELETE "
                       "CASCADE, %4, FRead BOOLEAN);"
                       "CREATE UNIQUE INDEX index5 ON tblArticles (FPostTitle);"
                       "CREATE UNIQUE INDEX index6 ON tblArticles (ID);"
                       // The relation's own index: a thread's posts in order.
                       "CREATE INDEX Topicarticles ON tblArticles (TopicID, ID);"
                       // A thread's posts by the page they came from: the
                       // download rewrites one page at a time.
                       "CREATE INDEX Pagearticles ON tblArticles (TopicID, FPosturl, ID);")
            .arg(kAutoId, text(QStringLiteral("FPostTitle"), 255),
                 memo(QStringLiteral("FPostContent")), text(QStringLiteral("FPosturl"), 50)) +
        QStringLiteral("PRAGMA application_id = %1;").arg(kApplicationId));
    // A new library is the first schema brought up to date, so that it is
    // the same as an old library after its upgrades.
    upgradeFrom(db, 1, {});
    unit.commit();
}

QVariant textField(const QString& text, int size)
{
    if (endOfCharacters(text, size) < text.size())
        throw StoreFailure(StoreError::Kind::TooLong,
                           QStringLiteral("The field is too small to accept the amount of data you "
                                          "attempted to add."));
    return text;
}

QString fitField(const QString& text, int size)
{
    return text.left(endOfCharacters(text, size));
}

int check(Database& db)
{
    Query ids = db.query(QStringLiteral("PRAGMA application_id"));
    const qint64 applicationId = ids.eof() ? 0 : ids.integer(0);
    const int version = db.userVersion();
    if (applicationId != kApplicationId)
        throw StoreFailure(StoreError::Kind::NotALibrary, OpeningTexts::notALibrary(db.path()));
    if (version > kVersion)
        throw StoreFailure(StoreError::Kind::NotALibrary,
                           OpeningTexts::newerVersion(db.path(), version, kVersion));
    QList<OpeningTexts::Missing> missing;
    for (const RequiredTable& table : kRequiredTables) {
        if (version < table.since)
            continue;
        QStringList present;
        for (Query columns = db.query(QStringLiteral("SELECT name FROM pragma_table_info(?)"),
                                      {table.name});
             !columns.eof(); columns.next())
            present.append(columns.text(0));
        // A table named again for later columns is told once.
        const auto told = std::find_if(missing.begin(), missing.end(), [&](const auto& m) {
            return m.table == table.name;
        });
        if (present.isEmpty()) {
            if (told == missing.end())
                missing.append({table.name, {}});
            continue;
        }
        QStringList lacking;
        for (const QString& column : table.columns) {
            if (!present.contains(column, Qt::CaseInsensitive))
                lacking.append(column);
        }
        if (lacking.isEmpty())
            continue;
        if (told == missing.end())
            missing.append({table.name, lacking});
        else
            told->columns += lacking;
    }
    if (!missing.isEmpty())
        throw StoreFailure(StoreError::Kind::NotALibrary, OpeningTexts::missingParts(db.path(), missing));
    return version;
}

bool isCurrent(Database& db, int version)
{
    return version >= kVersion && SearchIndex::hasPairs(db);
}

void upgrade(Database& db, const SearchIndex::Progress& progress)
{
    Transaction unit(db);
    // Another program may have upgraded the file meanwhile.
    upgradeFrom(db, db.userVersion(), progress);
    unit.commit();
}

} // namespace Schema
