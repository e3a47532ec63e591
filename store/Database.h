#pragma once

#include "store/PostText.h"
#include "store/StoreFailure.h"

#include <QHash>
#include <QPair>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <memory>
#include <optional>

struct sqlite3;
struct sqlite3_stmt;

class Query;

// The library file engine: a thin layer over SQLite whose failures are
// StoreFailures of the store's kinds, which the store's operations return as
// values. Every text from a page or from the user travels as a bound
// parameter; query texts are built only from numbers.
class Database
{
public:
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Makes a new, empty database file. Refuses an existing file
    // (Exists) and a folder that is missing or a name the file system
    // refuses (InvalidPath).
    static std::unique_ptr<Database> create(const QString& path);
    // Opens an existing file, shared with other processes. A read-only handle
    // refuses every write with ReadOnly.
    static std::unique_ptr<Database> open(const QString& path, bool readOnly);

    const QString& path() const { return mPath; }
    // Read-only as opened, or since writes were refused (holdWrites).
    bool isReadOnly() const;

    // Holds every write to the file until settle says whether it may be
    // written: the first statement that would write waits for settle's
    // answer, true lets it and every later write through, false refuses it
    // and every later one as writes to a read-only file. settleWrites gives
    // the answer without waiting. Reads go on meanwhile.
    void holdWrites(std::function<bool()> settle);
    void settleWrites(bool writable);
    // Stops the statement running on this connection, from any thread: it
    // fails at once.
    void interrupt();

    void execute(const QString& sql, const QVariantList& params = {});
    Query query(const QString& sql, const QVariantList& params = {});
    qint64 lastInsertId() const;
    int changes() const;
    // Tells whether the file may have changed: it differs from an earlier
    // one once this connection or another has written to it since. None
    // when the engine cannot tell (the file locked, a read failing).
    std::optional<QPair<qint64, qint64>> changeStamp();

    // The format version text of the file: SQLite's library version and the
    // schema version stored in the file.
    QString versionText() const;
    int userVersion();

    // Writes a compacted copy of the database to a new file, or into an
    // empty one that the caller made for it.
    void compactInto(const QString& destination);
    // Compacts the file in place, as one unit: a failure or a crash leaves
    // it as it was, and every other connection to it stays valid.
    void compact();

    // Texts of post bodies worked out before they were stored, which the
    // connection's post_text() gives for them.
    PostText::Known& knownTexts() { return mKnownTexts; }

    // The failure for the current error state of the connection.
    StoreFailure lastFailure(int resultCode) const;

private:
    Database(sqlite3* db, QString path);
    static std::unique_ptr<Database> openWithFlags(const QString& path, int flags);
    sqlite3_stmt* prepare(const QString& sql, const QVariantList& params);
    void dropStatements();

    enum class Writes { Allowed, Held, Refused };
    static int authorize(void* self, int action, const char* first, const char* second,
                         const char* database, const char* trigger);
    bool admitWrite();

    sqlite3* mDb;
    QString mPath;
    // Statements that execute() ran with parameters, kept prepared for their
    // next run: a page's posts run the same few statements again and again,
    // and preparing one costs more than running it.
    QHash<QString, sqlite3_stmt*> mStatements;
    PostText::Known mKnownTexts;
    Writes mWrites = Writes::Allowed;
    std::function<bool()> mSettle;
    friend class Query;
};

// A forward-only cursor over the rows of a query, positioned on the first row
// (or at the end when there is none).
class Query
{
public:
    Query(Query&& other) noexcept;
    Query& operator=(Query&& other) noexcept;
    ~Query();

    bool eof() const { return mEof; }
    void next();
    // Value of a column of the current row; absent values are null variants.
    QVariant value(int column) const;
    QString text(int column) const;
    qint64 integer(int column) const;
    bool isNull(int column) const;
    int columnCount() const;
    // Position of the current row, counted from 0.
    int position() const { return mPosition; }

private:
    friend class Database;
    Query(Database* db, sqlite3_stmt* stmt);
    void requireRow() const;

    Database* mDb = nullptr;
    sqlite3_stmt* mStmt = nullptr;
    bool mEof = true;
    int mPosition = 0;
};

// Runs a group of writes as one unit: what it wrote stays only when commit()
// was reached; otherwise the destructor rolls everything back.
class Transaction
{
public:
    explicit Transaction(Database& db);
    ~Transaction();
    void commit();

private:
    Database& mDb;
    bool mDone = false;
};
