#include "store/Library.h"

#include "store/AuthorFunction.h"
#include "store/Database.h"
#include "store/FileMove.h"
#include "store/OpeningTexts.h"
#include "store/PictureStore.h"
#include "store/Rescue.h"
#include "store/Schema.h"
#include "store/SearchIndex.h"
#include "store/StagingFile.h"
#include "store/SystemFault.h"

#include <QDir>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

const QString kCreateKind = QStringLiteral("create");

// Nothing usable is at path: no entry at all, or an empty file that a cut
// short creation left.
bool holdsNoLibrary(const QFileInfo& info)
{
    return !info.isSymLink() && !Library::fileExists(info.filePath());
}

// Builds the library under a temporary name beside path, then gives it the
// name. A journal left beside path belongs to no library of ours any more;
// the engine would play it back into the new file, so it goes first.
void createLibraryFile(const QString& path)
{
    if (path.isEmpty() || path.contains(QChar(0)))
        throw Fault(FaultCode::InvalidPath, QStringLiteral("'%1' isn't a valid path.").arg(path));
    const QFileInfo info(path);
    if (QFileInfo(info.absolutePath()).isDir())
        StagingFile::removeLeftovers(info.absolutePath(), kCreateKind);
    if (!holdsNoLibrary(info))
        throw Fault(FaultCode::DatabaseExists,
                    QStringLiteral("The file '%1' already exists.").arg(QDir::toNativeSeparators(path)));
    StagingFile staging(path, kCreateKind);
    {
        const std::unique_ptr<Database> db = Database::open(staging.path(), false);
        Schema::create(*db);
    }
    FileMove::flushFile(staging.path());
    const QString target = info.absoluteFilePath();
    if (holdsNoLibrary(QFileInfo(target))) {
        for (const QString& suffix :
             {QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")})
            QFile::remove(target + suffix);
    }
    try {
        FileMove::moveNoReplace(staging.path(), target);
    } catch (const Fault& fault) {
        // The empty file of a creation cut short gives way; anything else stays.
        if (fault.code() != FaultCode::DatabaseExists || !holdsNoLibrary(QFileInfo(target)))
            throw;
        FileMove::replace(staging.path(), target);
    }
    staging.release();
    try {
        FileMove::flushFolder(info.absolutePath());
    } catch (const Fault&) {
        // The library is complete under its name; only its reaching the disk
        // is left to the system.
    }
}

QString nullableText(const Query& rows, int column)
{
    return rows.isNull(column) ? QString() : rows.text(column);
}

ThreadRecord threadOf(const Query& rows)
{
    return {qint32(rows.integer(0)), nullableText(rows, 1), nullableText(rows, 2),
            nullableText(rows, 3)};
}

const QString kThreadColumns = QStringLiteral("SELECT ID, FTitle, FAuthor, Furl FROM tblTopics ");

// The first thread, by ID, that the condition picks; none when it picks none.
std::optional<ThreadRecord> firstThread(Database& db, const QString& condition,
                                        const QVariantList& params)
{
    Query rows = db.query(kThreadColumns + QStringLiteral("WHERE ") + condition +
                              QStringLiteral(" ORDER BY ID"),
                          params);
    if (rows.eof())
        return std::nullopt;
    return threadOf(rows);
}

// The engine's truth of FRead: a number other than 0 (a text counts by its
// leading number, as in the queries that pick unread posts).
bool isRead(const Query& rows, int column)
{
    if (rows.isNull(column))
        return false;
    const QVariant value = rows.value(column);
    if (value.typeId() == QMetaType::QString)
        return value.toString().trimmed().toDouble() != 0;
    return value.toDouble() != 0;
}

// The condition that picks a view's posts from tblArticles joined with
// tblTopics, with its parameters: shared by the views and the read marks so
// that both always see the same rows. A header that names no author gives
// NULL and so matches no name: such a post shows only among all posts.
QString viewCondition(const PostView& view, QVariantList* params)
{
    params->append(view.threadId);
    const QString author = AuthorFunction::sqlExpression(QStringLiteral("tblarticles.FPostTitle"));
    switch (view.kind) {
    case PostView::Kind::All:
        return QStringLiteral("tblTopics.ID=?");
    case PostView::Kind::Starter:
        return QStringLiteral("tblTopics.ID=? AND %1 = tblTopics.FAuthor COLLATE NOCASE").arg(author);
    case PostView::Kind::Author:
        params->append(view.author);
        if (view.withStarter)
            return QStringLiteral("tblTopics.ID=? AND (%1 = ? COLLATE NOCASE OR %1 = "
                                  "tblTopics.FAuthor COLLATE NOCASE)")
                .arg(author);
        return QStringLiteral("tblTopics.ID=? AND %1 = ? COLLATE NOCASE").arg(author);
    }
    return QStringLiteral("0");
}

const QString kViewJoin = QStringLiteral(
    " FROM tblarticles INNER JOIN tblTopics ON tblarticles.topicID = tblTopics.ID WHERE ");

// The engine's connection to the file; bytes that it cannot read as a
// database are told as such.
std::unique_ptr<Database> openDatabase(const QString& path, bool readOnly)
{
    try {
        return Database::open(path, readOnly);
    } catch (const Fault& fault) {
        if (fault.code() == FaultCode::NotALibrary)
            throw Fault(FaultCode::NotALibrary, OpeningTexts::notADatabase(path));
        throw;
    }
}

// The library as it was before an upgrade that could not be written, for
// reading. A write that failed can leave what the upgrade wrote in the file
// with the journal to undo it; the engine undoes it on the writable
// connection's next read, which a read-only one could not, so that one
// reads before it closes. When the file cannot be read even so, the
// failure of the upgrade is what the user hears.
std::unique_ptr<Database> reopenReadOnly(std::unique_ptr<Database> writable, const QString& path,
                                         const Fault& upgradeFault)
{
    try {
        writable->query(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    } catch (const Fault&) {
        // The read-only connection below tells whether the file is readable.
    }
    writable.reset();
    try {
        return openDatabase(path, true);
    } catch (const Fault&) {
        throw upgradeFault;
    }
}

// Why an upgrade could not be written, in the user's words; empty when it
// failed for another reason, which keeps the library from being opened.
QString unwritableReason(StoreError::Kind kind)
{
    switch (kind) {
    case StoreError::Kind::NoSpace:
        return noSpaceText();
    case StoreError::Kind::ReadOnly:
        return QStringLiteral("文件不允许写入");
    case StoreError::Kind::Busy:
        return QStringLiteral("另一个程序正在写入它");
    default:
        return QString();
    }
}

// Brings a library of an older schema up to date. When that cannot be
// written, db becomes a read-only connection to the library as it was, and
// the error returned tells the user; a damaged library, read-only already,
// has its own word to say.
StoreError bringUpToDate(std::unique_ptr<Database>& db, const QString& path, bool damaged,
                         const SearchIndex::Progress& progress)
{
    if (damaged)
        return {};
    StoreError::Kind kind = StoreError::Kind::ReadOnly;
    if (!db->isReadOnly()) {
        try {
            Schema::upgrade(*db, progress);
            return {};
        } catch (const Fault& fault) {
            kind = StoreError::fromFault(fault).kind;
            if (unwritableReason(kind).isEmpty())
                throw;
            db = reopenReadOnly(std::move(db), path, fault);
        }
    }
    return StoreError::of(kind, OpeningTexts::upgradeNotWritten(path, unwritableReason(kind),
                                                                SearchIndex::exists(*db)));
}

// Runs body and turns a fault of the engine into an error value.
template <typename Body>
StoreError guarded(Body body)
{
    try {
        body();
        return {};
    } catch (const Fault& fault) {
        return StoreError::fromFault(fault);
    }
}

} // namespace

// ---- files ----

StoreError Library::create(const QString& path)
{
    return guarded([&] { createLibraryFile(path); });
}

std::unique_ptr<Library> Library::open(const QString& path, StoreError* error,
                                       const IndexProgress& progress)
{
    if (error)
        *error = {};
    const QFileInfo info(path);
    if (!fileExists(path) || info.isDir()) {
        if (error)
            *error = StoreError::of(StoreError::Kind::NotFound,
                                    info.isFile() ? OpeningTexts::emptyFile(path)
                                                  : OpeningTexts::notFound(path));
        return nullptr;
    }
    std::unique_ptr<Library> library;
    const StoreError failure = guarded([&] {
        const bool readOnly = isFileReadOnly(path);
        std::unique_ptr<Database> db = openDatabase(path, readOnly);
        const bool damaged = Rescue::isDamaged(*db);
        if (damaged && !readOnly)
            db = openDatabase(path, true);
        const int version = Schema::check(*db);
        StoreError upgradeFailure;
        if (version < Schema::kVersion)
            upgradeFailure = bringUpToDate(db, path, damaged, progress);
        library.reset(new Library(std::move(db), damaged));
        library->mUpgradeFailure = upgradeFailure;
    });
    if (error)
        *error = failure;
    return library;
}

bool Library::isFileReadOnly(const QString& path)
{
#ifdef Q_OS_UNIX
    struct stat st;
    const QByteArray native = QFile::encodeName(path);
    if (::stat(native.constData(), &st) != 0)
        return true;
    // Root may write anything; the permission bits still say whether the
    // owner meant the file to be written, so they decide for everyone.
    mode_t bit = S_IWOTH;
    if (st.st_uid == ::geteuid())
        bit = S_IWUSR;
    else if (st.st_gid == ::getegid())
        bit = S_IWGRP;
    if ((st.st_mode & bit) == 0)
        return true;
    // A read-only mount refuses writes whatever the bits say.
    return ::access(native.constData(), W_OK) != 0;
#else
    const QFileInfo info(path);
    return !info.exists() || !info.isWritable();
#endif
}

bool Library::fileExists(const QString& path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        return false;
    return !(info.isFile() && info.size() == 0);
}

Library::Library(std::unique_ptr<Database> db, bool damaged) : mDb(std::move(db)), mDamaged(damaged)
{
}

Library::~Library() = default;

QString Library::path() const
{
    return mDb->path();
}

bool Library::isReadOnly() const
{
    return mDb->isReadOnly();
}

// ---- threads ----

StoreResult<std::optional<ThreadRecord>> Library::findThread(const QString& title)
{
    StoreResult<std::optional<ThreadRecord>> result;
    result.error = guarded([&] {
        result.value = firstThread(*mDb, QStringLiteral("FTitle = ?"), {Schema::fitField(title, kTitleSize)});
    });
    return result;
}

StoreResult<std::optional<ThreadRecord>> Library::thread(qint32 id)
{
    StoreResult<std::optional<ThreadRecord>> result;
    result.error = guarded([&] { result.value = firstThread(*mDb, QStringLiteral("ID = ?"), {id}); });
    return result;
}

bool Library::titleWasCut(const QString& title)
{
    return Schema::fitField(title, kTitleSize).size() < title.size();
}

StoreResult<ThreadRecord> Library::addThread(const QString& title, const QString& starter,
                                             const QString& address)
{
    StoreResult<ThreadRecord> result;
    result.error = guarded([&] {
        // An empty starter or address is stored as absent: the fields refuse
        // empty texts.
        auto field = [](const QString& text, int size) {
            return text.isEmpty() ? QVariant() : QVariant(Schema::fitField(text, size));
        };
        const QString kept = Schema::fitField(title, kTitleSize);
        mDb->execute(QStringLiteral("INSERT INTO tblTopics (FTitle, FAuthor, Furl) VALUES (?, ?, ?)"),
                     {kept, field(starter, kNameSize), field(address, kAddressSize)});
        const std::optional<ThreadRecord> added =
            firstThread(*mDb, QStringLiteral("ID = ?"), {mDb->lastInsertId()});
        if (!added)
            throw Fault(FaultCode::NoCurrentRow, QStringLiteral("No current record."));
        result.value = *added;
    });
    if (result.ok())
        emit threadAdded(result.value);
    return result;
}

StoreResult<QList<ThreadSummary>> Library::threads()
{
    StoreResult<QList<ThreadSummary>> result;
    result.error = guarded([&] {
        Query rows = mDb->query(QStringLiteral(
            "SELECT t.ID, t.FTitle, t.FAuthor, t.Furl, "
            "(SELECT count(*) FROM tblArticles a WHERE a.TopicID = t.ID) "
            "FROM tblTopics t ORDER BY t.ID"));
        for (; !rows.eof(); rows.next())
            result.value.append({threadOf(rows), rows.integer(4)});
    });
    return result;
}

StoreResult<QList<ThreadRecord>> Library::threadsOf(const QString& starter)
{
    StoreResult<QList<ThreadRecord>> result;
    result.error = guarded([&] {
        Query rows = mDb->query(kThreadColumns + QStringLiteral("WHERE FAuthor = ? ORDER BY ID"),
                                {starter});
        for (; !rows.eof(); rows.next())
            result.value.append(threadOf(rows));
    });
    if (!result.ok())
        result.value.clear();
    return result;
}

StoreResult<QStringList> Library::starters()
{
    StoreResult<QStringList> result;
    result.error = guarded([&] {
        Query rows = mDb->query(QStringLiteral(
            "SELECT DISTINCT tblTopics.FAuthor From tblTopics ORDER BY tblTopics.FAuthor;"));
        for (; !rows.eof(); rows.next())
            result.value.append(nullableText(rows, 0));
    });
    return result;
}

StoreError Library::deleteThread(qint32 id)
{
    const StoreError error = guarded([&] {
        if (mDb->query(QStringLiteral("SELECT ID FROM tblTopics WHERE ID = ?"), {id}).eof())
            throw Fault(FaultCode::NoCurrentRow, QStringLiteral("No current record."));
        Transaction unit(*mDb);
        mDb->execute(QStringLiteral("DELETE FROM tblTopics WHERE ID = ?"), {id});
        SearchIndex::dropDeleted(*mDb);
        PictureStore::removeUnused(*mDb);
        unit.commit();
    });
    if (error.ok())
        emit threadDeleted(id);
    return error;
}

// ---- posts ----

StoreResult<QString> Library::lastStoredPageId(qint32 threadId)
{
    StoreResult<QString> result;
    result.error = guarded([&] {
        Query rows = mDb->query(QStringLiteral("SELECT FPosturl FROM tblArticles WHERE TopicID = ? "
                                               "ORDER BY ID DESC LIMIT 1"),
                                {threadId});
        if (!rows.eof())
            result.value = nullableText(rows, 0);
    });
    return result;
}

StoreResult<int> Library::replacePagePosts(qint32 threadId, const QString& pageId,
                                           const QList<PagePost>& posts)
{
    StoreResult<int> result;
    // A read-only library would refuse every post; it is said once.
    if (mDb->isReadOnly()) {
        result.error = StoreError::fromFault(
            Fault(FaultCode::ReadOnly, QStringLiteral("Cannot update. Database or object is read-only.")));
        return result;
    }
    result.error = guarded([&] {
        Transaction unit(*mDb);
        // The library keeps a page's id in 50 characters; a longer one is
        // kept cut, and found again the same way.
        const QString storedPageId = Schema::fitField(pageId, Schema::kPageIdSize);
        QList<qint64> stored;
        for (Query rows = mDb->query(QStringLiteral("SELECT ID FROM tblArticles WHERE TopicID = ? "
                                                    "AND FPosturl = ? ORDER BY ID"),
                                     {threadId, storedPageId});
             !rows.eof(); rows.next())
            stored.append(rows.integer(0));
        qsizetype position = 0;
        for (const PagePost& post : posts) {
            const QString header = Schema::fitField(post.header, kHeaderSize);
            // An empty body is stored as absent: the field refuses empty texts.
            const QVariant body = post.bodyHtml.isEmpty() ? QVariant() : QVariant(post.bodyHtml);
            try {
                if (position < stored.size()) {
                    mDb->execute(QStringLiteral("UPDATE tblArticles SET TopicID = ?, FPosturl = ?, "
                                                "FPostTitle = ?, FPostContent = ? WHERE ID = ?"),
                                 {threadId, storedPageId, header, body, stored.at(position)});
                } else {
                    mDb->execute(QStringLiteral("INSERT INTO tblArticles (TopicID, FPosturl, "
                                                "FPostTitle, FPostContent) VALUES (?, ?, ?, ?)"),
                                 {threadId, storedPageId, header, body});
                    ++result.value;
                }
            } catch (const Fault& fault) {
                if (fault.code() != FaultCode::DuplicateKey)
                    throw;
            }
            if (position < stored.size())
                ++position;
        }
        SearchIndex::indexThread(*mDb, threadId);
        unit.commit();
    });
    if (!result.ok())
        result.value = 0;
    else
        emit postsStored(threadId, result.value);
    return result;
}

PostCursor Library::postsOf(const PostView& view)
{
    return postsWhere(view, QString(), {});
}

PostCursor Library::postsBetween(const PostView& view, qint64 firstId, qint64 lastId)
{
    return postsWhere(view, QStringLiteral(" AND tblarticles.ID BETWEEN ? AND ?"),
                      {firstId, lastId});
}

PostCursor Library::postsWhere(const PostView& view, const QString& condition,
                               const QVariantList& conditionParams)
{
    std::unique_ptr<Query> rows;
    const StoreError error = guarded([&] {
        QVariantList params;
        const QString where = QLatin1Char('(') + viewCondition(view, &params) + QLatin1Char(')');
        params += conditionParams;
        rows = std::make_unique<Query>(mDb->query(
            QStringLiteral(
                "SELECT tblarticles.ID, tblarticles.FPostTitle, tblarticles.FPostContent, "
                "tblarticles.FPosturl, tblarticles.FRead") +
                kViewJoin + where + condition + QStringLiteral(" ORDER BY tblarticles.ID;"),
            params));
    });
    return PostCursor(std::move(rows), error);
}

StoreResult<QList<PostMark>> Library::postMarksOf(const PostView& view)
{
    StoreResult<QList<PostMark>> result;
    result.error = guarded([&] {
        QVariantList params;
        const QString where = viewCondition(view, &params);
        for (Query rows =
                 mDb->query(QStringLiteral("SELECT tblarticles.ID, tblarticles.FRead") + kViewJoin +
                                where + QStringLiteral(" ORDER BY tblarticles.ID"),
                            params);
             !rows.eof(); rows.next())
            result.value.append({rows.integer(0), isRead(rows, 1)});
    });
    if (!result.ok())
        result.value.clear();
    return result;
}

StoreResult<QStringList> Library::authorsOf(qint32 threadId)
{
    StoreResult<QStringList> result;
    result.error = guarded([&] {
        const QString author = AuthorFunction::sqlExpression(QStringLiteral("FPostTitle"));
        Query rows = mDb->query(
            QStringLiteral("SELECT author FROM (SELECT %1 AS author, min(ID) AS first FROM "
                           "tblArticles WHERE TopicID = ? GROUP BY %1 COLLATE NOCASE) "
                           "WHERE author IS NOT NULL ORDER BY first")
                .arg(author),
            {threadId});
        for (; !rows.eof(); rows.next())
            result.value.append(rows.text(0));
    });
    return result;
}

StoreResult<QList<qint64>> Library::markReadUpTo(const PostView& view, qint64 postId)
{
    StoreResult<QList<qint64>> result;
    result.error = guarded([&] {
        QVariantList params;
        const QString pick = QStringLiteral("SELECT tblarticles.ID") + kViewJoin + QLatin1Char('(') +
                             viewCondition(view, &params) +
                             QStringLiteral(") AND tblarticles.ID <= ? AND NOT coalesce("
                                            "tblarticles.FRead, 0)");
        params.append(postId);
        Transaction unit(*mDb);
        for (Query rows = mDb->query(pick + QStringLiteral(" ORDER BY tblarticles.ID"), params);
             !rows.eof(); rows.next())
            result.value.append(rows.integer(0));
        if (!result.value.isEmpty())
            mDb->execute(QStringLiteral("UPDATE tblArticles SET FRead = 1 WHERE ID IN (") + pick +
                             QLatin1Char(')'),
                         params);
        unit.commit();
    });
    if (!result.ok())
        result.value.clear();
    return result;
}

// ---- categories ----

StoreError Library::addCategory(const QString& name, qint32 parent)
{
    // The parent number is kept in 16 bits; a larger one cannot be stored.
    if (parent < -32768 || parent > 32767)
        return StoreError::of(StoreError::Kind::TooLong,
                              QStringLiteral("The parent number %1 does not fit.").arg(parent));
    return guarded([&] {
        mDb->execute(QStringLiteral("INSERT INTO Category (CatName, Parent) VALUES (?, ?)"),
                     {name, parent});
    });
}

StoreError Library::renameCategory(qint32 id, const QString& name)
{
    return guarded([&] {
        if (mDb->query(QStringLiteral("SELECT ID FROM Category WHERE ID = ?"), {id}).eof())
            throw Fault(FaultCode::NoCurrentRow, QStringLiteral("No current record."));
        mDb->execute(QStringLiteral("UPDATE Category SET CatName = ? WHERE ID = ?"), {name, id});
    });
}

StoreError Library::deleteCategory(qint32 id)
{
    return guarded([&] {
        if (mDb->query(QStringLiteral("SELECT ID FROM Category WHERE ID = ?"), {id}).eof())
            throw Fault(FaultCode::NoCurrentRow, QStringLiteral("No current record."));
        Transaction unit(*mDb);
        mDb->execute(QStringLiteral("DELETE FROM Category WHERE ID = ?"), {id});
        mDb->execute(QStringLiteral("DELETE FROM tblTopics WHERE CatID = ?"), {id});
        SearchIndex::dropDeleted(*mDb);
        PictureStore::removeUnused(*mDb);
        unit.commit();
    });
}

LibraryProperties Library::properties()
{
    LibraryProperties properties;
    properties.version = mDb->versionText();
    properties.fileSize = QFileInfo(path()).size();
    properties.updatable = !mDb->isReadOnly();
    return properties;
}

// ---- the cursor ----

PostCursor::PostCursor(std::unique_ptr<Query> rows, StoreError error)
    : mRows(std::move(rows)), mError(std::move(error))
{
}

PostCursor::PostCursor(PostCursor&&) noexcept = default;
PostCursor& PostCursor::operator=(PostCursor&&) noexcept = default;
PostCursor::~PostCursor() = default;

bool PostCursor::next()
{
    if (!mRows || !mError.ok())
        return false;
    try {
        if (mStarted)
            mRows->next();
        mStarted = true;
        if (mRows->eof())
            return false;
        mPost = {mRows->integer(0), nullableText(*mRows, 1), nullableText(*mRows, 2),
                 nullableText(*mRows, 3), isRead(*mRows, 4)};
        return true;
    } catch (const Fault& fault) {
        mError = StoreError::fromFault(fault);
        return false;
    }
}
