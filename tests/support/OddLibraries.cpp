/*
 * Builds a set of files that opening must refuse, each paired with the kind of error and the parts
 * of the message expected. Most start as a fresh library with one thread and one post, which is
 * then changed through plain SQLite calls; the empty file, the text file and the foreign database
 * are written from scratch. The helpers open and close their own connection on each call, so the
 * changes to a file build on each other in the order they are made. Checking what opening says is
 * left to the caller.
 */
#include "support/OddLibraries.h"

#include "store/Library.h"
#include "store/Schema.h"
#include "support/FirstSchemaLibrary.h"

#include <QDir>
#include <QFile>

#include <sqlite3.h>

#include <gtest/gtest.h>

// Opens without SQLITE_OPEN_CREATE, so a wrong path fails instead of making a new file. The error
// text is copied before it is freed, and the connection is closed before the result is asserted,
// so a failing script leaks neither.
void runSql(const QString& path, const QString& sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr),
              SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error);
    const std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close_v2(db);
    ASSERT_EQ(rc, SQLITE_OK) << message << " in " << sql.toStdString();
}

// CREATE TABLE AS SELECT carries over rows and column names but no primary key, defaults or
// constraints, and the old table's indexes and triggers go with its DROP. For a table of a, b and
// c without b, the script copies SELECT a,c into rebuilt and gives that the old name. The name
// rebuilt is then free again, so several columns can be dropped from one file by calls in a row.
void dropColumn(const QString& path, const QString& table, const QString& column)
{
    QStringList kept;
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr),
                  SQLITE_OK);
        sqlite3_stmt* columns = nullptr;
        const QByteArray sql = "SELECT name FROM pragma_table_info('" + table.toUtf8() + "')";
        ASSERT_EQ(sqlite3_prepare_v2(db, sql.constData(), -1, &columns, nullptr), SQLITE_OK);
        while (sqlite3_step(columns) == SQLITE_ROW) {
            const QString name =
                QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(columns, 0)));
            // SQLite ignores ASCII case in column names, so the comparison does too.
            if (name.compare(column, Qt::CaseInsensitive) != 0)
                kept.append(name);
        }
        sqlite3_finalize(columns);
        sqlite3_close_v2(db);
    }
    ASSERT_FALSE(kept.isEmpty()) << table.toStdString();
    runSql(path, QStringLiteral("CREATE TABLE rebuilt AS SELECT %1 FROM %2; DROP TABLE %2; "
                                "ALTER TABLE rebuilt RENAME TO %2;")
                     .arg(kept.join(u','), table));
}

