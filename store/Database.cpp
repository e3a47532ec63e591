#include "store/Database.h"

#include "store/AuthorFunction.h"
#include "store/PairTokenizer.h"
#include "store/PostText.h"
#include "store/StoreFailure.h"
#include "store/SystemError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <sqlite3.h>

#include <cstring>
#include <mutex>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

QString engineMessage(sqlite3* db)
{
    return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
}

// The kind of an engine's result code, with the engine's wording of the
// failures that callers tell apart; the descriptions appear in the program's
// failure messages.
StoreError errorFor(int rc, int extended, int systemErrno, const QString& message, const QString& path)
{
    using Kind = StoreError::Kind;
    switch (rc) {
    case SQLITE_CONSTRAINT:
        if (extended == SQLITE_CONSTRAINT_UNIQUE || extended == SQLITE_CONSTRAINT_PRIMARYKEY)
            return StoreError::of(Kind::Duplicate,
                                  QStringLiteral("The changes you requested to the table were not "
                                                 "successful because they would create duplicate "
                                                 "values in the index, primary key, or relationship."));
        if (extended == SQLITE_CONSTRAINT_FOREIGNKEY)
            return StoreError::of(Kind::Unrelated,
                                  QStringLiteral("You cannot add or change a record because a related "
                                                 "record is required in table 'tblTopics'."));
        if (extended == SQLITE_CONSTRAINT_CHECK && message.contains(QLatin1String("len_")))
            return StoreError::of(Kind::TooLong,
                                  QStringLiteral("The field is too small to accept the amount of data "
                                                 "you attempted to add."));
        if (extended == SQLITE_CONSTRAINT_CHECK && message.contains(QLatin1String("zl_")))
            return StoreError::of(Kind::EmptyText, QStringLiteral("Field cannot be a zero-length string."));
        return StoreError::of(Kind::Engine, message);
    case SQLITE_READONLY:
    // Writes refused by holdWrites.
    case SQLITE_AUTH:
        return StoreError::of(Kind::ReadOnly, QStringLiteral("Cannot update. Database or object is read-only."));
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return StoreError::of(Kind::Busy, QStringLiteral("Could not update; currently locked."));
    case SQLITE_NOTADB:
        return StoreError::of(Kind::NotALibrary,
                              QStringLiteral("The file '%1' is not a library file.").arg(path));
    case SQLITE_CORRUPT:
        return StoreError::of(Kind::Damaged,
                              QStringLiteral("The file '%1' is not a library file.").arg(path));
    case SQLITE_CANTOPEN:
        return StoreError::of(Kind::InvalidPath, QStringLiteral("'%1' isn't a valid path.").arg(path));
    case SQLITE_FULL:
        return StoreError::of(Kind::NoSpace,
                              QCoreApplication::translate("Database", "%1。").arg(noSpaceText()));
    case SQLITE_IOERR:
        // The engine tells a full disk apart only on its writes of pages;
        // a journal that cannot grow or a sync that fails says it otherwise.
        if (isNoSpace(systemErrno))
            return StoreError::of(
                Kind::NoSpace, QCoreApplication::translate("Database", "%1。").arg(noSpaceText()));
        return StoreError::of(Kind::Io, QStringLiteral("Disk or network error."));
    default:
        return StoreError::of(Kind::Engine, message);
    }
}

// Every connection works the same way: related posts follow their thread,
// another process holding the file briefly makes us wait rather than fail, and
// the queries find the author of a post and the text of its body by the
// program's own rules (the texts known for bodies answering for them), and
// the index of two-character searches is read and written with its tokenizer.
void configure(sqlite3* db, PostText::Known& knownTexts)
{
    sqlite3_exec(db, "PRAGMA foreign_keys=ON;", nullptr, nullptr, nullptr);
    sqlite3_busy_timeout(db, 5000);
    AuthorFunction::registerSqlFunction(db);
    PostText::registerSqlFunction(db, knownTexts);
    PairTokenizer::registerTokenizer(db);
}

