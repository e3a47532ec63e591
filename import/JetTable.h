#pragma once

#include "import/JetFileCheck.h"

#include <QList>
#include <QString>

#include <optional>
#include <vector>

struct JetEngine;
struct S_MdbTableDef;

// One table of a Jet file, read a row at a time in the order the file keeps
// them. Values are taken from the row's own bytes: text keeps every
// character (libmdb's bound strings lose those beyond the basic plane), a
// missing value (NULL) stays apart from an empty text, and a long memo is
// followed over its long-value pages within the file's bounds.
class JetTable
{
public:
    // The kind of value a column is read as.
    enum class Type { Text, Integer, YesNo };
    struct Column
    {
        QString name;
        Type type;
    };

    ~JetTable();
    JetTable(const JetTable&) = delete;
    JetTable& operator=(const JetTable&) = delete;

    // Rows the table's definition says it has (for progress).
    qint64 rowCount() const;
    // Moves to the next row; false at the end or when a row could not be
    // read (failure() says why).
    bool next();
    const JetRefusal& failure() const { return mFailure; }

    // The values of the current row, by the position of the column in the
    // list the table was opened with.
    bool isNull(int column) const;
    std::optional<QString> text(int column) const;
    std::optional<qint64> integer(int column) const;
    bool yes(int column) const;

private:
    friend class JetFile;
    JetTable(JetEngine& engine, S_MdbTableDef* table, QList<int> positions, QList<Type> types,
             QString path, qint64 pages);
    std::optional<QString> memo(int start, int size) const;

    JetEngine& mEngine;
    S_MdbTableDef* mTable;
    QList<int> mPositions;
    QList<Type> mTypes;
    QString mPath;
    qint64 mPages;
    struct Field
    {
        int start = 0;
        int size = 0;
        bool null = true;
    };
    std::vector<Field> mFields;
    mutable JetRefusal mFailure;
};
