#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// An exported book opened for checking: its entries in the order they are
// stored, and their content.
class EpubArchive
{
public:
    explicit EpubArchive(const QString& path);

    bool isOpen() const { return mOpen; }
    const QStringList& names() const { return mNames; }
    // Whether the entry is stored without compression.
    bool isStored(const QString& name) const;
    QString text(const QString& name) const;
    // The chapter documents, in the book's order.
    QStringList chapters() const;

private:
    QString mPath;
    bool mOpen = false;
    QStringList mNames;
    QList<bool> mStored;
};