// The engine runs a table's trigger in a frame of its own, some 76 KB,
// taken from the heap and given back at the end of every statement that
// fires it: every post stored fires the search queue's. With glibc's
// threshold of 128 KB the freed top of the heap went back to the system
// each time and was faulted in again, twice for every post; kept for a
// while, it is reused at once.
void keepHeapTop()
{
#ifdef __GLIBC__
    static std::once_flag once;
    std::call_once(once, [] { mallopt(M_TRIM_THRESHOLD, 4 * 1024 * 1024); });
#endif
}

void bind(sqlite3_stmt* stmt, int index, const QVariant& value)
{
    if (value.isNull()) {
        sqlite3_bind_null(stmt, index);
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Bool:
        sqlite3_bind_int(stmt, index, value.toBool() ? 1 : 0);
        break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        sqlite3_bind_int64(stmt, index, value.toLongLong());
        break;
    case QMetaType::Double:
        sqlite3_bind_double(stmt, index, value.toDouble());
        break;
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        sqlite3_bind_blob64(stmt, index, bytes.constData(), sqlite3_uint64(bytes.size()),
                            SQLITE_TRANSIENT);
        break;
    }
    default: {
        const QByteArray utf8 = value.toString().toUtf8();
        sqlite3_bind_text64(stmt, index, utf8.constData(), sqlite3_uint64(utf8.size()),
                            SQLITE_TRANSIENT, SQLITE_UTF8);
        break;
    }
    }
}

} // namespace

Database::Database(sqlite3* db, QString path) : mDb(db), mPath(std::move(path)) {}

Database::~Database()
{
    dropStatements();
    sqlite3_close_v2(mDb);
}

void Database::dropStatements()
{
    for (sqlite3_stmt* stmt : std::as_const(mStatements))
        sqlite3_finalize(stmt);
    mStatements.clear();
}

std::unique_ptr<Database> Database::openWithFlags(const QString& path, int flags)
{
    keepHeapTop();
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        const StoreError error = errorFor(rc, sqlite3_extended_errcode(db), sqlite3_system_errno(db),
                                          engineMessage(db), path);
        sqlite3_close_v2(db);
        throw StoreFailure(error);
    }
    sqlite3_extended_result_codes(db, 1);
    std::unique_ptr<Database> database(new Database(db, path));
    configure(db, database->mKnownTexts);
    return database;
}

std::unique_ptr<Database> Database::create(const QString& path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || path.contains(QChar(0)))
        throw StoreFailure(StoreError::Kind::InvalidPath, QStringLiteral("'%1' isn't a valid path.").arg(path));
    if (info.exists() || info.isSymLink())
        throw StoreFailure(StoreError::Kind::Exists, QStringLiteral("Database already exists."));
    if (!info.absoluteDir().exists())
        throw StoreFailure(StoreError::Kind::InvalidPath, QStringLiteral("'%1' isn't a valid path.").arg(path));
    return openWithFlags(info.absoluteFilePath(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
}

std::unique_ptr<Database> Database::open(const QString& path, bool readOnly)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile())
        throw StoreFailure(StoreError::Kind::InvalidPath, QStringLiteral("'%1' isn't a valid path.").arg(path));
    auto db = openWithFlags(info.absoluteFilePath(),
                            readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE);
    // Reading the schema makes a file that is no database fail here, not later.
    db->query(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    return db;
}

bool Database::isReadOnly() const
{
    return mWrites == Writes::Refused || sqlite3_db_readonly(mDb, "main") == 1;
}

void Database::holdWrites(std::function<bool()> settle)
{
    mSettle = std::move(settle);
    mWrites = Writes::Held;
    sqlite3_set_authorizer(mDb, &Database::authorize, this);
}

void Database::settleWrites(bool writable)
{
    if (mWrites == Writes::Held)
        mWrites = writable ? Writes::Allowed : Writes::Refused;
    mSettle = nullptr;
}

void Database::interrupt()
{
    sqlite3_interrupt(mDb);
}

