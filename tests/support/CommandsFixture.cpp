/*
 * Builds library files with known rows and reads them back in forms that compare easily: raw
 * bytes, row counts, folder names. The file is created through Library, but its rows go in as
 * plain SQL through Database.
 */
#include "CommandsFixture.h"

#include "store/Database.h"
#include "store/Library.h"

#include <QDir>
#include <QFile>

QString CommandsFixture::makeLibrary(const QString& name,
                                     const QList<QPair<QString, QString>>& threads,
                                     int postsPerThread, int postBytes)
{
    const QString path = dir.path(name);
    const StoreError created = Library::create(path);
    EXPECT_TRUE(created.ok()) << created.message.toStdString();
    auto db = Database::open(path, false);
    Transaction transaction(*db);
    // Runs on across threads, so no two headers in the file carry the same number: with three
    // posts per thread, the second thread starts at 3.
    int post = 0;
    for (const auto& [title, starter] : threads) {
        db->execute(QStringLiteral("INSERT INTO tblTopics (FTitle, FAuthor, Furl) VALUES (?, ?, ?)"),
                    {title, starter, QStringLiteral("http://www.tianya.cn/t/%1.shtml").arg(title)});
        // Read before the posts go in, since their inserts would change the last row id.
        const qint64 topic = db->lastInsertId();
        for (int i = 0; i < postsPerThread; ++i, ++post) {
            db->execute(QStringLiteral("INSERT INTO tblArticles (FPostTitle, FPostContent, TopicID, "
                                       "FPosturl, FRead) VALUES (?, ?, ?, ?, 0)"),
                        {QStringLiteral("作者：%1  回复日期：2010-1-1 %2").arg(starter).arg(post),
                         QString(postBytes, QLatin1Char('x')), topic, QStringLiteral("p1")});
        }
    }
    transaction.commit();
    return path;
}

std::unique_ptr<Library> CommandsFixture::openLibrary(const QString& path)
{
    StoreError error;
    std::unique_ptr<Library> library = Library::open(path, &error);
    EXPECT_TRUE(library) << error.message.toStdString();
    return library;
}

QByteArray CommandsFixture::bytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    // An empty file gives the same result as one that cannot be opened.
    return file.readAll();
}

QString CommandsFixture::counts(const QString& path)
{
    auto db = Database::open(path, true);
    QStringList parts;
    // The order here is the order in the result; two threads of three posts give "2/6/" and then
    // the categories. Table names cannot be bound as parameters, hence arg().
    for (const char* table : {"tblTopics", "tblArticles", "Category"}) {
        Query q = db->query(QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(table)));
        parts.append(QString::number(q.integer(0)));
    }
    return parts.join(QLatin1Char('/'));
}

QStringList CommandsFixture::folderEntries() const
{
    // Hidden entries count too, so a leftover dot file shows up.
    return QDir(dir.root()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                                      QDir::Name);
}
