#include "html/HtmlDocument.h"

#include "html/GumboTree.h"
#include "html/MarkupNesting.h"
#include "store/Fault.h"

#include <gumbo.h>

#include <QHash>
#include <QSet>

#include <algorithm>
#include <vector>

namespace {

const QChar kNoBreakSpace(0x00A0);

QString fromUtf8(const char* text)
{
    return text ? QString::fromUtf8(text) : QString();
}

// Lower-case tag name; unknown tags keep the name written in the page.
QString tagOf(const GumboNode* node)
{
    const GumboElement& element = node->v.element;
    if (element.tag != GUMBO_TAG_UNKNOWN)
        return QString::fromLatin1(gumbo_normalized_tagname(element.tag));
    GumboStringPiece piece = element.original_tag;
    if (!piece.data || piece.length == 0)
        return QString();
    gumbo_tag_from_original_text(&piece);
    return QString::fromUtf8(piece.data, qsizetype(piece.length)).toLower();
}

QString attributeOf(const GumboNode* node, const char* name, bool* found = nullptr)
{
    const GumboAttribute* attribute = gumbo_get_attribute(&node->v.element.attributes, name);
    if (found)
        *found = attribute != nullptr;
    return attribute ? fromUtf8(attribute->value) : QString();
}

bool isElement(const GumboNode* node)
{
    return node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE;
}

const GumboVector& childrenOf(const GumboNode* node)
{
    return node->type == GUMBO_NODE_DOCUMENT ? node->v.document.children
                                             : node->v.element.children;
}

// Visits the descendants of root in document order without recursion, so
// that no page is nested too deeply for it. enter(node) is called for every
// node; when it returns true for an element, its children follow and then
// leave(node).
template <typename Enter, typename Leave>
void walk(const GumboNode* root, Enter enter, Leave leave)
{
    struct Level
    {
        const GumboNode* node;
        unsigned next;
    };
    std::vector<Level> levels{{root, 0}};
    while (!levels.empty()) {
        const GumboNode* parent = levels.back().node;
        const GumboVector& children = childrenOf(parent);
        if (levels.back().next >= children.length) {
            levels.pop_back();
            if (!levels.empty())
                leave(parent);
            continue;
        }
        const auto* child = static_cast<const GumboNode*>(children.data[levels.back().next++]);
        if (enter(child) && isElement(child))
            levels.push_back({child, 0});
    }
}

// --- innerText ---------------------------------------------------------------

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

bool isCollapsible(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') ||
           c == QLatin1Char('\r') || c == QLatin1Char('\f');
}

// Lays text out line by line: collapsible spaces and required line breaks
// are held back until the next visible character decides whether they show.
class TextLayout
{
public:
    // Notes, as it lays text out, every place where needle (a text without
    // white space) shows, counted in visible characters.
    void watchFor(const QString& needle) { mNeedle = needle; }
    const QList<qsizetype>& matches() const { return mMatches; }
    qsizetype visibleCount() const { return mVisible; }

    void text(const QString& text, bool preserve)
    {
        for (QChar c : text) {
            if (c == kNoBreakSpace)
                c = QLatin1Char(' ');
            else if (!preserve && isCollapsible(c)) {
                mPendingSpace = !mOut.isEmpty();
                continue;
            }
            if (preserve && c == QLatin1Char('\r'))
                continue;
            if (preserve && c == QLatin1Char('\n')) {
                lineBreak();
                continue;
            }
            flushBreaks();
            if (mPendingSpace && !endsWithSeparator())
                mOut += QLatin1Char(' ');
            mPendingSpace = false;
            mOut += c;
            if (c != QLatin1Char(' ') && c != QLatin1Char('\t')) {
                ++mVisible;
                if (!mNeedle.isEmpty() && c == mNeedle.back() && mOut.endsWith(mNeedle))
                    mMatches.append(mVisible - mNeedle.size());
            }
        }
    }

    void lineBreak()
    {
        flushBreaks();
        trimTrailingSpaces();
        mPendingSpace = false;
        mOut += QLatin1Char('\n');
    }

