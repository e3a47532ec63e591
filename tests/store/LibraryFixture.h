#pragma once

#include "store/Database.h"
#include "store/Library.h"
#include "support/TempDir.h"

#include <QProcess>

#include <gtest/gtest.h>

// A new, open library in a fresh folder, with helpers to add rows.
class LibraryFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        path = dir.path(QStringLiteral("lib.mdb"));
        ASSERT_TRUE(Library::create(path).ok());
        reopen();
    }

    // Opens the library file again (after the test changed it on disk).
    void reopen()
    {
        library.reset();
        StoreError error;
        library = Library::open(path, &error);
        ASSERT_TRUE(library) << error.message.toStdString();
    }

    Database& db() { return library->database(); }

    qint64 addThread(const QString& title, const QVariant& author, const QString& url = QString())
    {
        db().execute(QStringLiteral("INSERT INTO tblTopics (FTitle, FAuthor, Furl) VALUES (?, ?, ?)"),
                     {title, author, url.isEmpty() ? QVariant() : QVariant(url)});
        return db().lastInsertId();
    }

    qint64 addPost(qint64 topic, const QString& header, const QString& page = QStringLiteral("1"))
    {
        db().execute(QStringLiteral("INSERT INTO tblArticles (FPostTitle, FPostContent, TopicID, "
                                    "FPosturl) VALUES (?, 'body', ?, ?)"),
                     {header, topic, page});
        return db().lastInsertId();
    }

    // The kind of failure that stops body; None when nothing does.
    StoreError::Kind failureKind(const std::function<void()>& body)
    {
        try {
            body();
        } catch (const StoreFailure& failure) {
            return failure.kind();
        }
        return StoreError::Kind::None;
    }

    // Runs the sqlite3 shell on the library file and returns what it printed.
    static QString sqlite3(const QString& file, const QString& sql)
    {
        QProcess shell;
        shell.start(QStringLiteral("sqlite3"), {file, sql});
        shell.waitForFinished(60000);
        return QString::fromUtf8(shell.readAllStandardOutput()).trimmed();
    }

    TempDir dir;
    QString path;
    std::unique_ptr<Library> library;
};
