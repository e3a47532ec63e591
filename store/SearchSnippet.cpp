/*
 * Cuts a piece of text around the first match of a needle and flattens it to one line, with an
 * ellipsis at each end where text was left out. The part before the match, the match and the part
 * after are flattened separately, so the match's position is measured in the finished snippet, not
 * in the source.
 */
#include "store/SearchSnippet.h"

namespace {

const QString kEllipsis = QStringLiteral("…");

// Line breaks and tabs of the text become single spaces: a snippet is one
// line of a list.
QString oneLine(const QString& text)
{
    QString line;
    line.reserve(text.size());
    bool blank = false;
    for (const QChar c : text) {
        const bool breaking = c == u'\n' || c == u'\r' || c == u'\t';
        if (breaking && !blank)
            line += u' ';
        else if (!breaking)
            line += c;
        // A run of breaks gives one space, so "a\r\n\tb" becomes "a b"; ordinary spaces are kept
        // as they are.
        blank = breaking;
    }
    return line;
}

// Moves a cut off the second half of a surrogate pair.
qsizetype keepPairs(const QString& text, qsizetype at)
{
    if (at > 0 && at < text.size() && text.at(at).isLowSurrogate())
        return at - 1;
    return at;
}

} // namespace

SearchSnippet SearchSnippet::around(const QString& text, const QString& needle)
{
    // An empty needle would be found at 0, so it is treated as no match.
    const qsizetype found = needle.isEmpty() ? -1 : text.indexOf(needle, 0, Qt::CaseInsensitive);
    const qsizetype matchEnd = found < 0 ? 0 : found + needle.size();
    const qsizetype begin = found < 0 ? 0 : keepPairs(text, qMax<qsizetype>(0, found - kBefore));
    // Moving back a unit drops a split pair here, while at begin it keeps the pair whole.
    qsizetype end = keepPairs(text, qMin(text.size(), matchEnd + kAfter));
    if (end < matchEnd)
        end = matchEnd;

    SearchSnippet snippet;
    snippet.text = begin > 0 ? kEllipsis : QString();
    if (found >= 0) {
        snippet.text += oneLine(text.mid(begin, found - begin));
        // Counts the ellipsis and the flattening: for "bc" in "a\r\nbc", found is 3 but matchStart
        // is 2.
        snippet.matchStart = snippet.text.size();
        const QString match = oneLine(text.mid(found, needle.size()));
        snippet.matchLength = match.size();
        snippet.text += match;
    }
    snippet.text += oneLine(text.mid(matchEnd, end - matchEnd));
    if (end < text.size())
        snippet.text += kEllipsis;
    return snippet;
}
