/*
 * Checks the layout and rules of the library file itself: its tables, fields and indexes, the
 * upgrade from the first schema, and which rows the constraints refuse. The layout is read from
 * the file by path after the library is closed, while the rules are tried with plain SQL on the
 * open library, so that the database and not the calling code has to refuse a bad row. The upgrade
 * tests close the library, turn its file back into the first schema and open it again. The last
 * tests compare the length rules of Schema with what the database accepts, as both must count
 * characters alike.
 */
#include "LibraryFixture.h"
#include "support/FirstSchemaLibrary.h"

#include "store/Schema.h"

#include <QFile>
#include <QMap>

namespace {

using SchemaTest = LibraryFixture;

TEST_F(SchemaTest, NewLibraryHasTheThreeTablesFieldsAndIndexesSeenBySqliteShell)
{
    // Closes the library first, so that the queries below see the file as it is left on disk.
    library.reset();
    // The three tables of the library, and the search index's beside them.
    EXPECT_EQ(sqlite3(path, QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND "
                                           "name NOT LIKE 'sqlite_%' AND name NOT LIKE 'Search%' "
                                           "ORDER BY name")),
              QStringLiteral("Category\nPictureUses\nPictures\ntblArticles\ntblTopics"));
    // An underscore in LIKE stands for any one character, so 'SearchIndex_%' drops only names that
    // go on after SearchIndex and keeps SearchIndex itself. SearchPairQueue stays too, as it does
    // not begin with SearchPairs.
    EXPECT_EQ(sqlite3(path, QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND "
                                           "name LIKE 'Search%' AND name NOT LIKE 'SearchIndex_%' "
                                           "AND name NOT LIKE 'SearchPairs_%' ORDER BY name")),
              QStringLiteral("SearchIndex\nSearchPairQueue\nSearchPairs\nSearchQueue\nSearchText"));

    const struct
    {
        const char* table;
        const char* fields; // name|type per line, in order
    } tables[] = {
        {"Category", "ID|INTEGER\nCatName|TEXT(50)\nParent|SMALLINT"},
        {"tblTopics",
         "ID|INTEGER\nFTitle|TEXT(255)\nCatID|INTEGER\nFComment|LONGTEXT\nFAuthor|TEXT(255)\n"
         "Furl|TEXT(255)\nThreadKey|TEXT(50)"},
        {"tblArticles",
         "ID|INTEGER\nFPostTitle|TEXT(255)\nFPostContent|LONGTEXT\nTopicID|INTEGER\n"
         "FPosturl|TEXT(50)\nFRead|BOOLEAN\nFloor|INTEGER"},
    };
    // The fields are compared as one text, so their order counts as well as their types. SQLite
    // does not enforce the length in a type such as TEXT(50); the tests on long text cover that
    // limit.
    for (const auto& t : tables) {
        EXPECT_EQ(sqlite3(path, QStringLiteral("SELECT name, type FROM pragma_table_info('%1')")
                                    .arg(QLatin1String(t.table))),
                  QString::fromUtf8(t.fields))
            << t.table;
    }

    // Threads of one title are allowed; a header is unique within its
    // thread among the posts without a floor, a floor within its thread.
    EXPECT_EQ(sqlite3(path, QStringLiteral("SELECT name, \"unique\", partial FROM "
                                           "pragma_index_list('tblArticles') ORDER BY name")),
              QStringLiteral("Pagearticles|0|0\nPostFloors|1|1\nPostHeaders|1|1\nTopicarticles|0|0\n"
                             "index6|1|0"));
    // Each line reads name, unique, partial. The 0 after index3 is what lets two threads share a
    // title.
    EXPECT_EQ(sqlite3(path, QStringLiteral("SELECT name, \"unique\", partial FROM "
                                           "pragma_index_list('tblTopics') ORDER BY name")),
              QStringLiteral("ThreadKeys|0|0\nindex3|0|0\nindex4|1|0"));
    const struct
    {
        const char* index;
        const char* columns;
    } indexes[] = {
        {"index3", "FTitle"},
        {"ThreadKeys", "ThreadKey"},
        {"PostHeaders", "TopicID,FPostTitle"},
        {"PostFloors", "TopicID,Floor"},
    };
    // The order of the columns matters: with TopicID first, the uniqueness holds within a thread
    // and the index can also find the posts of one thread. The inner query sorts by position
    // before the names are joined.
    for (const auto& i : indexes) {
        EXPECT_EQ(sqlite3(path, QStringLiteral("SELECT group_concat(name) FROM (SELECT name FROM "
                                               "pragma_index_info('%1') ORDER BY seqno)")
                                    .arg(QLatin1String(i.index))),
                  QString::fromUtf8(i.columns))
            << i.index;
    }
    EXPECT_EQ(sqlite3(path, QStringLiteral("SELECT name FROM pragma_index_info('index1')")),
              QStringLiteral("CatName"));
    // Both actions are CASCADE, so deleting a thread takes its posts with it and a changed thread
    // id is carried over to them.
    EXPECT_EQ(sqlite3(path, QStringLiteral("SELECT \"table\", \"from\", \"to\", on_update, on_delete "
                                           "FROM pragma_foreign_key_list('tblArticles')")),
              QStringLiteral("tblTopics|TopicID|ID|CASCADE|CASCADE"));
    // Counts cannot be negative, so a sum of 0 means that all three tables are empty.
    EXPECT_EQ(sqlite3(path, QStringLiteral("SELECT (SELECT count(*) FROM Category) + (SELECT count(*) "
                                           "FROM tblTopics) + (SELECT count(*) FROM tblArticles)")),
              QStringLiteral("0"));
    // The version is written out as a number, so a new schema version has to be entered here on
    // purpose.
    EXPECT_EQ(sqlite3(path, QStringLiteral("PRAGMA user_version")), QStringLiteral("6"));
}

