#pragma once

#include "import/JetFileCheck.h"
#include "import/JetTable.h"

#include <QFile>
#include <QList>
#include <QString>

#include <memory>

struct JetEngine;

// A Jet 4 database file opened read-only through libmdb, after the checks
// that keep libmdb off a file it would crash or loop on. The file is never
// written.
class JetFile
{
public:
    // The file, or null with *refusal saying why it cannot be read.
    static std::unique_ptr<JetFile> open(const QString& path, JetRefusal* refusal);
    ~JetFile();
    JetFile(const JetFile&) = delete;
    JetFile& operator=(const JetFile&) = delete;

    // The table of that name (letter case ignored) with those columns, read
    // as their types; null with *refusal when the file has no such table or
    // column, or its definition is damaged.
    std::unique_ptr<JetTable> table(const QString& name, const QList<JetTable::Column>& columns,
                                    JetRefusal* refusal);

    const QString& path() const { return mPath; }

private:
    JetFile(QString path, qint64 pages, std::unique_ptr<JetEngine> engine);

    QString mPath;
    qint64 mPages;
    std::unique_ptr<JetEngine> mEngine;
    QFile mFile;
};