namespace {

QString newLibraryAt(const QString& path)
{
    // EXPECT rather than ASSERT, because googletest's ASSERT macros need a function that returns
    // void. The path is returned even after a failure.
    const StoreError error = Library::create(path);
    EXPECT_TRUE(error.ok()) << error.message.toStdString();
    return path;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

} // namespace

QList<OddLibrary> makeOddLibraries(const QString& folder)
{
    using Kind = StoreError::Kind;
    QList<OddLibrary> odd;
    QDir().mkpath(folder);
    const auto at = [&](const char* file) { return folder + QLatin1Char('/') + QLatin1String(file); };
    // One of ours, with a thread and a post, for another program to change.
    const auto library = [&](const char* file) {
        const QString path = newLibraryAt(at(file));
        runSql(path, QStringLiteral("INSERT INTO tblTopics (FTitle, FAuthor) VALUES ('帖子', '楼主');"
                                    "INSERT INTO tblArticles (TopicID, FPostTitle, FPostContent, "
                                    "FPosturl) VALUES (1, '作者：楼主　回复日期：2011-3-1', "
                                    "'<p>正文</p>', '1');"));
        return path;
    };

    QString path = library("no-starter.mdb");
    dropColumn(path, QStringLiteral("tblTopics"), QStringLiteral("FAuthor"));
    odd.append({"threads without their starter", path, Kind::NotALibrary,
                {QStringLiteral("缺少 tblTopics 表的 FAuthor 列")}});

    path = library("no-page.mdb");
    dropColumn(path, QStringLiteral("tblArticles"), QStringLiteral("FPosturl"));
    odd.append({"posts without the page they came from", path, Kind::NotALibrary,
                {QStringLiteral("缺少 tblArticles 表的 FPosturl 列")}});

    path = library("no-parent.mdb");
    dropColumn(path, QStringLiteral("Category"), QStringLiteral("Parent"));
    odd.append({"categories without their parent", path, Kind::NotALibrary,
                {QStringLiteral("缺少 Category 表的 Parent 列")}});

    path = library("no-search-text.mdb");
    dropColumn(path, QStringLiteral("SearchText"), QStringLiteral("Body"));
    odd.append({"a search index without its texts", path, Kind::NotALibrary,
                {QStringLiteral("缺少 SearchText 表的 Body 列")}});

    path = library("no-picture-bytes.mdb");
    dropColumn(path, QStringLiteral("Pictures"), QStringLiteral("Bytes"));
    odd.append({"pictures without their bytes", path, Kind::NotALibrary,
                {QStringLiteral("缺少 Pictures 表的 Bytes 列")}});

    // Columns a later version added to a table are looked for as well,
    // and a table is named once however many of its columns are missing.
    path = library("no-later-picture-columns.mdb");
    dropColumn(path, QStringLiteral("Pictures"), QStringLiteral("Refused"));
    dropColumn(path, QStringLiteral("Pictures"), QStringLiteral("LastAttempt"));
    odd.append({"pictures without the columns of later versions", path, Kind::NotALibrary,
                {QStringLiteral("缺少 Pictures 表的 Refused、LastAttempt 列")}});

    path = library("no-thread-keys.mdb");
    dropColumn(path, QStringLiteral("tblTopics"), QStringLiteral("ThreadKey"));
    dropColumn(path, QStringLiteral("tblArticles"), QStringLiteral("Floor"));
    odd.append({"threads without their keys and posts without their floors", path, Kind::NotALibrary,
                {QStringLiteral("缺少 tblTopics 表的 ThreadKey 列，缺少 tblArticles 表的 Floor 列")}});

    path = library("no-posts.mdb");
    runSql(path, QStringLiteral("DROP TABLE tblArticles;"));
    odd.append({"no table of posts", path, Kind::NotALibrary, {QStringLiteral("缺少 tblArticles 表")}});

    path = library("several.mdb");
    runSql(path, QStringLiteral("DROP TABLE Category;"));
    // FRead goes first here, yet the message must name FPosturl before it: the expected text is
    // one piece, so its order counts and does not follow the order of the drops.
    dropColumn(path, QStringLiteral("tblArticles"), QStringLiteral("FRead"));
    dropColumn(path, QStringLiteral("tblArticles"), QStringLiteral("FPosturl"));
    odd.append({"a table and two columns missing", path, Kind::NotALibrary,
                {QStringLiteral("缺少 Category 表，缺少 tblArticles 表的 FPosturl、FRead 列")}});

    // An old library is checked before it is upgraded: the upgrade would
    // index posts through the column it lacks.
    path = library("first-schema-no-body.mdb");
    // The schema script has to run before the column goes. Rebuilding tblArticles first would take
    // its indexes and triggers along, and the script's DROP statements, which have no IF EXISTS,
    // would fail on them.
    runSql(path, firstSchemaSql());
    dropColumn(path, QStringLiteral("tblArticles"), QStringLiteral("FPostContent"));
    odd.append({"a first-schema library without post bodies", path, Kind::NotALibrary,
                {QStringLiteral("缺少 tblArticles 表的 FPostContent 列")}});

    path = library("newer.mdb");
    // Only the version number changes; the tables stay as they were made. If kVersion were 10, the
    // file would say 11 and the message would have to name both numbers.
    runSql(path, QStringLiteral("PRAGMA user_version = %1;").arg(Schema::kVersion + 1));
    odd.append({"a library of a newer version", path, Kind::NotALibrary,
                {QStringLiteral("较新版本"), QStringLiteral("版本 %1").arg(Schema::kVersion + 1),
                 QStringLiteral("只能读到版本 %1").arg(Schema::kVersion)}});

    path = at("empty.mdb");
    // SQLite itself opens a file of zero length as a new, empty database, so this case cannot
    // count on an error from the engine. It is also the one entry that expects NotFound.
    writeFile(path, QByteArray());
    odd.append({"an empty file", path, Kind::NotFound, {QStringLiteral("是空的")}});

    path = at("notes.mdb");
    // 27 bytes repeated 200 times make 5400, well past SQLite's 100-byte header, so the content
    // and not the length shows that this is no database.
    writeFile(path, QByteArrayLiteral("Shopping list\n- rice\n- tea\n").repeated(200));
    odd.append({"a text file", path, Kind::NotALibrary,
                {QStringLiteral("不是天涯帖子库"), QStringLiteral("不是 SQLite 数据库文件")}});

    path = at("other.sqlite");
    {
        // sqlite3_open creates the missing file, which runSql would refuse to do. The result is a
        // sound database whose one table shares a name with ours, so finding tblArticles alone
        // must not make it pass for a library.
        sqlite3* db = nullptr;
        sqlite3_open(path.toUtf8().constData(), &db);
        sqlite3_exec(db, "CREATE TABLE tblArticles (x); INSERT INTO tblArticles VALUES (1);",
                     nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    odd.append({"another program's database", path, Kind::NotALibrary,
                {QStringLiteral("不是天涯帖子库"), QStringLiteral("别的程序")}});
    return odd;
}