// A library of the first schema: the tables of the current one that it
// lacks go, and its version says so.
void makeFirstSchema(const QString& path)
{
    // Works on the file directly, so the caller closes the library first. The connection ends with
    // the function, before the caller opens the library again.
    const std::unique_ptr<Database> db = Database::open(path, false);
    db->execute(firstSchemaSql());
}

TEST_F(SchemaTest, OpeningALibraryOfTheFirstSchemaAddsTheNewTablesAndKeepsEveryRow)
{
    const qint64 topic = addThread(QStringLiteral("kept"), QStringLiteral("a"));
    addPost(topic, QStringLiteral("h1"));
    library.reset();
    makeFirstSchema(path);
    // Every table and index there was, as the engine keeps its definition.
    const QString oldTables = QStringLiteral(
        "SELECT name, sql FROM sqlite_master WHERE tbl_name NOT LIKE 'Picture%' AND tbl_name NOT LIKE 'Search%' "
        "AND name NOT LIKE 'Search%' ORDER BY name");
    // The definitions are taken after the step back to the first schema and before the upgrade,
    // which makes them the state the upgrade has to preserve.
    const QString before = sqlite3(path, oldTables);

    // Opening the library is what upgrades it. The checks that follow need the new version, the
    // new Pictures table without rows, and the post stored before.
    reopen();
    EXPECT_EQ(library->database().userVersion(), Schema::kVersion);
    EXPECT_EQ(db().query(QStringLiteral("SELECT count(*) FROM Pictures")).integer(0), 0);
    EXPECT_EQ(
        db().query(QStringLiteral("SELECT group_concat(FPostTitle) FROM tblArticles")).text(0),
        QStringLiteral("h1"));
    library.reset();
    // The tables there were stay exactly as they were, but for the columns
    // added at their end and the two indexes that no longer hold a title
    // or a header once in the whole library.
    const auto definitions = [](const QString& listed) {
        // Maps the name of each table or index to its SQL. Only the first bar separates the two,
        // so "index3|CREATE INDEX index3 ..." is filed under index3 and a later bar would stay in
        // the SQL.
        QMap<QString, QString> byName;
        for (const QString& line : listed.split(QLatin1Char('\n'))) {
            const qsizetype bar = line.indexOf(QLatin1Char('|'));
            byName.insert(line.left(bar), line.mid(bar + 1));
        }
        return byName;
    };
    const QMap<QString, QString> old = definitions(before);
    QMap<QString, QString> now = definitions(sqlite3(path, oldTables));
    // Both indexes must have been there before the upgrade, or the checks that one changed and the
    // other went would prove nothing.
    ASSERT_TRUE(old.contains(QStringLiteral("index3")) && old.contains(QStringLiteral("index5")));
    // The entry is taken out as it is checked. Whatever is left in the map at the end must then
    // equal the old definitions that were not meant to change.
    EXPECT_EQ(now.take(QStringLiteral("index3")), QStringLiteral("CREATE INDEX index3 ON tblTopics (FTitle)"));
    EXPECT_FALSE(now.contains(QStringLiteral("index5")));
    const struct
    {
        const char* table;
        const char* added;
    } grown[] = {
        {"tblTopics", ", ThreadKey TEXT(50) COLLATE NOCASE CONSTRAINT len_ThreadKey CHECK "
                      "(length(ThreadKey) <= 50) CONSTRAINT zl_ThreadKey CHECK (ThreadKey <> ''))"},
        {"tblArticles", ", Floor INTEGER)"},
    };
    // A column added at the end goes inside the closing bracket. The old text therefore loses its
    // last character, and the expected addition brings the bracket back: "... )" becomes "... ,
    // Floor INTEGER)".
    for (const auto& g : grown) {
        const QString table = QString::fromUtf8(g.table);
        EXPECT_EQ(now.take(table), old.value(table).chopped(1) + QString::fromUtf8(g.added)) << g.table;
    }
    // Removing an entry tells whether there was one, so this both requires the new index and
    // clears it from the final comparison.
    for (const QString& name : {QStringLiteral("ThreadKeys"), QStringLiteral("PostHeaders"),
                                QStringLiteral("PostFloors")})
        EXPECT_TRUE(now.remove(name)) << name.toStdString();
    // The four names checked by hand above are left out on the old side too, so that any other
    // table or index that was lost, added or altered shows up as a difference.
    QMap<QString, QString> unchanged = old;
    for (const char* gone : {"index3", "index5", "tblTopics", "tblArticles"})
        unchanged.remove(QString::fromUtf8(gone));
    EXPECT_EQ(now, unchanged);
}

