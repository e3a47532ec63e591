/*
 * Turns a parsed tree into the lines of text a reader would see, and tells which elements hold a
 * given piece of that text. layoutInto() walks the tree and feeds text, line breaks and cell
 * separators to a TextLayout, which holds spaces and breaks back until visible text follows. of()
 * and within() return the finished text, the latter under a limit on nodes. holding() uses the
 * same walk but reads only the match positions and the count of visible characters, which its
 * callbacks note as elements are entered and left.
 */
#include "html/NodeText.h"

#include "html/GumboNodes.h"
#include "html/MarkupChars.h"

#include <QHash>
#include <QSet>

#include <algorithm>

using GumboNodes::Next;

namespace NodeText {

namespace {

const QChar kNoBreakSpace(0x00A0);

// "p" is not listed because it asks for two breaks instead of one; breaksLines() adds it.
const QSet<QString>& blockTags()
{
    static const QSet<QString> tags = {
        QStringLiteral("address"), QStringLiteral("article"), QStringLiteral("aside"),
        QStringLiteral("blockquote"), QStringLiteral("body"), QStringLiteral("caption"),
        QStringLiteral("center"), QStringLiteral("dd"), QStringLiteral("details"),
        QStringLiteral("dialog"), QStringLiteral("dir"), QStringLiteral("div"),
        QStringLiteral("dl"), QStringLiteral("dt"), QStringLiteral("fieldset"),
        QStringLiteral("figcaption"), QStringLiteral("figure"), QStringLiteral("footer"),
        QStringLiteral("form"), QStringLiteral("h1"), QStringLiteral("h2"), QStringLiteral("h3"),
        QStringLiteral("h4"), QStringLiteral("h5"), QStringLiteral("h6"), QStringLiteral("header"),
        QStringLiteral("hgroup"), QStringLiteral("hr"), QStringLiteral("html"),
        QStringLiteral("legend"), QStringLiteral("li"), QStringLiteral("listing"),
        QStringLiteral("main"), QStringLiteral("menu"), QStringLiteral("nav"),
        QStringLiteral("ol"), QStringLiteral("plaintext"), QStringLiteral("pre"),
        QStringLiteral("section"), QStringLiteral("summary"), QStringLiteral("table"),
        QStringLiteral("tr"), QStringLiteral("ul"), QStringLiteral("xmp")};
    return tags;
}

const QSet<QString>& hiddenTags()
{
    static const QSet<QString> tags = {QStringLiteral("script"), QStringLiteral("style"),
                                       QStringLiteral("noscript"), QStringLiteral("template"),
                                       QStringLiteral("head")};
    return tags;
}

bool keepsWhiteSpace(const QString& tag)
{
    return tag == QLatin1String("pre") || tag == QLatin1String("textarea") ||
           tag == QLatin1String("listing") || tag == QLatin1String("plaintext");
}

// Lays text out line by line: collapsible spaces and required line breaks
// are held back until the next visible character decides whether they show.
class TextLayout
{
public:
    // Notes, as it lays text out, every place where needle (a text without
    // white space) shows, counted in visible characters.
    void watchFor(const QString& needle) { mNeedle = needle; }
    // Start positions in ascending order, since they are added as the text grows; the binary
    // search in holding() relies on that.
    const QList<qsizetype>& matches() const { return mMatches; }
    qsizetype visibleCount() const { return mVisible; }

    // Lays out one run of text; state carries over between calls, so "a " in one node and " b" in
    // the next give "a b". With preserve, white space is written as it stands, apart from carriage
    // returns, which are dropped, and line feeds, which become line breaks.
    void text(const QString& text, bool preserve)
    {
        for (QChar c : text) {
            // Converted before the white space test and kept out of it by the else, so this space
            // is written at once instead of being merged with its neighbours.
            if (c == kNoBreakSpace)
                c = QLatin1Char(' ');
            else if (!preserve && isMarkupSpace(c)) {
                // White space before any output is forgotten, so the text never starts with a
                // collapsed space.
                mPendingSpace = !mOut.isEmpty();
                continue;
            }
            if (preserve && c == QLatin1Char('\r'))
                continue;
            if (preserve && c == QLatin1Char('\n')) {
                lineBreak();
                continue;
            }
            // Breaks go first: they clear the pending space, which would otherwise show at the
            // start of the new line.
            flushBreaks();
            if (mPendingSpace && !endsWithSeparator())
                mOut += QLatin1Char(' ');
            mPendingSpace = false;
            mOut += c;
            if (c != QLatin1Char(' ') && c != QLatin1Char('\t')) {
                ++mVisible;
                // Comparing the last character first spares the longer comparison for most
                // characters. The needle has no white space, so its size is also its length in
                // visible characters: a needle of 3 that ends as the tenth visible character
                // starts at position 7.
                if (!mNeedle.isEmpty() && c == mNeedle.back() && mOut.endsWith(mNeedle))
                    mMatches.append(mVisible - mNeedle.size());
            }
        }
    }

