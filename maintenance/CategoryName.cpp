/*
 * Moves two indexes inward over plain spaces; input of spaces alone makes them meet, giving empty
 * text.
 */
#include "maintenance/CategoryName.h"

QString CategoryName::fromInput(const QString& typed)
{
    qsizetype begin = 0;
    qsizetype end = typed.size();
    while (begin < end && typed.at(begin) == QLatin1Char(' '))
        ++begin;
    while (end > begin && typed.at(end - 1) == QLatin1Char(' '))
        --end;
    return typed.mid(begin, end - begin);
}
