#pragma once

#include <QString>
#include <QStringView>

// The text with A–Z made a–z and nothing else changed: markup and style
// names compare this way, whatever other letters a page holds.
inline QString asciiLower(QStringView text)
{
    QString lower = text.toString();
    for (QChar& c : lower) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + 32);
    }
    return lower;
}
