/*
 * Scans markup as plain text, without building a tree, either to measure how deeply its elements
 * nest or to thin out the tags that nest too deeply. measure() finds each tag and hands its
 * lower-case name to OpenElements, a stack that imitates the closings a parser implies, and
 * records the greatest height the stack reaches. flattened() shares the test for where a name
 * starts but keeps two counters instead of a stack, and copies the markup in pieces around the
 * tags it leaves out.
 */
#include "html/MarkupNesting.h"

#include <QHash>
#include <QSet>

#include <vector>

namespace MarkupNesting {

namespace {

// isLetter() alone would also accept letters such as "é"; the ASCII limit keeps "<é" as text,
// since an HTML tag name starts with A to Z in either case.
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

// Elements past which a new element never closes an open one of its kind.
const QSet<QString>& scopeBoundaries()
{
    static const QSet<QString> tags = {
        QStringLiteral("html"), QStringLiteral("table"), QStringLiteral("td"), QStringLiteral("th"),
        QStringLiteral("caption"), QStringLiteral("marquee"), QStringLiteral("object"),
        QStringLiteral("applet"), QStringLiteral("template"), QStringLiteral("button")};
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

// The open elements a new element closes, as parsers close them: a block
// closes a paragraph, a list item or cell the previous one, a row the
// previous row, with what was opened inside them. Open elements are looked
// for only near the top, so the count stays one pass over the markup.
struct Closing
{
    QString name;
    // The search for name ends at the first of these met on the way down, and then nothing is
    // closed.
    QSet<QString> boundaries;
};

// A new "td" looks for an open "td" or "th" but stops at "tr" or "table", so the first cell of a
// table inside a cell leaves the outer cell open. A name without a rule gets an empty list.
QList<Closing> closedBy(const QString& name)
{
    // With "ul" as a boundary, "<ul><li><ul><li>" reaches depth 4: the search from the second item
    // stops at the inner list and the outer item stays open.
    static const QSet<QString> lists = scopeBoundaries() + QSet<QString>{QStringLiteral("ol"), QStringLiteral("ul")};
    static const QSet<QString> definitions = scopeBoundaries() + QSet<QString>{QStringLiteral("dl")};
    static const QSet<QString> rows = {QStringLiteral("html"), QStringLiteral("table"), QStringLiteral("tr")};
    static const QSet<QString> tables = {QStringLiteral("html"), QStringLiteral("table")};
    QList<Closing> closed;
    if (closesParagraph().contains(name))
        closed.append({QStringLiteral("p"), scopeBoundaries()});
    if (name == QLatin1String("li"))
        closed.append({name, lists});
    else if (name == QLatin1String("dt") || name == QLatin1String("dd"))
        closed += {{QStringLiteral("dt"), definitions}, {QStringLiteral("dd"), definitions}};
    else if (name == QLatin1String("td") || name == QLatin1String("th"))
        closed += {{QStringLiteral("td"), rows}, {QStringLiteral("th"), rows}};
    else if (name == QLatin1String("tr"))
        closed.append({name, tables});
    else if (name == QLatin1String("option"))
        closed.append({name, {}});
    return closed;
}

// A stack of open element names with a count for each name. Both change together in open() and
// pop(), so a count of zero shows that a name is not open without a search of the stack.
class OpenElements
{
public:
    void open(const QString& name)
    {
        for (const Closing& closing : closedBy(name))
            closeNearTop(closing);
        mNames.push_back(name);
        ++mCounts[name];
    }

    void close(const QString& name)
    {
        // An end tag without its start tag is dropped, as parsers do.
        if (mCounts.value(name) == 0)
            return;
        // The count checked above guarantees a match, so the loop ends there: with div, b and i
        // open, "</div>" pops all three. A name is popped once for each time it was pushed, which
        // keeps the total work in line with the number of start tags.
        while (!mNames.empty()) {
            const bool found = mNames.back() == name;
            pop();
            if (found)
                return;
        }
    }

    int depth() const { return int(mNames.size()); }

private:
    // The limit on the search made for a start tag. A predecessor further down than this stays
    // open and goes on counting towards the depth.
    static constexpr int kNearTop = 32;

    void closeNearTop(const Closing& closing)
    {
        if (mCounts.value(closing.name) == 0)
            return;
        const int size = depth();
        for (int i = size - 1; i >= 0 && i >= size - kNearTop; --i) {
            if (mNames[size_t(i)] == closing.name) {
                // The match sits at index i, so popping until the depth is i removes it together
                // with everything above it.
                while (depth() > i)
                    pop();
                return;
            }
            if (closing.boundaries.contains(mNames[size_t(i)]))
                return;
        }
    }

    void pop()
    {
        --mCounts[mNames.back()];
        mNames.pop_back();
    }

    std::vector<QString> mNames;
    QHash<QString, int> mCounts;
};

} // namespace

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

// "<p>a<p>b" gives two start tags and a depth of 1, because the second paragraph closes the first
// before it is pushed. Void and raw text elements count as start tags but never add depth.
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
            // A comment that is never closed swallows the rest of the text, so no tag after it is
            // counted.
            i = end < 0 ? size : end + 3;
            continue;
        }
        const bool closing = html.at(lt + 1) == QLatin1Char('/');
        const qsizetype nameStart = lt + (closing ? 2 : 1);
        if (nameStart >= size || !isNameStart(html.at(nameStart))) {
            i = lt + 1;
            continue;
        }
        qsizetype nameEnd = nameStart;
        while (nameEnd < size && isNameChar(html.at(nameEnd)))
            ++nameEnd;
        const QString name = html.mid(nameStart, nameEnd - nameStart).toLower();
        const qsizetype gt = html.indexOf(QLatin1Char('>'), nameEnd);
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
            // Scanning resumes at the end tag, not past it. The raw element was never pushed, so
            // close() finds a count of zero and drops that tag. A "<div>" written inside a script
            // therefore adds nothing.
            i = end < 0 ? size : end;
            continue;
        }
        open.open(name);
        if (open.depth() > result.depth) {
            result.depth = open.depth();
            // One start tag raises the depth by at most one, so a stopAbove of 512 returns a depth
            // of 513. startTags then covers only the markup read so far.
            if (result.depth > stopAbove)
                return result;
        }
    }
    return result;
}

