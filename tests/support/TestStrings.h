#pragma once

#include <QStringList>

#include <initializer_list>

// A list of texts written as UTF-8 literals.
inline QStringList strings(std::initializer_list<const char*> items)
{
    QStringList list;
    for (const char* item : items)
        list.append(QString::fromUtf8(item));
    return list;
}