    // Writes its break at once, unlike requireBreaks(), so several <br> in a row give as many line
    // breaks.
    void lineBreak()
    {
        flushBreaks();
        trimTrailingSpaces();
        mPendingSpace = false;
        mOut += QLatin1Char('\n');
    }

    void requireBreaks(int count)
    {
        // The larger demand wins instead of the sum: the end of a P (2) followed by the start of a
        // DIV (1) leaves 2. With no output yet nothing is noted, which keeps the start of the text
        // free of these breaks.
        if (!mOut.isEmpty())
            mPendingBreaks = std::max(mPendingBreaks, count);
        mPendingSpace = false;
    }

    void cellSeparator()
    {
        flushBreaks();
        trimTrailingSpaces();
        mPendingSpace = false;
        if (!mOut.isEmpty())
            mOut += QLatin1Char('\t');
    }

    // Breaks still pending are left unwritten, so the end of a last block adds no empty line.
    QString result()
    {
        trimTrailingSpaces();
        return mOut;
    }

private:
    bool endsWithSeparator() const
    {
        return mOut.isEmpty() || mOut.back() == QLatin1Char('\n') ||
               mOut.back() == QLatin1Char('\t');
    }

    void trimTrailingSpaces()
    {
        while (!mOut.isEmpty() && mOut.back() == QLatin1Char(' '))
            mOut.chop(1);
    }

    void flushBreaks()
    {
        if (mPendingBreaks == 0)
            return;
        trimTrailingSpaces();
        // Line breaks already written count towards those required: after "a<br>" a pending 2 adds
        // only one more.
        int have = 0;
        for (qsizetype i = mOut.size() - 1; i >= 0 && mOut.at(i) == QLatin1Char('\n'); --i)
            ++have;
        for (int i = have; i < mPendingBreaks; ++i)
            mOut += QLatin1Char('\n');
        mPendingBreaks = 0;
        mPendingSpace = false;
    }

