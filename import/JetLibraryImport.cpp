/*
 * Copies the rows of the old file's three tables into the library through one ImportUnit.
 * Categories are read first, then threads, then posts, because each step looks up new numbers that
 * the step before it recorded under the old ones. Any failure on the way returns before commit(),
 * the last store call of run(). intoFile() wraps this for a library given by path: it tests the
 * old file, creates the library if needed, runs the import and then the indexing, and removes a
 * library it created if the import failed.
 */
#include "import/JetLibraryImport.h"

#include "import/JetFile.h"
#include "store/Library.h"
#include "store/LibraryGuard.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

namespace JetLibraryImport {

namespace {

using Column = JetTable::Column;
using Type = JetTable::Type;

// The position in this list is the number that the reading code in run() passes to integer() and
// text(): 0 is ID, 1 CatName, 2 Parent. The same holds for the two lists below, so a reordered or
// inserted column means changing those calls too.
const QList<Column> kCategoryColumns = {
    {QStringLiteral("ID"), Type::Integer},
    {QStringLiteral("CatName"), Type::Text},
    {QStringLiteral("Parent"), Type::Integer},
};
const QList<Column> kThreadColumns = {
    {QStringLiteral("ID"), Type::Integer},      {QStringLiteral("FTitle"), Type::Text},
    {QStringLiteral("CatID"), Type::Integer},   {QStringLiteral("FComment"), Type::Text},
    {QStringLiteral("FAuthor"), Type::Text},    {QStringLiteral("Furl"), Type::Text},
};
const QList<Column> kPostColumns = {
    {QStringLiteral("ID"), Type::Integer},        {QStringLiteral("FPostTitle"), Type::Text},
    {QStringLiteral("FPostContent"), Type::Text}, {QStringLiteral("TopicID"), Type::Integer},
    {QStringLiteral("FPosturl"), Type::Text},     {QStringLiteral("FRead"), Type::YesNo},
};

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// The message is copied to the result as well, so a caller can show result.message whatever the
// kind is.
JetImportResult refused(const JetRefusal& refusal)
{
    JetImportResult result;
    result.kind = JetImportResult::Kind::Refused;
    result.refusal = refusal;
    result.message = refusal.message;
    return result;
}

JetImportResult storeFailed(const QString& oldPath, const StoreError& error)
{
    JetImportResult result;
    result.kind = JetImportResult::Kind::StoreFailed;
    result.storeError = error;
    // The reasons a user can act on are said in words; the engine's own
    // message says the rest.
    const QString reason =
        error.kind == StoreError::Kind::ReadOnly
            ? QCoreApplication::translate("JetLibraryImport", "帖子库为只读，不能写入")
        : error.kind == StoreError::Kind::NoSpace
            ? QCoreApplication::translate("JetLibraryImport", "磁盘空间不足")
            : error.message;
    result.message =
        QCoreApplication::translate("JetLibraryImport", "%1 没有导入，帖子库保持原样：%2。")
            .arg(shown(oldPath), reason);
    return result;
}

// The first clause is always there; the others are added only when their count is above zero.
QString summary(const QString& oldPath, const JetImportResult& result)
{
    const ImportCounts& c = result.counts;
    QString text =
        QCoreApplication::translate("JetLibraryImport", "已从 %1 导入 %2 个新帖子、%3 条回复")
            .arg(shown(oldPath))
            .arg(c.threadsAdded)
            .arg(c.postsAdded);
    if (c.threadsMerged > 0)
        text += QCoreApplication::translate("JetLibraryImport",
                                            "；%1 个帖子库里已有的帖子补上了缺少的回复")
                    .arg(c.threadsMerged);
    if (c.categoriesAdded > 0)
        text += QCoreApplication::translate("JetLibraryImport", "；新建分类 %1 个")
                    .arg(c.categoriesAdded);
    if (c.postsKnown > 0)
        text += QCoreApplication::translate("JetLibraryImport",
                                            "；%1 条回复帖子库里已经有了，没有重复导入")
                    .arg(c.postsKnown);
    if (result.orphanPosts > 0)
        text +=
            QCoreApplication::translate("JetLibraryImport", "；%1 条回复不属于任何帖子，没有导入")
                .arg(result.orphanPosts);
    return text + QCoreApplication::translate("JetLibraryImport", "。");
}

// The rows the three tables hold together, for progress.
qint64 total(const QList<JetTable*>& tables)
{
    qint64 rows = 0;
    for (const JetTable* table : tables)
        rows += table->rowCount();
    // Empty tables still give a total of 1, so a progress display that divides by it does not
    // divide by zero.
    return qMax<qint64>(rows, 1);
}

} // namespace

JetImportResult run(const QString& oldPath, Library& library, const Progress& progress)
{
    if (LibraryGuard::sameFile(oldPath, library.path()))
        return refused(JetRefusal::of(
            JetRefusal::Kind::OurLibrary,
            QCoreApplication::translate("JetLibraryImport",
                                        "文件 %1 就是要导入的帖子库本身，不能导入到它自己。")
                .arg(shown(oldPath))));
    JetRefusal refusal;
    // Declared before the tables so that it is destroyed after them: each JetTable holds a
    // reference to the engine this file owns.
    const std::unique_ptr<JetFile> file = JetFile::open(oldPath, &refusal);
    if (!file)
        return refused(refusal);
    std::unique_ptr<JetTable> categories = file->table(QStringLiteral("Category"), kCategoryColumns, &refusal);
    if (!categories)
        return refused(refusal);
    std::unique_ptr<JetTable> threads = file->table(QStringLiteral("tblTopics"), kThreadColumns, &refusal);
    if (!threads)
        return refused(refusal);
    std::unique_ptr<JetTable> posts = file->table(QStringLiteral("tblArticles"), kPostColumns, &refusal);
    if (!posts)
        return refused(refusal);

    // Begun only after all three tables were found, so a file without one of them is refused
    // before the library is written to.
    StoreResult<std::unique_ptr<ImportUnit>> begun = ImportUnit::begin(library);
    if (!begun.ok())
        return storeFailed(oldPath, begun.error);
    ImportUnit& unit = *begun.value;
    const qint64 rows = total({categories.get(), threads.get(), posts.get()});
    qint64 read = 0;
    // Reports once in 256 rows, counted across the three tables: 600 rows give reports at 256 and
    // 512, and the call after the last post brings the display to the end.
    auto step = [&] {
        if (progress && (++read % 256 == 0))
            progress(Stage::Reading, read, rows);
    };

    // Categories first, each at the top level; the ones added then go under
    // their parents, once every category has its number here.
    QHash<qint64, qint32> categoryIds;
    // Pairs of a category's new number and its parent's old number. The parent's row may come
    // later in the table, so the old number cannot be translated yet.
    QList<QPair<qint32, qint64>> parents;
    while (categories->next()) {
        step();
        const std::optional<qint64> oldId = categories->integer(0);
        bool added = false;
        StoreResult<qint32> id = unit.category(categories->text(1).value_or(QString()), &added);
        if (!id.ok())
            return storeFailed(oldPath, id.error);
        // Categories the library already had are recorded too, so that threads and child
        // categories find them. A row without an ID is still stored, but nothing can refer to it.
        if (oldId)
            categoryIds.insert(*oldId, id.value);
        // Only categories added now are given a parent; one that was there before stays where the
        // library has it.
        if (added)
            parents.append({id.value, categories->integer(2).value_or(0)});
    }
    // next() returns false both at the end of the table and on damage, so failure() has to be
    // asked after each of the loops. Without this a damaged table would pass for a short one.
    if (!categories->failure().ok())
        return refused(categories->failure());
    for (const auto& [id, oldParent] : std::as_const(parents)) {
        const auto parent = categoryIds.constFind(oldParent);
        // A parent that is not in the file leaves the category at the top level, and so does one
        // that turns out to be the category itself.
        if (parent == categoryIds.constEnd() || *parent == id)
            continue;
        if (const StoreError error = unit.setParent(id, *parent); !error.ok())
            return storeFailed(oldPath, error);
    }

    QHash<qint64, qint32> threadIds;
    while (threads->next()) {
        step();
        ImportedThread thread;
        thread.title = threads->text(1).value_or(QString());
        // A thread whose category is missing or unknown is still imported, with the category field
        // left at its default.
        if (const std::optional<qint64> category = threads->integer(2); category) {
            const auto found = categoryIds.constFind(*category);
            if (found != categoryIds.constEnd())
                thread.category = *found;
        }
        thread.comment = threads->text(3).value_or(QString());
        thread.starter = threads->text(4).value_or(QString());
        thread.address = threads->text(5).value_or(QString());
        StoreResult<ImportedThreadPlace> place = unit.thread(thread);
        if (!place.ok())
            return storeFailed(oldPath, place.error);
        if (const std::optional<qint64> oldId = threads->integer(0); oldId)
            threadIds.insert(*oldId, place.value.id);
    }
    if (!threads->failure().ok())
        return refused(threads->failure());

    JetImportResult result;
    while (posts->next()) {
        step();
        const std::optional<qint64> topic = posts->integer(3);
        // A post without a topic number and one whose topic is not in the map both end up at
        // constEnd() and are counted as orphans.
        const auto thread = topic ? threadIds.constFind(*topic) : threadIds.constEnd();
        if (thread == threadIds.constEnd()) {
            ++result.orphanPosts;
            continue;
        }
        ImportedPost post;
        post.order = posts->integer(0).value_or(0);
        post.header = posts->text(1).value_or(QString());
        post.bodyHtml = posts->text(2).value_or(QString());
        post.pageId = posts->text(4).value_or(QString());
        post.read = posts->yes(5);
        // Reading a long text can fail after next() has succeeded, and then yields an empty
        // string. The test comes before addPost() so that such a post is not stored as empty; the
        // check after the loop turns the failure into a refusal.
        if (!posts->failure().ok())
            break;
        if (const StoreError error = unit.addPost(*thread, post); !error.ok())
            return storeFailed(oldPath, error);
    }
    if (!posts->failure().ok())
        return refused(posts->failure());
    if (progress)
        progress(Stage::Reading, rows, rows);

    StoreResult<ImportCounts> committed = unit.commit();
    if (!committed.ok())
        return storeFailed(oldPath, committed.error);
    result.counts = committed.value;
    result.message = summary(oldPath, result);
    return result;
}

// Kept apart from run() so that a failure here does not undo a committed import; intoFile() puts
// it in indexError and leaves the result's kind as Done.
StoreError indexImported(Library& library, const Progress& progress)
{
    return library.indexWaitingPosts([&](qint64 done, qint64 all) {
        if (progress)
            progress(Stage::Indexing, done, all);
    });
}

JetImportResult intoFile(const QString& oldPath, const QString& libraryPath, const Progress& progress)
{
    if (LibraryGuard::sameFile(oldPath, libraryPath))
        return refused(JetRefusal::of(
            JetRefusal::Kind::OurLibrary,
            QCoreApplication::translate("JetLibraryImport",
                                        "文件 %1 就是要导入的帖子库本身，不能导入到它自己。")
                .arg(shown(oldPath))));
    // The old file is looked at before a library is made for it, so that a
    // file that cannot be imported leaves nothing behind.
    {
        // The file opened here is closed again at once, and run() opens it anew. Missing tables
        // are not noticed at this point; run() finds them, and the cleanup at the end then removes
        // a library made for the import.
        JetRefusal refusal;
        if (!JetFile::open(oldPath, &refusal))
            return refused(refusal);
    }
    // Remembered before anything is created, because later the file exists in both cases and only
    // one made here may be removed.
    const bool made = !Library::fileExists(libraryPath);
    if (made) {
        if (const StoreError error = Library::create(libraryPath); !error.ok())
            return storeFailed(oldPath, error);
    }
    JetImportResult result;
    {
        // The inner block makes sure the library is closed before the file is removed below.
        StoreError error;
        std::unique_ptr<Library> library = Library::open(libraryPath, &error);
        if (!library) {
            result = storeFailed(oldPath, error);
        } else {
            result = run(oldPath, *library, progress);
            if (result.ok())
                result.indexError = indexImported(*library, progress);
        }
    }
    if (!result.ok() && made)
        QFile::remove(libraryPath);
    return result;
}

// The base name keeps inner dots: "a.b.mdb" gives the base "a.b" and the suffix "mdb". A name
// without a suffix gets "mdb".
QString libraryNameBeside(const QString& oldPath)
{
    const QFileInfo old(oldPath);
    const QString suffix = old.suffix().isEmpty() ? QStringLiteral("mdb") : old.suffix();
    for (int n = 1;; ++n) {
        const QString name = n == 1 ? QStringLiteral("%1 (Velmora).%2").arg(old.completeBaseName(), suffix)
                                    : QStringLiteral("%1 (Velmora %2).%3").arg(old.completeBaseName()).arg(n).arg(suffix);
        const QString path = old.dir().filePath(name);
        if (!QFileInfo::exists(path))
            return path;
    }
}

} // namespace JetLibraryImport
