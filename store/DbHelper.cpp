#include "store/DbHelper.h"

#include "store/AuthorTreeModel.h"
#include "store/FileMove.h"
#include "store/Rescue.h"
#include "store/Schema.h"
#include "store/StagingFile.h"
#include "store/StepRunner.h"
#include "store/ThreadListModel.h"

#include <QDir>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

const QString kDistinctAuthors =
    QStringLiteral("SELECT DISTINCT tblTopics.FAuthor From tblTopics ORDER BY tblTopics.FAuthor;");

// A node key's number after its first character, read as a 16-bit integer.
qint16 keyNumber(const QString& key)
{
    bool ok = false;
    const int value = key.mid(1).trimmed().toInt(&ok);
    if (!ok)
        throw Fault(13, QStringLiteral("Type mismatch"));
    if (value < -32768 || value > 32767)
        throw Fault(6, QStringLiteral("Overflow"));
    return qint16(value);
}

QString nullableText(const Query& q, int column)
{
    return q.isNull(column) ? QString() : q.text(column);
}

const QString kCreateKind = QStringLiteral("create");

// Nothing usable is at path: no entry at all, or an empty file that a cut
// short creation left.
bool holdsNoLibrary(const QFileInfo& info)
{
    return !info.isSymLink() && !DbHelper::FileExists(info.filePath());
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

} // namespace

QString DbHelper::CreateLibrary(const QString& path, const std::function<QString()>& askNewPath,
                                QString* reason)
{
    QString current = path;
    for (;;) {
        try {
            createLibraryFile(current);
            if (reason)
                reason->clear();
            return current;
        } catch (const Fault& fault) {
            if (reason)
                *reason = fault.description();
            if (fault.code() != FaultCode::InvalidPath || !askNewPath)
                return QString();
            current = askNewPath();
            if (current.isEmpty())
                return QString();
        }
    }
}

bool DbHelper::OpenLibrary(const QString& path)
{
    if (!FileExists(path) || QFileInfo(path).isDir()) {
        mLastError = QStringLiteral("The library file '%1' was not found.").arg(path);
        return false;
    }
    try {
        const bool readOnly = IsLibraryReadOnly(path);
        auto db = Database::open(path, readOnly);
        const bool damaged = Rescue::isDamaged(*db);
        if (damaged && !readOnly)
            db = Database::open(path, true);
        Schema::verify(*db);
        mLibrary = std::move(db);
        mDamaged = damaged;
        mLastError.clear();
        return true;
    } catch (const Fault& fault) {
        mLastError = fault.description();
        return false;
    }
}

QString DbHelper::damagedMessage(const QString& path)
{
    return QStringLiteral("The library '%1' is damaged, so it was opened read-only and nothing "
                          "will be written into it. Backup can save every post that is still "
                          "readable into a new library.")
        .arg(QDir::toNativeSeparators(path));
}

void DbHelper::CloseLibrary()
{
    mLibrary.reset();
    mDamaged = false;
}

Database& DbHelper::library() const
{
    if (!mLibrary)
        throw Fault(FaultCode::ObjectNotSet,
                    QStringLiteral("Object variable or With block variable not set"));
    return *mLibrary;
}

bool DbHelper::IsLibraryReadOnly(const QString& path)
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

bool DbHelper::FileExists(const QString& path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        return false;
    return !(info.isFile() && info.size() == 0);
}

QString DbHelper::AddBackslash(const QString& folder)
{
    const QChar separator = QDir::separator();
    return folder.endsWith(separator) ? folder : folder + separator;
}

void DbHelper::FillAuthorTree(AuthorTreeModel& tree)
{
    // Every step runs even when an earlier one failed.
    StepRunner run(StepRunner::continueAlways);
    std::optional<Query> authors;
    run.step([&] { authors.emplace(library().query(kDistinctAuthors)); });
    run.step([&] { tree.clear(); });
    run.step([&] { tree.addNode(QString(), kRootKey, kRootText, kRootImage, kRootImage); });
    run.step([&] {
        if (!authors)
            return;
        for (; !authors->eof(); authors->next()) {
            tree.addNode(kRootKey, QStringLiteral("C%1").arg(authors->position()),
                         nullableText(*authors, 0), kAuthorImage, kAuthorImage);
        }
    });
    authors.reset();
}

int DbHelper::AuthorNodeIndex(const QString& author)
{
    try {
        Query authors = library().query(kDistinctAuthors);
        for (int index = 2; !authors.eof(); authors.next(), ++index) {
            if (!authors.isNull(0) && authors.text(0) == author)
                return index;
        }
    } catch (const Fault&) {
    }
    return 0;
}

void DbHelper::FillThreadList(ThreadListModel& list, const QString& author)
{
    list.clear();
    list.setSorted(false);
    try {
        Query threads = library().query(
            QStringLiteral("SELECT ID, FTitle, Furl, FAuthor FROM tblTopics WHERE FAuthor = ?"),
            {author});
        for (; !threads.eof(); threads.next()) {
            const QString id = QString::number(threads.integer(0));
            list.addItem(QStringLiteral("k,") + id, id, kThreadIcon, kThreadIcon,
                         {nullableText(threads, 1), nullableText(threads, 3),
                          nullableText(threads, 2)});
        }
    } catch (const Fault&) {
        list.clear();
    }
    list.refresh();
    list.setSorted(true);
}

int DbHelper::AddCategory(const QString& name, qint16 parent)
{
    try {
        library().execute(QStringLiteral("INSERT INTO Category (CatName, Parent) VALUES (?, ?)"),
                          {name, int(parent)});
        return 1;
    } catch (const Fault&) {
        return 0;
    }
}

int DbHelper::RenameCategory(qint32 number, const QString& name)
{
    try {
        Query row = library().query(
            QStringLiteral("SELECT ID,CatName FROM Category WHERE ID = %1").arg(number));
        if (row.eof())
            return 0;
        library().execute(QStringLiteral("UPDATE Category SET CatName = ? WHERE ID = %1").arg(number),
                          {name});
        return 1;
    } catch (const Fault&) {
        return 0;
    }
}

int DbHelper::DeleteCategoryTree(AuthorTreeModel& tree, int nodeIndex)
{
    try {
        const QList<int> children = tree.children(nodeIndex);
        const qint16 number = keyNumber(tree.node(nodeIndex).key);
        {
            Query row = library().query(
                QStringLiteral("SELECT ID,CatName,Parent FROM Category WHERE ID = %1").arg(number));
            if (row.eof())
                return 0;
        }
        library().execute(QStringLiteral("DELETE FROM Category WHERE ID = %1").arg(number));
        library().execute(QStringLiteral("DELETE FROM tblTopics WHERE CatID = %1").arg(number));
        const QList<QString> childKeys = [&] {
            QList<QString> keys;
            for (int child : children)
                keys.append(tree.node(child).key);
            return keys;
        }();
        for (const QString& key : childKeys) {
            const int child = tree.indexOfKey(key);
            if (child != 0)
                DeleteCategoryTree(tree, child);
        }
        return 1;
    } catch (const Fault&) {
        return 0;
    }
}

void DbHelper::DeleteTopicsOfCategory(qint32 number)
{
    library().execute(QStringLiteral("DELETE FROM tblTopics WHERE CatID = %1").arg(number));
}

int DbHelper::DeleteTopic(qint32 id)
{
    try {
        library().execute(QStringLiteral("DELETE FROM tblTopics WHERE ID = %1").arg(id));
        return 1;
    } catch (const Fault&) {
        return 0;
    }
}