int Database::authorize(void* self, int action, const char*, const char*, const char* database,
                        const char*)
{
    switch (action) {
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE:
    case SQLITE_CREATE_INDEX:
    case SQLITE_CREATE_TABLE:
    case SQLITE_CREATE_TRIGGER:
    case SQLITE_CREATE_VIEW:
    case SQLITE_CREATE_VTABLE:
    case SQLITE_DROP_INDEX:
    case SQLITE_DROP_TABLE:
    case SQLITE_DROP_TRIGGER:
    case SQLITE_DROP_VIEW:
    case SQLITE_DROP_VTABLE:
    case SQLITE_ALTER_TABLE:
    case SQLITE_REINDEX:
    case SQLITE_ANALYZE:
        break;
    default:
        return SQLITE_OK;
    }
    // Temporary tables are no part of the file.
    if (database && std::strcmp(database, "main") != 0)
        return SQLITE_OK;
    return static_cast<Database*>(self)->admitWrite() ? SQLITE_OK : SQLITE_DENY;
}

bool Database::admitWrite()
{
    if (mWrites == Writes::Held) {
        // Inside the engine's preparing of a statement: the answer may wait,
        // but must not use this connection.
        const bool writable = mSettle ? mSettle() : true;
        settleWrites(writable);
    }
    return mWrites == Writes::Allowed;
}

StoreFailure Database::lastFailure(int resultCode) const
{
    return StoreFailure(errorFor(resultCode & 0xff, sqlite3_extended_errcode(mDb),
                                 sqlite3_system_errno(mDb), engineMessage(mDb), mPath));
}

sqlite3_stmt* Database::prepare(const QString& sql, const QVariantList& params)
{
    const QByteArray utf8 = sql.toUtf8();
    sqlite3_stmt* stmt = nullptr;
    const int rc = sqlite3_prepare_v2(mDb, utf8.constData(), int(utf8.size()), &stmt, nullptr);
    if (rc != SQLITE_OK)
        throw lastFailure(rc);
    for (int i = 0; i < params.size(); ++i)
        bind(stmt, i + 1, params.at(i));
    return stmt;
}

void Database::execute(const QString& sql, const QVariantList& params)
{
    if (params.isEmpty() && sql.count(QLatin1Char(';')) > 1) {
        // Several statements without parameters (the schema).
        char* error = nullptr;
        const int rc = sqlite3_exec(mDb, sql.toUtf8().constData(), nullptr, nullptr, &error);
        sqlite3_free(error);
        if (rc != SQLITE_OK)
            throw lastFailure(rc);
        return;
    }
    // A statement kept is taken out while it runs, so that a statement run
    // from within it (a function of ours) prepares one of its own.
    sqlite3_stmt* stmt = mStatements.take(sql);
    if (stmt) {
        for (int i = 0; i < params.size(); ++i)
            bind(stmt, i + 1, params.at(i));
    } else {
        stmt = prepare(sql, params);
    }
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) {
        const StoreFailure failure = lastFailure(rc);
        sqlite3_finalize(stmt);
        throw failure;
    }
    if (params.isEmpty()) {
        sqlite3_finalize(stmt);
        return;
    }
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    // Texts that differ by more than their parameters are few; a run of
    // them is not kept for ever.
    constexpr qsizetype kKeptStatements = 64;
    if (mStatements.size() >= kKeptStatements)
        dropStatements();
    // A statement of the same text run from within this one was kept while
    // it ran: the one kept already serves, and this one is let go.
    if (mStatements.contains(sql)) {
        sqlite3_finalize(stmt);
        return;
    }
    mStatements.insert(sql, stmt);
}

Query Database::query(const QString& sql, const QVariantList& params)
{
    return Query(this, prepare(sql, params));
}

qint64 Database::lastInsertId() const
{
    return sqlite3_last_insert_rowid(mDb);
}

int Database::changes() const
{
    return sqlite3_changes(mDb);
}

std::optional<QPair<qint64, qint64>> Database::changeStamp()
{
    // The engine's data version moves with every other connection's commit,
    // the count of changes with this connection's own rows.
    try {
        return QPair<qint64, qint64>(query(QStringLiteral("PRAGMA data_version")).integer(0),
                                     qint64(sqlite3_total_changes64(mDb)));
    } catch (const StoreFailure&) {
        return std::nullopt;
    }
}

