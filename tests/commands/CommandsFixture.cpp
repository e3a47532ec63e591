#include "CommandsFixture.h"

#include "store/Database.h"
#include "store/DbHelper.h"

#include <QDir>
#include <QFile>

CommandsFixture::CommandsFixture()
{
    // The reader is built from the shell, so the shell can get its pointer only here, once both
    // members exist.
    shell.setReader(&reader);
}

CommandsFixture::~CommandsFixture()
{
    // Runs before the members are destroyed, so the library is closed while its folder still
    // exists.
    shell.store().CloseLibrary();
}

QString CommandsFixture::makeLibrary(const QString& name,
                                     const QList<QPair<QString, QString>>& threads,
                                     int postsPerThread, int postBytes)
{
    const QString path = DbHelper::CreateLibrary(dir.path(name), {});
    // An ASSERT cannot be used in a function that returns a value, so this records the failure and
    // goes on.
    EXPECT_FALSE(path.isEmpty());
    auto db = Database::open(path, false);
    Transaction transaction(*db);
    // Counts on across the threads, so two posts by one starter never share a title.
    int post = 0;
    for (const auto& [title, starter] : threads) {
        db->execute(QStringLiteral("INSERT INTO tblTopics (FTitle, FAuthor, Furl) VALUES (?, ?, ?)"),
                    {title, starter, QStringLiteral("http://www.tianya.cn/t/%1.shtml").arg(title)});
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

// Requires a path to an existing library. An ASSERT here ends this function only, before the tree
// is filled.
void CommandsFixture::openInShell(const QString& path)
{
    shell.mDbPath = path;
    shell.mDbOpen = shell.store().OpenLibrary(path);
    ASSERT_TRUE(shell.mDbOpen) << shell.store().lastError().toStdString();
    shell.store().FillAuthorTree(shell.tree());
}

QByteArray CommandsFixture::bytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

QString CommandsFixture::counts(const QString& path)
{
    auto db = Database::open(path, true);
    QStringList parts;
    for (const char* table : {"tblTopics", "tblArticles", "Category"}) {
        // The table name is put into the text because SQL cannot bind a name as a parameter; the
        // names come from the fixed list above.
        Query q = db->query(QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(table)));
        parts.append(QString::number(q.integer(0)));
    }
    return parts.join(QLatin1Char('/'));
}

QStringList CommandsFixture::folderEntries() const
{
    return QDir(dir.root()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                                      QDir::Name);
}