TEST_F(SchemaTest, ALibraryOfTheFirstSchemaThatMayNotBeWrittenOpensAsItIs)
{
    library.reset();
    makeFirstSchema(path);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    reopen();
    EXPECT_TRUE(library->isReadOnly());
    // The version is still 1, so opening a file that cannot be written must not fail for lack of
    // an upgrade, nor report one that did not take place.
    EXPECT_EQ(library->database().userVersion(), 1);
}

TEST_F(SchemaTest, HeadersAndFloorsAreUniqueWithinTheirThreadWhateverTheirCase)
{
    const qint64 first = addThread(QStringLiteral("Thread Title"), QStringLiteral("a"));
    // Threads of one title are two threads.
    const qint64 second = addThread(QStringLiteral("THREAD title"), QStringLiteral("b"));
    // The titles were stored as "Thread Title" and "THREAD title". Both are found by the
    // lower-case text because the field compares without regard to case.
    EXPECT_EQ(db().query(QStringLiteral("SELECT count(*) FROM tblTopics WHERE FTitle = 'thread title'"))
                  .integer(0),
              2);

    const QString header = QStringLiteral("作者：甲　回复日期：2011-05-01 10:00:00");
    const QString louder = QStringLiteral("作者：Amy　回复日期：2011-05-01 10:00:00");
    addPost(first, header);
    addPost(first, louder);
    // This post repeats a header the thread already has, and is accepted because it has a floor:
    // the unique index on headers covers only posts without one. It also takes floor 7 for the
    // cases below.
    db().execute(QStringLiteral("INSERT INTO tblArticles (FPostTitle, TopicID, Floor) VALUES (?, ?, 7)"),
                 {header, first});
    // Tries one insert and returns the kind of its failure, or None if it was accepted. An
    // accepted post stays in the table, so a new case must not collide with the ones before it.
    const auto post = [&](qint64 topic, const QString& text, const QVariant& floor) {
        return failureKind([&] {
            db().execute(QStringLiteral("INSERT INTO tblArticles (FPostTitle, TopicID, Floor) VALUES (?, ?, ?)"),
                         {text, topic, floor});
        });
    };
    const struct
    {
        const char* name;
        qint64 topic;
        QString header;
        QVariant floor;
        StoreError::Kind kind;
    } cases[] = {
        {"a header the thread has", first, header, QVariant(), StoreError::Kind::Duplicate},
        {"the same header in another case", first, QStringLiteral("作者：AMY　回复日期：2011-05-01 10:00:00"),
         QVariant(), StoreError::Kind::Duplicate},
        {"a floor the thread has", first, QStringLiteral("作者：乙　回复日期：2011-05-02"), 7,
         StoreError::Kind::Duplicate},
        {"the same header in another thread", second, header, QVariant(), StoreError::Kind::None},
        {"the same floor in another thread", second, header, 7, StoreError::Kind::None},
        {"the header of a post without a floor, with a floor", first, louder, 8, StoreError::Kind::None},
        {"a header the thread has, on another floor", first, header, 9, StoreError::Kind::None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(post(c.topic, c.header, c.floor), c.kind) << c.name;

    // Category names are unique in the same way, so "books" is refused once "Books" exists.
    db().execute(QStringLiteral("INSERT INTO Category (CatName, Parent) VALUES ('Books', 0)"));
    EXPECT_EQ(failureKind([&] {
                  db().execute(QStringLiteral("INSERT INTO Category (CatName, Parent) VALUES ('books', 0)"));
              }),
              StoreError::Kind::Duplicate);
}

TEST_F(SchemaTest, EmptyTextIsRefusedAbsentTextAccepted)
{
    // One insert for each field, with the other values valid, so that the empty text is the only
    // reason to refuse it.
    const char* inserts[] = {
        "INSERT INTO tblTopics (FTitle) VALUES ('')",
        "INSERT INTO tblTopics (FTitle, FComment) VALUES ('t1', '')",
        "INSERT INTO tblTopics (FTitle, FAuthor) VALUES ('t2', '')",
        "INSERT INTO tblTopics (FTitle, Furl) VALUES ('t3', '')",
        "INSERT INTO Category (CatName) VALUES ('')",
    };
    for (const char* sql : inserts)
        EXPECT_EQ(failureKind([&] { db().execute(QString::fromUtf8(sql)); }), StoreError::Kind::EmptyText) << sql;

    // An absent value is stored as NULL, which passes a CHECK constraint, whereas '' fails it.
    // That is why a thread may lack an author but may not have an empty one.
    const qint64 topic = addThread(QStringLiteral("only a title"), QVariant());
    EXPECT_EQ(failureKind([&] {
                  db().execute(QStringLiteral("INSERT INTO tblArticles (TopicID, FPostContent) VALUES (?, '')"),
                               {topic});
              }),
              StoreError::Kind::EmptyText);
    db().execute(QStringLiteral("INSERT INTO tblArticles (TopicID) VALUES (?)"), {topic});
    // Only the post with absent fields is there, so the refused insert before it left no row
    // behind.
    EXPECT_EQ(db().query(QStringLiteral("SELECT count(*) FROM tblArticles")).integer(0), 1);
}

TEST_F(SchemaTest, TextLongerThanItsFieldIsRefused)
{
    // In UTF-8 this title takes 765 bytes, three for each character, so a limit counted in bytes
    // would refuse it. One more letter makes 256 characters and goes over the limit.
    const QString title255(255, QChar(0x5929)); // 天 x 255: counted in characters
    addThread(title255, QStringLiteral("a"));
    EXPECT_EQ(failureKind([&] { addThread(title255 + QLatin1Char('x'), QStringLiteral("a")); }),
              StoreError::Kind::TooLong);
    EXPECT_EQ(failureKind([&] {
                  db().execute(QStringLiteral("INSERT INTO Category (CatName) VALUES (?)"),
                               {QString(51, QLatin1Char('c'))});
              }),
              StoreError::Kind::TooLong);
    const qint64 topic = addThread(QStringLiteral("t"), QStringLiteral("a"));
    // The header is a single letter, so it can only be the 51 digits that are too long.
    EXPECT_EQ(failureKind([&] { addPost(topic, QStringLiteral("h"), QString(51, QLatin1Char('1'))); }),
              StoreError::Kind::TooLong);
}

TEST_F(SchemaTest, DeletingAThreadDeletesItsPostsAndOrphansAreRefused)
{
    const qint64 keep = addThread(QStringLiteral("keep"), QStringLiteral("a"));
    const qint64 gone = addThread(QStringLiteral("gone"), QStringLiteral("a"));
    addPost(keep, QStringLiteral("h1"));
    addPost(gone, QStringLiteral("h2"));
    addPost(gone, QStringLiteral("h3"));

    // Only the thread is named here; its posts h2 and h3 must go along with it, and h1 of the
    // other thread must stay.
    EXPECT_TRUE(library->deleteThread(qint32(gone)).ok());
    EXPECT_EQ(db().query(QStringLiteral("SELECT group_concat(FPostTitle) FROM tblArticles")).text(0),
              QStringLiteral("h1"));
    // Just two threads were made, so 999 belongs to none and the foreign key refuses the post.
    EXPECT_EQ(failureKind([&] { addPost(999, QStringLiteral("h4")); }),
              StoreError::Kind::Unrelated);
}

TEST_F(SchemaTest, IdsAreAssignedByTheLibraryAndNeverReused)
{
    const qint64 a = addThread(QStringLiteral("a"), QStringLiteral("x"));
    // The table is empty after this. A plain SQLite row id would start again from the highest id
    // present and give the same number once more, so a larger id shows that used numbers are
    // remembered.
    ASSERT_TRUE(library->deleteThread(qint32(a)).ok());
    const qint64 b = addThread(QStringLiteral("b"), QStringLiteral("x"));
    EXPECT_GT(b, a);
}

} // namespace

namespace {

TEST(TextFieldTest, CountsCharactersAsTheLibraryDoes)
{
    const QString outsideBasicPlane = QStringLiteral("𠀀"); // two UTF-16 units, one character
    // The cases stand on both sides of the limit. 255 wide characters are 510 UTF-16 units, so a
    // check by QString::size() would wrongly refuse them.
    const struct
    {
        const char* name;
        QString text;
        bool accepted;
    } cases[] = {
        {"255 letters", QString(255, QLatin1Char('a')), true},
        {"256 letters", QString(256, QLatin1Char('a')), false},
        {"255 characters outside the basic plane", outsideBasicPlane.repeated(255), true},
        {"256 characters outside the basic plane", outsideBasicPlane.repeated(256), false},
    };
    TempDir dir;
    ASSERT_TRUE(Library::create(dir.path(QStringLiteral("l.mdb"))).ok());
    const std::unique_ptr<Library> store = Library::open(dir.path(QStringLiteral("l.mdb")));
    ASSERT_TRUE(store);
    for (const auto& c : cases) {
        // The check reports a text that is too long by throwing, so passing through without an
        // exception counts as accepted.
        bool checked = true;
        try {
            Schema::textField(c.text, 255);
        } catch (const StoreFailure& fault) {
            checked = false;
            EXPECT_EQ(fault.kind(), StoreError::Kind::TooLong) << c.name;
        }
        EXPECT_EQ(checked, c.accepted) << c.name;
        // The library itself agrees.
        bool stored = true;
        // The same text goes straight to the database without the check. If the two rules drifted
        // apart, a text could pass the check and still fail on insert, or be turned away for
        // nothing.
        try {
            store->database().execute(QStringLiteral("INSERT INTO tblTopics (FTitle) VALUES (?)"), {c.text});
        } catch (const StoreFailure&) {
            stored = false;
        }
        EXPECT_EQ(stored, c.accepted) << c.name;
    }
}

TEST(TextFieldTest, FitCutsToTheFieldWithoutSplittingALetter)
{
    const QString wide = QStringLiteral("𠀀"); // two UTF-16 units, one character
    // In the last case 49 letters and two wide ones make 51 characters in 53 units. The fitted
    // text keeps 50 characters, which are 51 units; a cut at 50 units would leave half of a
    // surrogate pair.
    const struct
    {
        const char* name;
        QString text;
        QString fitted;
    } cases[] = {
        {"short", QStringLiteral("abc"), QStringLiteral("abc")},
        {"exactly the size", QString(50, u'x'), QString(50, u'x')},
        {"longer", QString(55, u'x'), QString(50, u'x')},
        {"letters outside the basic plane", wide.repeated(60), wide.repeated(50)},
        {"a wide letter at the edge", QString(49, u'x') + wide + wide, QString(49, u'x') + wide},
    };
    TempDir dir;
    ASSERT_TRUE(Library::create(dir.path(QStringLiteral("l.mdb"))).ok());
    const std::unique_ptr<Library> store = Library::open(dir.path(QStringLiteral("l.mdb")));
    ASSERT_TRUE(store);
    // The first thread of a new library gets id 1, which the inserts below name as their thread.
    // Those posts have no header, and as NULLs do not collide in a unique index, they can all be
    // stored in the one thread.
    store->database().execute(QStringLiteral("INSERT INTO tblTopics (FTitle) VALUES ('t')"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString fitted = Schema::fitField(c.text, Schema::kPageIdSize);
        EXPECT_EQ(fitted, c.fitted);
        // The library takes what was fitted into its page id field.
        EXPECT_NO_THROW(store->database().execute(
            QStringLiteral("INSERT INTO tblArticles (TopicID, FPosturl) VALUES (1, ?)"), {fitted}));
    }
}

} // namespace
