#pragma once

#include <QString>

// A piece of a post's text around the first place it holds a searched
// text, on one line, for a list of search results.
struct SearchSnippet
{
    // Characters kept before and after the found text.
    static constexpr int kBefore = 20;
    static constexpr int kAfter = 40;

    QString text;
    qsizetype matchStart = 0; // in text, UTF-16 units
    qsizetype matchLength = 0;

    // Letter case is ignored as the index ignores it; when the text cannot
    // be found that way, the snippet is the text's beginning with no match.
    static SearchSnippet around(const QString& text, const QString& needle);
};
