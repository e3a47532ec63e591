// Compacts a library from which 10,000 posts were deleted and prints the old
// and the new file size and the time the compaction took.
#include "commands/FileOps.h"
#include "commands/LibraryCompactor.h"
#include "store/Database.h"
#include "store/DbHelper.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

constexpr int kThreads = 60;
constexpr int kPostsPerThread = 200;
constexpr int kDeletedThreads = 50; // 50 × 200 = 10,000 posts

QString postBody(int post)
{
    QString body;
    for (int line = 0; line < 8; ++line)
        body += QStringLiteral("<p>第%1楼 第%2行：楼主说得好，这一段写得很细致，值得一读。</p>")
                    .arg(post)
                    .arg(line);
    return body;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTemporaryDir dir;
    const QString path = DbHelper::CreateLibrary(dir.filePath(QStringLiteral("bench.mdb")), {});
    if (path.isEmpty()) {
        out << "cannot create the library\n";
        return 1;
    }
    {
        auto db = Database::open(path, false);
        Transaction transaction(*db);
        int post = 0;
        for (int t = 0; t < kThreads; ++t) {
            db->execute(QStringLiteral("INSERT INTO tblTopics (FTitle, FAuthor, Furl) VALUES (?, ?, ?)"),
                        {QStringLiteral("帖子 %1").arg(t), QStringLiteral("楼主%1").arg(t % 7),
                         QStringLiteral("http://www.tianya.cn/publicforum/content/free/1/%1.shtml").arg(t)});
            const qint64 topic = db->lastInsertId();
            for (int p = 0; p < kPostsPerThread; ++p, ++post) {
                db->execute(QStringLiteral("INSERT INTO tblArticles (FPostTitle, FPostContent, TopicID, "
                                           "FPosturl, FRead) VALUES (?, ?, ?, ?, 0)"),
                            {QStringLiteral("作者：网友%1  回复日期：2010-5-1 12:%2").arg(post % 97).arg(post),
                             postBody(post), topic, QString::number(p / 20 + 1)});
            }
        }
        transaction.commit();
        db->execute(QStringLiteral("DELETE FROM tblTopics WHERE ID <= %1").arg(kDeletedThreads));
        Query left = db->query(QStringLiteral("SELECT count(*) FROM tblArticles"));
        out << "posts stored: " << kThreads * kPostsPerThread << ", deleted: "
            << kDeletedThreads * kPostsPerThread << ", left: " << left.integer(0) << "\n";
    }

    FileOps ops;
    QElapsedTimer timer;
    timer.start();
    const LibraryCompactor::Result result = LibraryCompactor(ops).compact(path);
    const qint64 elapsed = timer.elapsed();
    if (!result.done) {
        out << "compaction failed: " << result.error << "\n";
        return 1;
    }
    out << "Old Filesize: " << result.oldSize << " bytes\n"
        << "New Filesize: " << result.newSize << " bytes\n"
        << "compaction took " << elapsed << " ms\n";
    return result.newSize < result.oldSize ? 0 : 1;
}
