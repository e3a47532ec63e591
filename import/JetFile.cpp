/*
 * Opens a database file through libmdb and hands out its tables by name. Each stage runs
 * JetFileCheck before libmdb parses the same part: the file as a whole, the catalog's definition,
 * then the definition of each table asked for. A failure returns null and leaves the reason in
 * *refusal. Tables work on the file's libmdb handle, which closes with the JetFile, so they must
 * not be used after it is gone.
 */
#include "import/JetFile.h"

#include "import/JetEngine.h"

#include <QCoreApplication>
#include <QDir>

namespace {

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// Whether a column stored as columnType can serve where type is wanted. Integer takes all three
// whole-number widths, so a byte column does where a long one is expected.
bool readsAs(int columnType, JetTable::Type type)
{
    switch (type) {
    case JetTable::Type::Text:
        return columnType == MDB_TEXT || columnType == MDB_MEMO;
    case JetTable::Type::Integer:
        return columnType == MDB_BYTE || columnType == MDB_INT || columnType == MDB_LONGINT;
    case JetTable::Type::YesNo:
        return columnType == MDB_BOOL;
    }
    return false;
}

} // namespace

// mFile is built from mPath because path has already been moved from; this needs mPath declared
// before mFile.
JetFile::JetFile(QString path, qint64 pages, std::unique_ptr<JetEngine> engine)
    : mPath(std::move(path)), mPages(pages), mEngine(std::move(engine)), mFile(mPath)
{
}

JetFile::~JetFile()
{
    // open builds a JetFile only once mdb_open has succeeded, so the handle is not null here.
    mdb_close(mEngine->handle);
}

std::unique_ptr<JetFile> JetFile::open(const QString& path, JetRefusal* refusal)
{
    qint64 pages = 0;
    *refusal = JetFileCheck::checkFile(path, &pages);
    if (!refusal->ok())
        return nullptr;
    // The catalog is a table like the others, on the third page.
    {
        // Pages count from 0, hence the 2 passed below for the third page. The scope closes this
        // QFile before libmdb opens the path.
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            *refusal =
                JetRefusal::of(JetRefusal::Kind::Unreadable,
                               QCoreApplication::translate("JetFile", "无法读取文件 %1：%2。")
                                   .arg(shown(path), file.errorString()));
            return nullptr;
        }
        *refusal = JetFileCheck::checkTableDefinition(file, path, pages, 2);
        if (!refusal->ok())
            return nullptr;
    }
    MdbHandle* handle = mdb_open(QFile::encodeName(path).constData(), MDB_NOFLAGS);
    if (!handle) {
        *refusal = JetRefusal::of(JetRefusal::Kind::Damaged,
                                  JetFileCheck::damaged(path, QCoreApplication::translate(
                                                                  "JetFile", "打不开它的第一页")));
        return nullptr;
    }
    // From here the JetFile owns the handle, so the failing return below closes it through the
    // destructor.
    std::unique_ptr<JetFile> file(new JetFile(path, pages, std::make_unique<JetEngine>(JetEngine{handle})));
    // mFile stays open because table reads definition pages through it; the catalog read here is
    // the list table searches.
    if (!file->mFile.open(QIODevice::ReadOnly) || !mdb_read_catalog(handle, MDB_TABLE)) {
        *refusal = JetRefusal::of(JetRefusal::Kind::Damaged,
                                  JetFileCheck::damaged(path, QCoreApplication::translate(
                                                                  "JetFile", "读不出它的表目录")));
        return nullptr;
    }
    return file;
}

std::unique_ptr<JetTable> JetFile::table(const QString& name, const QList<JetTable::Column>& columns,
                                         JetRefusal* refusal)
{
    MdbCatalogEntry* entry = nullptr;
    // The first table entry whose name matches, ignoring case, wins.
    for (guint i = 0; mEngine->handle->catalog && i < mEngine->handle->catalog->len; ++i) {
        auto* candidate = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mEngine->handle->catalog, i));
        if (candidate->object_type == MDB_TABLE &&
            QString::fromUtf8(candidate->object_name).compare(name, Qt::CaseInsensitive) == 0) {
            entry = candidate;
            break;
        }
    }
    if (!entry) {
        *refusal = JetRefusal::of(
            JetRefusal::Kind::MissingTables,
            QCoreApplication::translate("JetFile", "文件 %1 不是旧版程序的帖子库：它没有 %2 表。")
                .arg(shown(mPath), name));
        return nullptr;
    }
    *refusal = JetFileCheck::checkTableDefinition(mFile, mPath, mPages, quint32(entry->table_pg));
    // mdb_read_table must come after this check, so that libmdb parses only a definition that
    // passed it.
    if (!refusal->ok())
        return nullptr;
    MdbTableDef* table = mdb_read_table(entry);
    if (!table || !mdb_read_columns(table)) {
        // No JetTable holds the definition yet, so each failing return from here on has to free
        // it.
        if (table)
            mdb_free_tabledef(table);
        *refusal = JetRefusal::of(
            JetRefusal::Kind::Damaged,
            JetFileCheck::damaged(
                mPath, QCoreApplication::translate("JetFile", "%1 表的定义读不出").arg(name)));
        return nullptr;
    }
    QList<int> positions;
    QList<JetTable::Type> types;
    QStringList missing;
    // positions and types run parallel to columns: asking for A and B of a table that stores B, A
    // gives positions 1, 0. A column with the right name but an unsuitable type counts as missing.
    for (const JetTable::Column& wanted : columns) {
        int found = -1;
        for (guint i = 0; i < table->num_cols; ++i) {
            const auto* col = static_cast<MdbColumn*>(g_ptr_array_index(table->columns, i));
            if (QString::fromUtf8(col->name).compare(wanted.name, Qt::CaseInsensitive) == 0 &&
                readsAs(col->col_type, wanted.type)) {
                found = int(i);
                break;
            }
        }
        if (found < 0)
            missing.append(wanted.name);
        // A missing column adds -1 to keep the lists in step; the search goes on so that the
        // message can name every missing one.
        positions.append(found);
        types.append(wanted.type);
    }
    // This return keeps a position of -1 from reaching JetTable.
    if (!missing.isEmpty()) {
        mdb_free_tabledef(table);
        *refusal =
            JetRefusal::of(JetRefusal::Kind::MissingTables,
                           QCoreApplication::translate(
                               "JetFile", "文件 %1 不是旧版程序的帖子库：它的 %2 表缺少 %3 列，"
                                          "或者这些列的类型不对。")
                               .arg(shown(mPath), name,
                                    missing.join(QCoreApplication::translate("JetFile", "、"))));
        return nullptr;
    }
    *refusal = {};
    return std::unique_ptr<JetTable>(new JetTable(*mEngine, table, positions, types, mPath, mPages));
}