int Database::userVersion()
{
    Query q = query(QStringLiteral("PRAGMA user_version"));
    return q.eof() ? 0 : int(q.integer(0));
}

QString Database::versionText() const
{
    sqlite3_stmt* stmt = nullptr;
    int schema = 0;
    if (sqlite3_prepare_v2(mDb, "PRAGMA user_version", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
        schema = sqlite3_column_int(stmt, 0);
    sqlite3_finalize(stmt);
    return QStringLiteral("SQLite 3 (%1), schema %2")
        .arg(QString::fromLatin1(sqlite3_libversion()))
        .arg(schema);
}

void Database::compactInto(const QString& destination)
{
    const QFileInfo target(destination);
    if (target.isSymLink() || (target.exists() && (!target.isFile() || target.size() > 0)))
        throw StoreFailure(StoreError::Kind::Exists, QStringLiteral("Database already exists."));
    execute(QStringLiteral("VACUUM INTO ?"), {destination});
}

void Database::compact()
{
    execute(QStringLiteral("VACUUM"));
}

Query::Query(Database* db, sqlite3_stmt* stmt) : mDb(db), mStmt(stmt)
{
    try {
        next();
    } catch (...) {
        sqlite3_finalize(mStmt);
        mStmt = nullptr;
        throw;
    }
    mPosition = 0;
}

Query::Query(Query&& other) noexcept
    : mDb(other.mDb), mStmt(other.mStmt), mEof(other.mEof), mPosition(other.mPosition)
{
    other.mStmt = nullptr;
    other.mEof = true;
}

Query& Query::operator=(Query&& other) noexcept
{
    if (this != &other) {
        sqlite3_finalize(mStmt);
        mDb = other.mDb;
        mStmt = other.mStmt;
        mEof = other.mEof;
        mPosition = other.mPosition;
        other.mStmt = nullptr;
        other.mEof = true;
    }
    return *this;
}

Query::~Query()
{
    sqlite3_finalize(mStmt);
}

void Query::next()
{
    if (!mStmt) {
        mEof = true;
        return;
    }
    const int rc = sqlite3_step(mStmt);
    if (rc == SQLITE_ROW) {
        mEof = false;
        ++mPosition;
        return;
    }
    mEof = true;
    if (rc != SQLITE_DONE)
        throw mDb->lastFailure(rc);
}

void Query::requireRow() const
{
    if (mEof)
        throw StoreFailure(StoreError::Kind::NotFound, QStringLiteral("No current record."));
}

int Query::columnCount() const
{
    return mStmt ? sqlite3_column_count(mStmt) : 0;
}

bool Query::isNull(int column) const
{
    requireRow();
    return sqlite3_column_type(mStmt, column) == SQLITE_NULL;
}

QVariant Query::value(int column) const
{
    requireRow();
    switch (sqlite3_column_type(mStmt, column)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(mStmt, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(mStmt, column));
    case SQLITE_BLOB: {
        const void* data = sqlite3_column_blob(mStmt, column);
        return QVariant(QByteArray(static_cast<const char*>(data),
                                   sqlite3_column_bytes(mStmt, column)));
    }
    case SQLITE_NULL:
        return QVariant();
    default:
        return QVariant(text(column));
    }
}

QString Query::text(int column) const
{
    requireRow();
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(mStmt, column));
    return QString::fromUtf8(data, sqlite3_column_bytes(mStmt, column));
}

qint64 Query::integer(int column) const
{
    requireRow();
    return sqlite3_column_int64(mStmt, column);
}

Transaction::Transaction(Database& db) : mDb(db)
{
    mDb.execute(QStringLiteral("BEGIN IMMEDIATE"));
}

Transaction::~Transaction()
{
    if (!mDone) {
        try {
            mDb.execute(QStringLiteral("ROLLBACK"));
        } catch (const StoreFailure&) {
            // The engine has already rolled back on its own.
        }
    }
}

void Transaction::commit()
{
    mDb.execute(QStringLiteral("COMMIT"));
    mDone = true;
}
