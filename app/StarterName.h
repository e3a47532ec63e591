#pragma once

#include <QString>

// Starter names compared as the library compares them: its text fields are
// case-blind for the ASCII letters only (SQLite's NOCASE), so "Bob" and
// "bob" are one starter while "Ä" and "ä" are two.
namespace StarterName {

inline bool same(const QString& a, const QString& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        char16_t x = a.at(i).unicode();
        char16_t y = b.at(i).unicode();
        if (x >= u'A' && x <= u'Z')
            x = char16_t(x + 32);
        if (y >= u'A' && y <= u'Z')
            y = char16_t(y + 32);
        if (x != y)
            return false;
    }
    return true;
}

} // namespace StarterName
