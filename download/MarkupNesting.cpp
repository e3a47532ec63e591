/*
 * Measures how deeply HTML elements nest and how many start tags there are, in one pass over the
 * text and without building a tree. measure finds the tags, and skips comments and the content of
 * raw text elements; OpenElements keeps the stack of open elements and applies the implied
 * closings of paragraphs, list items and table cells. Void elements are counted but never enter
 * the stack. The scan can stop early once a given depth is exceeded.
 */
#include "download/MarkupNesting.h"

#include <QHash>
#include <QSet>

#include <vector>

namespace MarkupNesting {

namespace {

// Only ASCII letters start a tag name, so a less-than sign before a digit, a space or a Chinese
// character is plain text.
bool isNameStart(QChar c)
{
    return c.unicode() < 0x80 && c.isLetter();
}

bool isNameChar(QChar c)
{
    return !(c.isSpace() || c == QLatin1Char('/') || c == QLatin1Char('>'));
}

// Elements whose text runs to their end tag, markup included.
const QSet<QString>& rawTextTags()
{
    static const QSet<QString> tags = {
        QStringLiteral("script"), QStringLiteral("style"), QStringLiteral("textarea"),
        QStringLiteral("title"), QStringLiteral("xmp"), QStringLiteral("iframe"),
        QStringLiteral("noembed"), QStringLiteral("noframes")};
    return tags;
}

// Elements that a new one of the same kind closes.
const QSet<QString>& selfClosingRuns()
{
    static const QSet<QString> tags = {
        QStringLiteral("p"), QStringLiteral("li"), QStringLiteral("dt"), QStringLiteral("dd"),
        QStringLiteral("option"), QStringLiteral("tr"), QStringLiteral("td"), QStringLiteral("th")};
    return tags;
}

// Block elements, whose start closes an open paragraph.
const QSet<QString>& closesParagraph()
{
    static const QSet<QString> tags = {
        QStringLiteral("address"), QStringLiteral("blockquote"), QStringLiteral("center"),
        QStringLiteral("div"), QStringLiteral("dl"), QStringLiteral("fieldset"),
        QStringLiteral("form"), QStringLiteral("h1"), QStringLiteral("h2"), QStringLiteral("h3"),
        QStringLiteral("h4"), QStringLiteral("h5"), QStringLiteral("h6"), QStringLiteral("hr"),
        QStringLiteral("li"), QStringLiteral("ol"), QStringLiteral("p"), QStringLiteral("pre"),
        QStringLiteral("table"), QStringLiteral("ul")};
    return tags;
}

class OpenElements
{
public:
    // Only the innermost element is checked for an implied closing. A second li directly inside an
    // li replaces it and the depth stays the same, but with p, b, p the b stands between and the
    // depth becomes 3.
    void open(const QString& name)
    {
        if (!mNames.empty()) {
            const QString& top = mNames.back();
            if ((top == name && selfClosingRuns().contains(name)) ||
                (top == QLatin1String("p") && closesParagraph().contains(name)))
                pop();
        }
        mNames.push_back(name);
        ++mCounts[name];
    }

    // Closes everything opened since the match: with div, b and i open, an end tag for div removes
    // all three. The count is asked first, because a search for a name that is not open would
    // empty the whole stack.
    void close(const QString& name)
    {
        // An end tag without its start tag is dropped, as parsers do.
        if (mCounts.value(name) == 0)
            return;
        while (!mNames.empty()) {
            const bool found = mNames.back() == name;
            pop();
            if (found)
                return;
        }
    }

    int depth() const { return int(mNames.size()); }

private:
    // Needs a non-empty stack. The count is lowered first, while the name can still be read from
    // the top.
    void pop()
    {
        --mCounts[mNames.back()];
        mNames.pop_back();
    }

    std::vector<QString> mNames;
    // For each name, how often it stands in mNames; open and pop must change both together, or
    // close would misjudge which elements are open.
    QHash<QString, int> mCounts;
};

} // namespace

// The comparison is case-sensitive, so the tag must be in lower case, as measure passes it.
bool isVoidElement(const QString& tag)
{
    // "image" is read as "img".
    static const QSet<QString> tags = {
        QStringLiteral("area"), QStringLiteral("base"), QStringLiteral("basefont"),
        QStringLiteral("bgsound"), QStringLiteral("br"), QStringLiteral("col"),
        QStringLiteral("embed"), QStringLiteral("frame"), QStringLiteral("hr"),
        QStringLiteral("image"), QStringLiteral("img"), QStringLiteral("input"),
        QStringLiteral("keygen"), QStringLiteral("link"), QStringLiteral("meta"),
        QStringLiteral("param"), QStringLiteral("source"), QStringLiteral("track"),
        QStringLiteral("wbr")};
    return tags.contains(tag);
}

// For div, p, br, p the result is 4 start tags and depth 2: br is counted but not opened, and the
// second p closes the first. After an early stop, depth is stopAbove + 1 and startTags covers only
// the text read so far.
Measure measure(const QString& html, int stopAbove)
{
    Measure result;
    OpenElements open;
    const qsizetype size = html.size();
    qsizetype i = 0;
    while (i < size) {
        const qsizetype lt = html.indexOf(QLatin1Char('<'), i);
        if (lt < 0 || lt + 1 >= size)
            break;
        if (QStringView(html).mid(lt, 4) == QLatin1String("<!--")) {
            const qsizetype end = html.indexOf(QLatin1String("-->"), lt + 4);
            // A comment without an end swallows the rest of the text.
            i = end < 0 ? size : end + 3;
            continue;
        }
        const bool closing = html.at(lt + 1) == QLatin1Char('/');
        const qsizetype nameStart = lt + (closing ? 2 : 1);
        if (nameStart >= size || !isNameStart(html.at(nameStart))) {
            // Not a tag, for example a doctype or a comparison in the text; the scan resumes right
            // behind the sign, so a tag that follows closely is still found.
            i = lt + 1;
            continue;
        }
        qsizetype nameEnd = nameStart;
        while (nameEnd < size && isNameChar(html.at(nameEnd)))
            ++nameEnd;
        const QString name = html.mid(nameStart, nameEnd - nameStart).toLower();
        const qsizetype gt = html.indexOf(QLatin1Char('>'), nameEnd);
        // A tag cut off by the end of the text is still counted, and the scan ends with it.
        i = gt < 0 ? size : gt + 1;
        if (closing) {
            open.close(name);
            continue;
        }
        ++result.startTags;
        if (isVoidElement(name))
            continue;
        if (rawTextTags().contains(name)) {
            const qsizetype end = html.indexOf(QStringLiteral("</") + name, i, Qt::CaseInsensitive);
            // Resumes on the end tag itself. The element was never opened, so close drops that
            // tag, unless an element of the same name is open, which cannot happen for these
            // names.
            i = end < 0 ? size : end;
            continue;
        }
        open.open(name);
        if (open.depth() > result.depth) {
            result.depth = open.depth();
            if (result.depth > stopAbove)
                return result;
        }
    }
    return result;
}

} // namespace MarkupNesting
