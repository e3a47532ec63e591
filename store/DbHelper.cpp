/*
 * Creates, opens and closes the library and runs the queries behind the author tree, the thread
 * list and the category commands. One Library is held at a time, and queries reach its database
 * through library() and catalogue(), which throw a Fault while none is open. The commands that
 * return 1 or 0 turn a Fault into 0. Tree positions and database rows are tied together by row
 * order and by the numbers inside node keys, so the queries and the code that builds keys must
 * change together.
 */
#include "store/DbHelper.h"

#include "store/AuthorTreeModel.h"
#include "store/Library.h"
#include "store/StepRunner.h"
#include "store/ThreadListModel.h"

#include <QDir>
#include <QFileInfo>


namespace {

// FillAuthorTree and AuthorNodeIndex share this text because the index is worked out from the row
// order alone; a different order in either would select the wrong author.
const QString kDistinctAuthors =
    QStringLiteral("SELECT DISTINCT tblTopics.FAuthor From tblTopics ORDER BY tblTopics.FAuthor;");

// A node key's number after its first character, read as a 16-bit integer.
qint16 keyNumber(const QString& key)
{
    // "C12" gives 12, while "M_TOP" leaves "_TOP", which is no number and throws, as does an empty
    // key.
    bool ok = false;
    const int value = key.mid(1).trimmed().toInt(&ok);
    if (!ok)
        throw Fault(13, QStringLiteral("Type mismatch"));
    // Checked before narrowing, since 40000 would otherwise wrap to -25536 and name another row.
    if (value < -32768 || value > 32767)
        throw Fault(6, QStringLiteral("Overflow"));
    return qint16(value);
}

QString nullableText(const Query& q, int column)
{
    return q.isNull(column) ? QString() : q.text(column);
}

} // namespace

QString DbHelper::CreateLibrary(const QString& path, const std::function<QString()>& askNewPath,
                                QString* reason)
{
    QString current = path;
    for (;;) {
        const StoreError error = Library::create(current);
        if (reason)
            *reason = error.message;
        if (error.ok())
            return current;
        // Only an invalid path is worth another try; an existing file, for one, ends here with its
        // message left in reason.
        if (error.kind != StoreError::Kind::InvalidPath || !askNewPath)
            return QString();
        current = askNewPath();
        if (current.isEmpty())
            return QString();
    }
}

bool DbHelper::OpenLibrary(const QString& path)
{
    StoreError error;
    std::unique_ptr<Library> library = Library::open(path, &error);
    if (!library) {
        mLastError = error.message;
        return false;
    }
    // The new library is already open here. The assignment destroys the previous one, so
    // references obtained from catalogue() before this must not be used again.
    mLibrary = std::move(library);
    mLastError.clear();
    return true;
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
}

Database& DbHelper::library() const
{
    return catalogue().database();
}

Library& DbHelper::catalogue() const
{
    if (!mLibrary)
        throw Fault(FaultCode::ObjectNotSet,
                    QStringLiteral("Object variable or With block variable not set"));
    return *mLibrary;
}

bool DbHelper::IsLibraryReadOnly(const QString& path)
{
    return Library::isFileReadOnly(path);
}

bool DbHelper::FileExists(const QString& path)
{
    return Library::fileExists(path);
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
    // Stays empty when the query fails; the last step then adds nothing and the tree shows its
    // root alone.
    std::optional<Query> authors;
    run.step([&] { authors.emplace(library().query(kDistinctAuthors)); });
    run.step([&] { tree.clear(); });
    run.step([&] { tree.addNode(QString(), kRootKey, kRootText, kRootImage, kRootImage); });
    run.step([&] {
        if (!authors)
            return;
        for (; !authors->eof(); authors->next()) {
            // Keys count rows from 0, so the first author is "C0"; the number is a position, not
            // an ID.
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
        // The root comes first in the tree, so row 0 has index 2 and row 3 has index 5. This holds
        // while the authors are the same as when the tree was filled.
        for (int index = 2; !authors.eof(); authors.next(), ++index) {
            // A null author matches nothing but still advances the index, because it has a node
            // too.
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
        // A thread whose author is null is never listed, since SQL's = does not match null.
        Query threads = library().query(
            QStringLiteral("SELECT ID, FTitle, Furl, FAuthor FROM tblTopics WHERE FAuthor = ?"),
            {author});
        for (; !threads.eof(); threads.next()) {
            const QString id = QString::number(threads.integer(0));
            // ID 17 gets the key "k,17"; the columns are title, author, address, hence 1, 3, 2.
            list.addItem(QStringLiteral("k,") + id, id, kThreadIcon, kThreadIcon,
                         {nullableText(threads, 1), nullableText(threads, 3),
                          nullableText(threads, 2)});
        }
    } catch (const Fault&) {
        // A failure midway also drops the rows already added, so a partial list is never shown.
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
        // An UPDATE that matches no row succeeds, so without this lookup an unknown number would
        // report 1.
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
        // Throws for a key without a number, such as the root's, before anything is deleted.
        const qint16 number = keyNumber(tree.node(nodeIndex).key);
        {
            // The inner block finalizes this SELECT before the deletes start.
            Query row = library().query(
                QStringLiteral("SELECT ID,CatName,Parent FROM Category WHERE ID = %1").arg(number));
            if (row.eof())
                return 0;
        }
        library().execute(QStringLiteral("DELETE FROM Category WHERE ID = %1").arg(number));
        library().execute(QStringLiteral("DELETE FROM tblTopics WHERE CatID = %1").arg(number));
        // Children are remembered by key, because an index may mean another node once the tree
        // changes; each key is looked up again just before its turn.
        const QList<QString> childKeys = [&] {
            QList<QString> keys;
            for (int child : children)
                keys.append(tree.node(child).key);
            return keys;
        }();
        for (const QString& key : childKeys) {
            const int child = tree.indexOfKey(key);
            // Index 0 means the key is gone. A child's own result is ignored, so 1 speaks for this
            // node only.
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

// Defined here, where Library is a complete type; the header only declares it, and unique_ptr
// needs the full type to destroy it.
DbHelper::DbHelper() = default;
DbHelper::~DbHelper() = default;

bool DbHelper::isDamaged() const
{
    // Answers false when no library is open, where catalogue() would throw.
    return mLibrary && mLibrary->isDamaged();
}