// With 512 elements already open, "<div><b>x</b></div>" loses its four tags and leaves "x".
// Elements are counted by their tags alone, without the implied closings measure() knows:
// "<p>a<p>b" counts as two deep here.
QString flattened(const QString& html)
{
    QString out;
    out.reserve(html.size());
    int depth = 0;
    int excess = 0; // left-out elements whose end tags go too
    qsizetype copied = 0;
    for (qsizetype at = html.indexOf(u'<'); at >= 0 && at + 1 < html.size();
         at = html.indexOf(u'<', at + 1)) {
        const bool end = html.at(at + 1) == u'/';
        const qsizetype nameStart = at + (end ? 2 : 1);
        if (nameStart >= html.size() || !isNameStart(html.at(nameStart)))
            continue;
        const qsizetype close = html.indexOf(u'>', nameStart);
        // A tag without its ">" ends the search; the final append copies it unchanged.
        if (close < 0)
            break;
        qsizetype nameEnd = nameStart;
        while (nameEnd < close && !html.at(nameEnd).isSpace() && html.at(nameEnd) != u'/')
            ++nameEnd;
        bool leaveOut = false;
        if (end) {
            // The elements left out are the innermost ones, so end tags are set against them
            // first, whatever their names. Only when excess is back to zero does an end tag lower
            // depth.
            if (excess > 0) {
                --excess;
                leaveOut = true;
            } else if (depth > 0) {
                --depth;
            }
        } else if (!isVoidElement(html.mid(nameStart, nameEnd - nameStart).toLower())) {
            if (depth >= kBrowserDepth) {
                ++excess;
                leaveOut = true;
            } else {
                ++depth;
            }
        }
        if (leaveOut) {
            // copied is where the text not yet written begins. Moving it past the ">" skips just
            // this tag and keeps the text on both sides.
            out += QStringView(html).mid(copied, at - copied);
            copied = close + 1;
        }
        at = close;
    }
    out += QStringView(html).mid(copied);
    return out;
}

} // namespace MarkupNesting
