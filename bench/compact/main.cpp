// Compacts libraries from which many posts were deleted and prints the old and
// the new file size and the time the compaction took; then the time the check
// of the file takes when a library is opened, and the time of a backup.
// Compaction works in place, so another program that has the library open
// waits for it (up to the engine's busy time-out): the large library shows
// how long that wait is.
#include "maintenance/FileOps.h"
#include "maintenance/LibraryCompactor.h"
#include "store/Database.h"
#include "store/Library.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

struct Shape
{
    const char* name;
    int threads;
    int postsPerThread;
    int deletedThreads;
};

constexpr Shape kShapes[] = {
    {"small", 60, 200, 50},   // 10,000 of 12,000 posts deleted
    {"large", 60, 1000, 10},  // 10,000 of 60,000 posts deleted
};

QString postBody(int post)
{
    QString body;
    for (int line = 0; line < 8; ++line)
        body += QStringLiteral("<p>第%1楼 第%2行：楼主说得好，这一段写得很细致，值得一读。</p>")
                    .arg(post)
                    .arg(line);
    return body;
}

QString buildLibrary(const QTemporaryDir& dir, const Shape& shape, QTextStream& out)
{
    const QString path = dir.filePath(QStringLiteral("%1.mdb").arg(QLatin1String(shape.name)));
    if (Library::create(path))
        return QString();
    auto db = Database::open(path, false);
    Transaction transaction(*db);
    int post = 0;
    for (int t = 0; t < shape.threads; ++t) {
        db->execute(QStringLiteral("INSERT INTO tblTopics (FTitle, FAuthor, Furl) VALUES (?, ?, ?)"),
                    {QStringLiteral("帖子 %1").arg(t), QStringLiteral("楼主%1").arg(t % 7),
                     QStringLiteral("http://www.tianya.cn/publicforum/content/free/1/%1.shtml").arg(t)});
        const qint64 topic = db->lastInsertId();
        for (int p = 0; p < shape.postsPerThread; ++p, ++post) {
            db->execute(QStringLiteral("INSERT INTO tblArticles (FPostTitle, FPostContent, TopicID, "
                                       "FPosturl, FRead) VALUES (?, ?, ?, ?, 0)"),
                        {QStringLiteral("作者：网友%1　回复日期：2010-5-1 12:%2").arg(post % 97).arg(post),
                         postBody(post), topic, QString::number(p / 20 + 1)});
        }
    }
    transaction.commit();
    db->execute(QStringLiteral("DELETE FROM tblTopics WHERE ID <= %1").arg(shape.deletedThreads));
    Query left = db->query(QStringLiteral("SELECT count(*) FROM tblArticles"));
    out << shape.name << ": posts stored: " << shape.threads * shape.postsPerThread
        << ", deleted: " << shape.deletedThreads * shape.postsPerThread
        << ", left: " << left.integer(0) << "\n";
    return path;
}

bool measure(const QTemporaryDir& dir, const Shape& shape, QTextStream& out)
{
    const QString path = buildLibrary(dir, shape, out);
    if (path.isEmpty()) {
        out << "cannot create the library\n";
        return false;
    }
    QElapsedTimer timer;
    timer.start();
    std::unique_ptr<Library> library = Library::open(path);
    out << "opening with the check of the file took " << timer.elapsed() << " ms\n";
    if (!library) {
        out << "cannot open the library\n";
        return false;
    }
    FileOps ops;
    timer.restart();
    const UpkeepResult result = LibraryCompactor(ops).compact(*library);
    const qint64 compaction = timer.elapsed();
    if (!result.ok()) {
        out << "compaction failed: " << result.message << "\n";
        return false;
    }
    out << "Old Filesize: " << result.oldSize << " bytes\n"
        << "New Filesize: " << result.newSize << " bytes\n"
        << "compaction took " << compaction << " ms\n";

    timer.restart();
    const UpkeepResult copy = LibraryCompactor(ops).backup(
        *library, dir.filePath(QStringLiteral("%1 backup.mdb").arg(QLatin1String(shape.name))));
    out << "backup took " << timer.elapsed() << " ms\n";
    return copy.ok() && result.newSize < result.oldSize;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTemporaryDir dir;
    bool ok = true;
    for (const Shape& shape : kShapes)
        ok = measure(dir, shape, out) && ok;
    return ok ? 0 : 1;
}
