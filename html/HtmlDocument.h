#pragma once

#include "html/MarkupNesting.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

struct GumboInternalNode;
class GumboTree;

// One element of a parsed page. A default-constructed element stands for
// "nothing" (an element the page lacks): every member reads as empty.
class HtmlElement
{
public:
    HtmlElement() = default;

    bool isNull() const { return mNode == nullptr; }

    // Tag name in upper case ("TABLE", "DIV", "H1").
    QString tagName() const;
    // The class attribute's text, "" when absent.
    QString className() const;
    // Whether the class attribute lists that class: its names are separated
    // by white space and compare exactly, as selectors compare them. Costs
    // one look at the attribute, however long it is.
    bool hasClass(QLatin1String name) const;
    // The id attribute's text, "" when absent.
    QString id() const;
    // The value attribute (an input's value), "" when absent; a textarea's text.
    QString value() const;
    // An attribute's text, "" when absent.
    QString attribute(const QString& name) const;

    // The element's text as a browser lays it out (NodeText).
    QString innerText() const;
    // The same text, laying out at most *nodeBudget nodes (the count is
    // taken from it); none when the budget runs out first.
    std::optional<QString> innerText(qint64* nodeBudget) const;

    // The element's content serialised as a browser serialises it
    // (HtmlWriter::innerHtml).
    QString innerHTML() const;

    bool operator==(const HtmlElement& other) const { return mNode == other.mNode; }

private:
    friend class HtmlDocument;
    HtmlElement(std::shared_ptr<const GumboTree> data, const GumboInternalNode* node)
        : mData(std::move(data)), mNode(node)
    {
    }

    std::shared_ptr<const GumboTree> mData; // keeps the parse tree alive
    const GumboInternalNode* mNode = nullptr;
};

// Elements found by a query, indexed from 0; an index past the end gives a
// null element.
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

class HtmlDocument;

// A page parsed, or why it was not.
struct HtmlParse
{
    std::shared_ptr<HtmlDocument> document; // null when the page was refused
    QString refusal;                        // why it was refused; empty when parsed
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
    // A tag of the forum's pages has a few attributes, a page's tags a few
    // hundred thousand in all; the parser's work grows with the square of
    // a tag's (AttributeCount).
    static constexpr int kMaximumAttributes = 1000;
    static constexpr qint64 kMaximumAttributeCost = 16 * 1000 * 1000;

    // Parses a page; a page nested deeper than kMaximumDepth or holding more
    // than kMaximumElements elements is refused, saying which.
    static HtmlParse parse(const QString& html);
    // Parses each page as parse() does, several at once on the machine's
    // cores, and hands them to read in order: the stretches of one forum
    // page, each read as a page of its own. Stops when read returns false,
    // and then returns false.
    static bool parseEach(const QStringList& htmls,
                          const std::function<bool(const HtmlParse&)>& read);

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
    // Lists the tree's elements; why the page is refused, or "".
    QString index();
    // parse() of markup already measured.
    static HtmlParse parseMeasured(const QString& html, const MarkupNesting::Measure& markup);
    // Parses htmls from `from` up to `to` at once, each with its measure.
    static std::vector<HtmlParse> parseAtOnce(const QStringList& htmls,
                                              const std::vector<MarkupNesting::Measure>& measures,
                                              qsizetype from, qsizetype to);

    QString mSource;
    std::shared_ptr<const GumboTree> mData;
    HtmlCollection mAll;
    std::vector<int> mSubtreeEnds; // by index in mAll
};
