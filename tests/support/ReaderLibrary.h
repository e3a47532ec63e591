#pragma once

#include "support/TempDir.h"

#include "store/Database.h"
#include "store/Library.h"

#include <QString>

#include <memory>
#include <optional>

// A fresh library file per test, filled through the store.
class ReaderLibrary
{
public:
    ReaderLibrary();

    Library& library() { return *mLibrary; }
    Database& db() { return mLibrary->database(); }
    QString folder() const { return mDir.root(); }
    QString path() const { return mPath; }

    qint32 addThread(const QString& title, const QString& starter, const QString& url = QString());
    // A post whose header is "作者：AUTHOR  回复日期：… 回复" (unique per call).
    qint64 addPost(qint32 topic, const QString& author, const QString& body,
                   std::optional<bool> read = false);
    // A post with the given header line as it stands.
    qint64 addRaw(qint32 topic, const QString& header, const QString& body,
                  std::optional<bool> read = false);
    std::optional<bool> readState(qint64 post);

private:
    TempDir mDir;
    QString mPath;
    std::unique_ptr<Library> mLibrary;
    int mSerial = 0;
};
