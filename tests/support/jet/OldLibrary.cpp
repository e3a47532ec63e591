/*
 * Turns categories, threads and posts held as plain structs into the three tables of a library,
 * ready for JetWriter. Optional fields that are not set become missing values, so a test can have
 * NULL where it wants one. A table can be left out by name, and header() makes post headers to go
 * with the rows.
 */
#include "jet/OldLibrary.h"

namespace {

using JetWriter::Column;
using JetWriter::Type;
using JetWriter::Value;

// An empty text that is set stays a text; only an unset one becomes NULL.
Value text(const std::optional<QString>& value)
{
    return value ? Value(*value) : Value();
}

Value number(const std::optional<qint64>& value)
{
    return value ? Value(*value) : Value();
}

} // namespace

QList<JetWriter::Table> OldLibrary::tables() const
{
    JetWriter::Table categoryTable{QStringLiteral("Category"),
                                   {{QStringLiteral("ID"), Type::Long},
                                    {QStringLiteral("CatName"), Type::Text, 50},
                                    {QStringLiteral("Parent"), Type::Integer}},
                                   {}};
    // JetWriter pairs values with columns by position alone, so in all three loops the order has
    // to follow the column list above.
    for (const Category& c : categories)
        categoryTable.rows.append({c.id, text(c.name), c.parent});

    JetWriter::Table threadTable{QStringLiteral("tblTopics"),
                                 {{QStringLiteral("ID"), Type::Long},
                                  {QStringLiteral("FTitle"), Type::Text, 255},
                                  {QStringLiteral("CatID"), Type::Long},
                                  {QStringLiteral("FComment"), Type::Memo},
                                  {QStringLiteral("FAuthor"), Type::Text, 255},
                                  {QStringLiteral("Furl"), Type::Text, 255}},
                                 {}};
    for (const Thread& t : threads)
        threadTable.rows.append(
            {t.id, text(t.title), number(t.category), text(t.comment), text(t.starter), text(t.address)});

    JetWriter::Table postTable{QStringLiteral("tblArticles"),
                               {{QStringLiteral("ID"), Type::Long},
                                {QStringLiteral("FPostTitle"), Type::Text, 255},
                                {QStringLiteral("FPostContent"), Type::Memo},
                                {QStringLiteral("TopicID"), Type::Long},
                                {QStringLiteral("FPosturl"), Type::Text, 50},
                                {QStringLiteral("FRead"), Type::YesNo}},
                               {}};
    // An unset read mark is handed on as missing, but in the file it has the same bit as false.
    for (const Post& p : posts)
        postTable.rows.append({p.id, text(p.header), text(p.body), number(p.thread), text(p.pageId),
                               p.read ? Value(*p.read) : Value()});

    QList<JetWriter::Table> all;
    // A name that matches none of the three leaves them all in.
    for (const JetWriter::Table& table : {categoryTable, threadTable, postTable})
        if (table.name != without)
            all.append(table);
    return all;
}

// Day and minute are padded to two digits, and the minute wraps within the hour: day 5 and minute
// 61 give "2010-03-05 10:01:00". Minutes 60 apart thus give the same time.
QString OldLibrary::header(const QString& author, int day, int minute)
{
    return QStringLiteral("作者：%1　回复日期：2010-03-%2 10:%3:00")
        .arg(author)
        .arg(day, 2, 10, QLatin1Char('0'))
        .arg(minute % 60, 2, 10, QLatin1Char('0'));
}
