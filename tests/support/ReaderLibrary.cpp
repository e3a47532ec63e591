/*
 * Creates an empty library in a temporary folder and puts threads and posts into it with plain
 * SQL. The id addThread returns is what addPost and addRaw take as their topic, and the id those
 * return is what readState asks for. One serial number runs through the generated addresses and
 * headers, so two of them never carry the same number.
 */
#include "ReaderLibrary.h"

#include <gtest/gtest.h>

#include <stdexcept>

ReaderLibrary::ReaderLibrary()
{
    mPath = mDir.path(QStringLiteral("library.mdb"));
    StoreError error = Library::create(mPath);
    EXPECT_TRUE(error.ok()) << error.message.toStdString();
    // mDir is declared before mLibrary, so the library is destroyed before its folder is removed.
    mLibrary = Library::open(mPath, &error);
    // Every test reads the library: none is no use going on.
    if (!mLibrary)
        throw std::runtime_error(error.message.toStdString());
}

qint32 ReaderLibrary::addThread(const QString& title, const QString& starter, const QString& url)
{
    const QString address =
        url.isEmpty() ? QStringLiteral("http://www.tianya.cn/publicforum/content/free/1/%1.shtml")
                            .arg(++mSerial)
                      : url;
    db().execute(QStringLiteral("INSERT INTO tblTopics (FTitle, CatID, FAuthor, Furl) "
                                "VALUES (?, 0, ?, ?)"),
                 {title, starter, address});
    return qint32(db().lastInsertId());
}

qint64 ReaderLibrary::addPost(qint32 topic, const QString& author, const QString& body,
                              std::optional<bool> read)
{
    const QString header =
        QStringLiteral("作者：%1  回复日期：2010-3-%2 10:00:00  回复").arg(author).arg(++mSerial);
    return addRaw(topic, header, body, read);
}

qint64 ReaderLibrary::addRaw(qint32 topic, const QString& header, const QString& body,
                             std::optional<bool> read)
{
    // An absent read state is stored as NULL, which is distinct from false.
    db().execute(QStringLiteral("INSERT INTO tblArticles (FPostTitle, FPostContent, TopicID, "
                                "FPosturl, FRead) VALUES (?, ?, ?, ?, ?)"),
                 {header, body, topic, QStringLiteral("p1"), read ? QVariant(*read) : QVariant()});
    return db().lastInsertId();
}

std::optional<bool> ReaderLibrary::readState(qint64 post)
{
    Query row = db().query(QStringLiteral("SELECT FRead FROM tblArticles WHERE ID = ?"), {post});
    // A missing post and a NULL mark both give nullopt.
    if (row.eof() || row.isNull(0))
        return std::nullopt;
    return row.integer(0) != 0;
}