    QString mOut;
    bool mPendingSpace = false;
    int mPendingBreaks = 0;
    QString mNeedle;
    QList<qsizetype> mMatches;
    // Spaces, tabs and line breaks are not counted. Trimming and held-back breaks change the
    // length of mOut but never this count, so positions taken from it stay valid.
    qsizetype mVisible = 0;
};

bool isCell(const GumboNode* node)
{
    return node->type == GUMBO_NODE_ELEMENT &&
           (node->v.element.tag == GUMBO_TAG_TD || node->v.element.tag == GUMBO_TAG_TH);
}

// Whether a cell follows another cell of its row; looks back only as far as
// the nearest cell, so a row of many cells costs no more than its length.
bool hasEarlierCell(const GumboNode* node)
{
    const GumboNode* parent = node->parent;
    if (!parent || !GumboNodes::isElement(parent))
        return false;
    const GumboVector& siblings = parent->v.element.children;
    // Siblings that are not cells, such as white space between the tags, are passed over. The
    // minimum keeps the index inside the list.
    for (size_t i = std::min<size_t>(node->index_within_parent, siblings.length); i-- > 0;) {
        if (isCell(static_cast<const GumboNode*>(siblings.data[i])))
            return true;
    }
    return false;
}

bool breaksLines(const QString& tag)
{
    return blockTags().contains(tag) || tag == QLatin1String("p");
}

// Two breaks end the line and leave one empty line; one break only ends the line.
int lineBreaksOf(const QString& tag)
{
    return tag == QLatin1String("p") ? 2 : 1;
}

// Lays out the text of root's children; enter and leave see every element
// as the layout reaches it, and enter may keep an element's content out of
// the layout by returning false. Each node visited costs one of *budget when
// one is given; the layout stops, answering false, when it runs out.
template <typename OnEnter, typename OnLeave>
bool layoutInto(TextLayout& layout, const GumboNode* root, qint64* budget, OnEnter onEnter,
                OnLeave onLeave)
{
    // Elements that keep their white space, counting the root.
    int preserving = GumboNodes::isElement(root) && keepsWhiteSpace(GumboNodes::tagOf(root)) ? 1 : 0;
    const auto enter = [&](const GumboNode* node) {
        // A budget of 3 lets three nodes through and stops at the fourth, leaving the budget at
        // -1.
        if (budget && --*budget < 0)
            return Next::Stop;
        switch (node->type) {
        case GUMBO_NODE_TEXT:
        case GUMBO_NODE_WHITESPACE:
        case GUMBO_NODE_CDATA:
            layout.text(GumboNodes::fromUtf8(node->v.text.text), preserving > 0);
            return Next::Skip;
        case GUMBO_NODE_ELEMENT:
        case GUMBO_NODE_TEMPLATE:
            break;
        default:
            return Next::Skip;
        }
        const QString tag = GumboNodes::tagOf(node);
        if (hiddenTags().contains(tag))
            return Next::Skip;
        if (tag == QLatin1String("br")) {
            layout.lineBreak();
            return Next::Skip;
        }
        // A row's first cell gets no separator, so three cells give two tabs.
        if (isCell(node) && hasEarlierCell(node))
            layout.cellSeparator();
        if (breaksLines(tag))
            layout.requireBreaks(lineBreaksOf(tag));
        // An element whose content is kept out still asks for its breaks, so the text before and
        // after it does not run together.
        if (!onEnter(node, tag)) {
            if (breaksLines(tag))
                layout.requireBreaks(lineBreaksOf(tag));
            return Next::Skip;
        }
        // A count instead of a flag, so leaving a PRE nested in another still keeps white space.
        // It rises only for elements that are entered, to match the decrease in leave.
        if (keepsWhiteSpace(tag))
            ++preserving;
        return Next::Enter;
    };
    const auto leave = [&](const GumboNode* node) {
        const QString tag = GumboNodes::tagOf(node);
        onLeave(node, tag);
        if (keepsWhiteSpace(tag))
            --preserving;
        if (breaksLines(tag))
            layout.requireBreaks(lineBreaksOf(tag));
    };
    return GumboNodes::walk(root, enter, leave);
}

std::optional<QString> layoutText(const GumboNode* root, qint64* budget)
{
    TextLayout layout;
    if (!layoutInto(
            layout, root, budget, [](const GumboNode*, const QString&) { return true; },
            [](const GumboNode*, const QString&) {}))
        return std::nullopt;
    return layout.result();
}

} // namespace

QString of(const GumboNode* node)
{
    // Without a budget the walk is never told to stop, so the result always has a value.
    return *layoutText(node, nullptr);
}

std::optional<QString> within(const GumboNode* node, qint64* nodeBudget)
{
    return layoutText(node, nodeBudget);
}

// An element that the walk does not reach, for example inside a hidden one, answers false, and so
// does every element when needle is empty.
QList<bool> holding(const GumboNode* root, const QString& tag,
                    const QList<const GumboNode*>& elements, const QString& needle)
{
    // Text outside every such element decides nothing: the parts of the tree
    // that hold none of them are left out of the layout.
    QSet<const GumboNode*> holders;
    for (const GumboNode* element : elements) {
        // Climbing ends at the first ancestor already noted, because those above it were noted
        // with it; shared ancestors are visited once.
        for (const GumboNode* up = element->parent; up && !holders.contains(up); up = up->parent)
            holders.insert(up);
    }
    // Each element's stretch, in visible characters: where it starts, and
    // where it ends once it has been left.
    QHash<const GumboNode*, std::pair<qsizetype, qsizetype>> stretchOf;
    int open = 0;
    TextLayout layout;
    layout.watchFor(needle);
    layoutInto(
        layout, root, nullptr,
        [&](const GumboNode* node, const QString& name) {
            if (name == tag) {
                ++open;
                stretchOf.insert(node, {layout.visibleCount(), -1});
                return true;
            }
            // Inside an element of the tag everything is laid out, so its stretch is complete.
            // Outside, only ancestors of the elements asked about are entered.
            return open > 0 || holders.contains(node);
        },
        [&](const GumboNode* node, const QString& name) {
            if (name == tag) {
                --open;
                stretchOf[node].second = layout.visibleCount();
            }
        });
    const QList<qsizetype>& matches = layout.matches();
    QList<bool> found(elements.size(), false);
    for (qsizetype i = 0; i < elements.size(); ++i) {
        const auto stretch = stretchOf.constFind(elements.at(i));
        if (stretch == stretchOf.cend())
            continue;
        const auto [start, end] = *stretch;
        // Only the first match at or after the start needs checking, since later ones end further
        // on. With a stretch from 5 to 12, a needle of 3 and matches at 3 and 9, the search gives
        // 9, and 9 + 3 fits within 12.
        const auto first = std::lower_bound(matches.cbegin(), matches.cend(), start);
        found[i] = first != matches.cend() && *first + needle.size() <= end;
    }
    return found;
}

} // namespace NodeText
