#pragma once

#include "support/TempDir.h"

#include "store/DbHelper.h"
#include "store/Library.h"

#include <QString>

#include <optional>

// A fresh library file per test, filled through the store.
class ReaderLibrary
{
public:
    ReaderLibrary();

    DbHelper& store() { return mStore; }
    Library& library() { return mStore.catalogue(); }
    Database& db() { return mStore.library(); }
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
    DbHelper mStore;
    int mSerial = 0;
};
