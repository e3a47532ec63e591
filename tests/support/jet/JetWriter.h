#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <variant>

// Writes small Jet 4 database files (the format Access 2000 and DAO 3.6
// write) for tests: tables of Long, Integer, Text, Memo and Yes/No columns
// (and long binary ones, always empty, as the catalog has),
// as mdbtools' notes on the page formats describe them. Memo values too long
// for their row go to long-value pages, one page's worth after the other.
// Text is written in the engine's compressed form where that is shorter.
// The files have no indexes: readers scan tables, as libmdb does.
namespace JetWriter {

enum class Type { YesNo = 0x01, Integer = 0x03, Long = 0x04, Text = 0x0a, Ole = 0x0b, Memo = 0x0c };

struct Column
{
    QString name;
    Type type;
    int size = 0; // characters of a Text column
};

// A missing value (NULL), a number, a text, or a Yes/No value.
using Value = std::variant<std::monostate, qint64, QString, bool>;

struct Table
{
    QString name;
    QList<Column> columns;
    QList<QList<Value>> rows;
};

QByteArray build(const QList<Table>& tables);
bool write(const QString& path, const QList<Table>& tables);

} // namespace JetWriter
