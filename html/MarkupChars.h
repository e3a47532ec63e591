#pragma once

#include <QChar>
#include <QString>
#include <QStringView>

// The characters markup and style sheets are written in, as HTML reads them:
// only ASCII counts, whatever other letters a page holds.

inline bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// HTML's white space: space, tab, line feed, carriage return, form feed.
inline bool isMarkupSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

// The text with A–Z made a–z and nothing else changed: markup and style
// names compare this way.
inline QString asciiLower(QStringView text)
{
    QString lower = text.toString();
    for (QChar& c : lower) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + 32);
    }
    return lower;
}
