#pragma once

#include <QList>
#include <QString>

#include <memory>
#include <vector>

struct GumboInternalNode;
class GumboTree;
class Fault;

// One element of a parsed page. A default-constructed element stands for
// "nothing" (an element the page lacks): reading any of its members fails
// with ObjectNotSet, as the page readers expect.
class HtmlElement
{
public:
    HtmlElement() = default;

    bool isNull() const { return mNode == nullptr; }

    // Tag name in upper case ("TABLE", "DIV", "H1").
    QString tagName() const;
    // The class attribute's text, "" when absent.
    QString className() const;
    // The id attribute's text, "" when absent.
    QString id() const;
    // The value attribute (an input's value), "" when absent; a textarea's text.
    QString value() const;
    // An attribute's text, "" when absent.
    QString attribute(const QString& name) const;

    // The element's text as a browser lays it out in lines:
    // - runs of white space (space, tab, line breaks) collapse into one space,
    //   except inside PRE, TEXTAREA, LISTING and PLAINTEXT where text is kept;
    //   a no-break space (&nbsp;) becomes a plain space that never collapses;
    // - <br> gives a line break ("\n");
    // - block elements (DIV, TABLE, TR, H1 … H6, LI, UL, BLOCKQUOTE, …) start and
    //   end a line; a P leaves an empty line before and after; such breaks
    //   do not pile up and none are kept at the start or end of the text;
    // - cells of one table row are separated by a tab ("\t");
    // - spaces next to a line break or tab are dropped;
    // - SCRIPT, STYLE, NOSCRIPT, TEMPLATE and HEAD give nothing.
    QString innerText() const;
    // The same text, laying out at most *nodeBudget nodes (the count is
    // taken from it); fails with kTooComplex when the budget runs out.
    QString innerText(qint64* nodeBudget) const;

    // The element's content serialised as a browser serialises it (the HTML
    // fragment serialisation): lower-case tag names, attributes in source
    // order as name="value" with &, " and no-break space escaped, text with &,
    // <, > and no-break space escaped (raw inside SCRIPT and STYLE), no end
    // tag for void elements (img, br, input …), comments as <!--…-->.
    QString innerHTML() const;

    bool operator==(const HtmlElement& other) const { return mNode == other.mNode; }

private:
    friend class HtmlDocument;
    HtmlElement(std::shared_ptr<const GumboTree> data, const GumboInternalNode* node)
        : mData(std::move(data)), mNode(node)
    {
    }
    const GumboInternalNode* node() const; // ObjectNotSet when null

    std::shared_ptr<const GumboTree> mData; // keeps the parse tree alive
    const GumboInternalNode* mNode = nullptr;
};

// Elements found by a query, indexed from 0; indexing past the end fails
// with SubscriptOutOfRange.
class HtmlCollection
{
public:
    HtmlCollection() = default;
    explicit HtmlCollection(QList<HtmlElement> items) : mItems(std::move(items)) {}

    int length() const { return int(mItems.size()); }
    HtmlElement item(int index) const;
    QList<HtmlElement>::const_iterator begin() const { return mItems.cbegin(); }
    QList<HtmlElement>::const_iterator end() const { return mItems.cend(); }

private:
    QList<HtmlElement> mItems;
};

// A page parsed as HTML5, offering the document queries the page readers
// use.
class HtmlDocument
{
public:
    // Pages beyond these are refused: browsers stop nesting at a few hundred
    // levels, and the forum's pages stay far below both.
    static constexpr int kMaximumDepth = 5000;
    static constexpr int kMaximumElements = 1000000;
    // The failure code of a refused page; its description says why.
    static constexpr int kTooComplex = -90003;

    // Parses a page; a page nested deeper than kMaximumDepth or holding more
    // than kMaximumElements elements fails with kTooComplex.
    static std::shared_ptr<HtmlDocument> parse(const QString& html);

    // The markup the page was parsed from.
    const QString& source() const { return mSource; }
    // Every element in document order, nested ones included.
    const HtmlCollection& all() const { return mAll; }
    // The first element whose id equals id; when there is none, the first
    // element whose name attribute equals it (the forum's page list is an
    // input that carries only a name, and browsers of that era found it this
    // way). A null element when neither exists.
    HtmlElement getElementById(const QString& id) const;
    // Elements with that tag name (letter case ignored), in document order.
    HtmlCollection getElementsByTagName(const QString& tag) const;
    // For every element of all(): whether it has that tag and its innerText
    // holds needle (a text without white space). Costs one layout of the
    // page, however deeply such elements nest.
    QList<bool> textContains(const QString& tag, const QString& needle) const;
    // The index in all() just past the last element inside the element at
    // index: the elements in between are its descendants.
    int subtreeEnd(int index) const;

private:
    HtmlDocument(const QString& source, std::shared_ptr<const GumboTree> data);
    static Fault tooManyElements();
    static Fault tooDeep();

    QString mSource;
    std::shared_ptr<const GumboTree> mData;
    HtmlCollection mAll;
    std::vector<int> mSubtreeEnds; // by index in mAll
};