    void requireBreaks(int count)
    {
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
    if (!parent || !isElement(parent))
        return false;
    const GumboVector& siblings = parent->v.element.children;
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

int lineBreaksOf(const QString& tag)
{
    return tag == QLatin1String("p") ? 2 : 1;
}

// Lays out the text of root's children; enter and leave see every element
// as the layout reaches it, and enter may keep an element's content out of
// the layout by returning false. Each node visited costs one of *budget when one is
// given; the layout fails as too complex when it runs out.
template <typename OnEnter, typename OnLeave>
void layoutInto(TextLayout& layout, const GumboNode* root, qint64* budget, OnEnter onEnter,
                OnLeave onLeave)
{
    // Elements that keep their white space, counting the root.
    int preserving = isElement(root) && keepsWhiteSpace(tagOf(root)) ? 1 : 0;
    const auto enter = [&](const GumboNode* node) {
        if (budget && --*budget < 0)
            throw Fault(HtmlDocument::kTooComplex,
                        QStringLiteral("网页的结构过于复杂（表格层层相套），不是正常的帖子页面"));
        switch (node->type) {
        case GUMBO_NODE_TEXT:
        case GUMBO_NODE_WHITESPACE:
        case GUMBO_NODE_CDATA:
            layout.text(fromUtf8(node->v.text.text), preserving > 0);
            return false;
        case GUMBO_NODE_ELEMENT:
        case GUMBO_NODE_TEMPLATE:
            break;
        default:
            return false;
        }
        const QString tag = tagOf(node);
        if (hiddenTags().contains(tag))
            return false;
        if (tag == QLatin1String("br")) {
            layout.lineBreak();
            return false;
        }
        if (isCell(node) && hasEarlierCell(node))
            layout.cellSeparator();
        if (breaksLines(tag))
            layout.requireBreaks(lineBreaksOf(tag));
        if (!onEnter(node, tag)) {
            if (breaksLines(tag))
                layout.requireBreaks(lineBreaksOf(tag));
            return false;
        }
        if (keepsWhiteSpace(tag))
            ++preserving;
        return true;
    };
    const auto leave = [&](const GumboNode* node) {
        const QString tag = tagOf(node);
        onLeave(node, tag);
        if (keepsWhiteSpace(tag))
            --preserving;
        if (breaksLines(tag))
            layout.requireBreaks(lineBreaksOf(tag));
    };
    walk(root, enter, leave);
}

QString layoutText(const GumboNode* root, qint64* budget = nullptr)
{
    TextLayout layout;
    layoutInto(
        layout, root, budget, [](const GumboNode*, const QString&) { return true; },
        [](const GumboNode*, const QString&) {});
    return layout.result();
}

// --- innerHTML ---------------------------------------------------------------

bool isRawText(const QString& tag)
{
    static const QSet<QString> tags = {
        QStringLiteral("style"), QStringLiteral("script"), QStringLiteral("xmp"),
        QStringLiteral("iframe"), QStringLiteral("noembed"), QStringLiteral("noframes"),
        QStringLiteral("plaintext"), QStringLiteral("noscript")};
    return tags.contains(tag);
}

void escapeInto(QString& out, const QString& text, bool attribute)
{
    for (QChar c : text) {
        if (c == QLatin1Char('&'))
            out += QLatin1String("&amp;");
        else if (c == kNoBreakSpace)
            out += QLatin1String("&nbsp;");
        else if (attribute && c == QLatin1Char('"'))
            out += QLatin1String("&quot;");
        else if (!attribute && c == QLatin1Char('<'))
            out += QLatin1String("&lt;");
        else if (!attribute && c == QLatin1Char('>'))
            out += QLatin1String("&gt;");
        else
            out += c;
    }
}

void serialiseStartTag(const GumboNode* node, const QString& tag, QString& out)
{
    out += QLatin1Char('<') + tag;
    const GumboVector& attributes = node->v.element.attributes;
    for (unsigned i = 0; i < attributes.length; ++i) {
        const auto* attribute = static_cast<const GumboAttribute*>(attributes.data[i]);
        out += QLatin1Char(' ') + fromUtf8(attribute->name) + QLatin1String("=\"");
        escapeInto(out, fromUtf8(attribute->value), true);
        out += QLatin1Char('"');
    }
    out += QLatin1Char('>');
}

QString serialiseChildren(const GumboNode* root)
{
    QString out;
    const auto enter = [&](const GumboNode* node) {
        switch (node->type) {
        case GUMBO_NODE_TEXT:
        case GUMBO_NODE_WHITESPACE: {
            const GumboNode* parent = node->parent;
            if (parent && isElement(parent) && isRawText(tagOf(parent)))
                out += fromUtf8(node->v.text.text);
            else
                escapeInto(out, fromUtf8(node->v.text.text), false);
            return false;
        }
        case GUMBO_NODE_CDATA:
            out += QLatin1String("<![CDATA[") + fromUtf8(node->v.text.text) + QLatin1String("]]>");
            return false;
        case GUMBO_NODE_COMMENT:
            out += QLatin1String("<!--") + fromUtf8(node->v.text.text) + QLatin1String("-->");
            return false;
        case GUMBO_NODE_ELEMENT:
        case GUMBO_NODE_TEMPLATE:
            break;
        default:
            return false;
        }
        const QString tag = tagOf(node);
        serialiseStartTag(node, tag, out);
        return !MarkupNesting::isVoidElement(tag);
    };
    const auto leave = [&](const GumboNode* node) {
        out += QLatin1String("</") + tagOf(node) + QLatin1Char('>');
    };
    walk(root, enter, leave);
    return out;
}

} // namespace

// --- HtmlElement ---------------------------------------------------------------

const GumboNode* HtmlElement::node() const
{
    if (!mNode)
        throw Fault(FaultCode::ObjectNotSet,
                    QStringLiteral("Object variable or With block variable not set"));
    return mNode;
}

QString HtmlElement::tagName() const
{
    return tagOf(node()).toUpper();
}

QString HtmlElement::className() const
{
    return attributeOf(node(), "class");
}

QString HtmlElement::id() const
{
    return attributeOf(node(), "id");
}

QString HtmlElement::value() const
{
    const GumboNode* n = node();
    if (n->v.element.tag == GUMBO_TAG_TEXTAREA) {
        QString text;
        const GumboVector& children = n->v.element.children;
        for (unsigned i = 0; i < children.length; ++i) {
            const auto* child = static_cast<const GumboNode*>(children.data[i]);
            if (child->type == GUMBO_NODE_TEXT || child->type == GUMBO_NODE_WHITESPACE)
                text += fromUtf8(child->v.text.text);
        }
        return text;
    }
    return attributeOf(n, "value");
}

QString HtmlElement::attribute(const QString& name) const
{
    return attributeOf(node(), name.toLower().toUtf8().constData());
}

QString HtmlElement::innerText() const
{
    return layoutText(node());
}

QString HtmlElement::innerText(qint64* nodeBudget) const
{
    return layoutText(node(), nodeBudget);
}

QString HtmlElement::innerHTML() const
{
    return serialiseChildren(node());
}

// --- HtmlCollection ------------------------------------------------------------

HtmlElement HtmlCollection::item(int index) const
{
    if (index < 0 || index >= mItems.size())
        throw Fault(FaultCode::SubscriptOutOfRange, QStringLiteral("Subscript out of range"));
    return mItems.at(index);
}

// --- HtmlDocument --------------------------------------------------------------

HtmlDocument::HtmlDocument(const QString& source, std::shared_ptr<const GumboTree> data)
    : mSource(source), mData(std::move(data))
{
    QList<HtmlElement> elements;
    std::vector<int> open; // indexes of the elements being walked, outermost first
    const auto enter = [&](const GumboNode* node) {
        if (!isElement(node))
            return false;
        if (elements.size() >= kMaximumElements)
            throw tooManyElements();
        open.push_back(int(elements.size()));
        mSubtreeEnds.push_back(0);
        elements.append(HtmlElement(mData, node));
        if (int(open.size()) > kMaximumDepth)
            throw tooDeep();
        return true;
    };
    const auto leave = [&](const GumboNode*) {
        mSubtreeEnds[size_t(open.back())] = int(elements.size());
        open.pop_back();
    };
    walk(mData->document(), enter, leave);
    mAll = HtmlCollection(std::move(elements));
}

Fault HtmlDocument::tooManyElements()
{
    return Fault(kTooComplex,
                 QStringLiteral("网页的元素超过 %L1 个，不是正常的帖子页面").arg(kMaximumElements));
}

Fault HtmlDocument::tooDeep()
{
    return Fault(kTooComplex,
                 QStringLiteral("网页的元素嵌套超过 %L1 层，不是正常的帖子页面").arg(kMaximumDepth));
}

std::shared_ptr<HtmlDocument> HtmlDocument::parse(const QString& html)
{
    // The parser's tree costs a few hundred bytes an element, and its time
    // grows with the square of the depth on some markup: pages far beyond
    // the limits are refused before they are built. The markup's simple
    // count may run deeper than the tree, so it is given room.
    const MarkupNesting::Measure markup = MarkupNesting::measure(html, 2 * kMaximumDepth);
    if (markup.depth > 2 * kMaximumDepth)
        throw tooDeep();
    if (markup.startTags > kMaximumElements)
        throw tooManyElements();
    return std::shared_ptr<HtmlDocument>(
        new HtmlDocument(html, std::make_shared<const GumboTree>(html)));
}

HtmlElement HtmlDocument::getElementById(const QString& id) const
{
    if (id.isEmpty())
        return HtmlElement();
    const QByteArray wanted = id.toUtf8();
    for (const HtmlElement& element : mAll) {
        const GumboAttribute* attribute =
            gumbo_get_attribute(&element.mNode->v.element.attributes, "id");
        if (attribute && wanted == attribute->value)
            return element;
    }
    for (const HtmlElement& element : mAll) {
        const GumboAttribute* attribute =
            gumbo_get_attribute(&element.mNode->v.element.attributes, "name");
        if (attribute && wanted == attribute->value)
            return element;
    }
    return HtmlElement();
}

HtmlCollection HtmlDocument::getElementsByTagName(const QString& tag) const
{
    const QString wanted = tag.toLower();
    QList<HtmlElement> found;
    for (const HtmlElement& element : mAll) {
        if (wanted == QLatin1String("*") || tagOf(element.mNode) == wanted)
            found.append(element);
    }
    return HtmlCollection(std::move(found));
}

int HtmlDocument::subtreeEnd(int index) const
{
    return index >= 0 && size_t(index) < mSubtreeEnds.size() ? mSubtreeEnds[size_t(index)] : index + 1;
}

QList<bool> HtmlDocument::textContains(const QString& tag, const QString& needle) const
{
    // One layout of the whole page: an element's text is the stretch of the
    // page's text laid out between its start and its end, so a match that
    // lies in that stretch is in the element's own text. Each element is
    // thereby answered without laying out its text again.
    const QString wanted = tag.toLower();
    // Text outside every such element decides nothing: the parts of the page
    // that hold none of them are left out of the layout.
    QSet<const GumboNode*> holders;
    for (const HtmlElement& element : mAll) {
        if (tagOf(element.mNode) != wanted)
            continue;
        for (const GumboNode* up = element.mNode->parent; up && !holders.contains(up); up = up->parent)
            holders.insert(up);
    }
    // Each element's stretch, in visible characters: where it starts, and
    // where it ends once it has been left.
    QHash<const GumboNode*, std::pair<qsizetype, qsizetype>> stretchOf;
    int open = 0;
    TextLayout layout;
    layout.watchFor(needle);
    layoutInto(
        layout, mData->document(), nullptr,
        [&](const GumboNode* node, const QString& name) {
            if (name == wanted) {
                ++open;
                stretchOf.insert(node, {layout.visibleCount(), -1});
                return true;
            }
            return open > 0 || holders.contains(node);
        },
        [&](const GumboNode* node, const QString& name) {
            if (name == wanted) {
                --open;
                stretchOf[node].second = layout.visibleCount();
            }
        });
    const QList<qsizetype>& matches = layout.matches();
    QList<bool> found(mAll.length(), false);
    for (int i = 0; i < mAll.length(); ++i) {
        const auto stretch = stretchOf.constFind(mAll.item(i).mNode);
        if (stretch == stretchOf.cend())
            continue;
        const auto [start, end] = *stretch;
        const auto first = std::lower_bound(matches.cbegin(), matches.cend(), start);
        found[i] = first != matches.cend() && *first + needle.size() <= end;
    }
    return found;
}
