/*
 * Turns markup into a flat list of elements in document order, which the queries then scan in
 * place of the tree. Parsing first measures the markup and refuses it if it is over a limit, then
 * builds the tree, then walks it once to fill the list and the subtree ends, and this walk can
 * still refuse the page. A document is handed out only after that walk succeeds, so queries meet
 * complete lists. Each listed element shares ownership of the tree and stays readable after its
 * document is gone. Several pages can be parsed on pool threads, but their results are read on the
 * calling thread, in order.
 */
#include "html/HtmlDocument.h"

#include "html/AttributeCount.h"
#include "html/GumboNodes.h"
#include "html/GumboTree.h"
#include "html/HtmlWriter.h"
#include "html/MarkupNesting.h"
#include "html/NodeText.h"

#include <QCoreApplication>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>

using GumboNodes::Next;

namespace {

QString tooManyElements()
{
    return QCoreApplication::translate("HtmlDocument", "网页的元素超过 %L1 个，不是正常的帖子页面")
        .arg(HtmlDocument::kMaximumElements);
}

// One message serves both limits, the attributes of a single tag and the summed cost of all tags,
// so its text names both cases.
QString tooManyAttributes()
{
    return QCoreApplication::translate(
               "HtmlDocument", "网页中元素的属性多得不合常理（一个元素带有 %L1 个以上的属性，"
                               "或者所有元素的属性合起来太多），不是正常的帖子页面")
        .arg(HtmlDocument::kMaximumAttributes);
}

QString tooDeep()
{
    return QCoreApplication::translate("HtmlDocument",
                                       "网页的元素嵌套超过 %L1 层，不是正常的帖子页面")
        .arg(HtmlDocument::kMaximumDepth);
}

} // namespace

// --- HtmlElement ---------------------------------------------------------------

QString HtmlElement::tagName() const
{
    return mNode ? GumboNodes::tagOf(mNode).toUpper() : QString();
}

QString HtmlElement::className() const
{
    return mNode ? GumboNodes::attributeOf(mNode, "class") : QString();
}

bool HtmlElement::hasClass(QLatin1String name) const
{
    // An empty name has to be turned away here: for a value with trailing white space, such as "a
    // ", the loop below ends on a token of length 0, which would match it.
    if (!mNode || name.isEmpty())
        return false;
    const GumboAttribute* attribute = gumbo_get_attribute(&mNode->v.element.attributes, "class");
    if (!attribute)
        return false;
    const auto isSpace = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
    };
    // Scans the UTF-8 value in place, one token per round, without building a string or a list.
    const char* at = attribute->value;
    while (*at) {
        while (*at && isSpace(*at))
            ++at;
        const char* start = at;
        while (*at && !isSpace(*at))
            ++at;
        // The token is not null-terminated, so lengths are compared first: looking for "pos" in
        // "post first" fails on 4 against 3 before any character is read.
        if (at - start == name.size() && qstrncmp(start, name.data(), size_t(name.size())) == 0)
            return true;
    }
    return false;
}

QString HtmlElement::id() const
{
    return mNode ? GumboNodes::attributeOf(mNode, "id") : QString();
}

QString HtmlElement::value() const
{
    if (!mNode)
        return QString();
    // The parser keeps a textarea's content as child text nodes, not as an attribute. White-space
    // nodes count too, or a text of blanks alone would read as empty.
    if (mNode->v.element.tag == GUMBO_TAG_TEXTAREA) {
        QString text;
        const GumboVector& children = mNode->v.element.children;
        for (unsigned i = 0; i < children.length; ++i) {
            const auto* child = static_cast<const GumboNode*>(children.data[i]);
            if (child->type == GUMBO_NODE_TEXT || child->type == GUMBO_NODE_WHITESPACE)
                text += GumboNodes::fromUtf8(child->v.text.text);
        }
        return text;
    }
    return GumboNodes::attributeOf(mNode, "value");
}

QString HtmlElement::attribute(const QString& name) const
{
    return mNode ? GumboNodes::attributeOf(mNode, name.toLower().toUtf8().constData()) : QString();
}

QString HtmlElement::innerText() const
{
    return mNode ? NodeText::of(mNode) : QString();
}

std::optional<QString> HtmlElement::innerText(qint64* nodeBudget) const
{
    // A null element gives an empty text, not an absent one, and leaves the budget alone, so that
    // an absent result keeps its single meaning: the budget ran out.
    return mNode ? NodeText::within(mNode, nodeBudget) : std::optional<QString>(QString());
}

QString HtmlElement::innerHTML() const
{
    return mNode ? HtmlWriter::innerHtml(mNode) : QString();
}

// --- HtmlCollection ------------------------------------------------------------

HtmlElement HtmlCollection::item(int index) const
{
    return index >= 0 && index < mItems.size() ? mItems.at(index) : HtmlElement();
}

// --- HtmlDocument --------------------------------------------------------------

HtmlDocument::HtmlDocument(const QString& source, std::shared_ptr<const GumboTree> data)
    : mSource(source), mData(std::move(data))
{
}

// Walks the tree once, numbering the elements as they are met. `open` holds the numbers of the
// current element and its ancestors, so its size is the depth. After a refusal the subtree ends of
// elements still open stay 0, so the document must then be dropped, as parseMeasured() does.
QString HtmlDocument::index()
{
    QList<HtmlElement> elements;
    std::vector<int> open; // indexes of the elements being walked, outermost first
    QString refusal;
    const auto enter = [&](const GumboNode* node) {
        if (!GumboNodes::isElement(node))
            return Next::Skip;
        // Checked before the element is added, so exactly kMaximumElements are accepted and the
        // next one ends the walk.
        if (elements.size() >= kMaximumElements) {
            refusal = tooManyElements();
            return Next::Stop;
        }
        open.push_back(int(elements.size()));
        // Holds the place, keeping this list in step with `elements`; the real end is known only
        // on leaving.
        mSubtreeEnds.push_back(0);
        elements.append(HtmlElement(mData, node));
        if (int(open.size()) > kMaximumDepth) {
            refusal = tooDeep();
            return Next::Stop;
        }
        return Next::Enter;
    };
    const auto leave = [&](const GumboNode*) {
        // By now every descendant has been listed, so the size is the index just past the last of
        // them. With html 0, head 1, body 2 and p 3, head ends at 2, while p, body and html all
        // end at 4.
        mSubtreeEnds[size_t(open.back())] = int(elements.size());
        open.pop_back();
    };
    // The result can be ignored, since both places that stop the walk set the refusal first.
    GumboNodes::walk(mData->document(), enter, leave);
    mAll = HtmlCollection(std::move(elements));
    return refusal;
}

HtmlParse HtmlDocument::parse(const QString& html)
{
    // The parser's tree costs a few hundred bytes an element, and its time
    // grows with the square of the depth on some markup: pages far beyond
    // the limits are refused before they are built. The markup's simple
    // count may run deeper than the tree, so it is given room.
    return parseMeasured(html, MarkupNesting::measure(html, 2 * kMaximumDepth));
}

// The checks on the markup come before the tree is built, because building it is what costs the
// time and memory they guard.
HtmlParse HtmlDocument::parseMeasured(const QString& html, const MarkupNesting::Measure& markup)
{
    if (markup.depth > 2 * kMaximumDepth)
        return {nullptr, tooDeep()};
    if (markup.startTags > kMaximumElements)
        return {nullptr, tooManyElements()};
    const AttributeCount::Measure attributes = AttributeCount::measure(html);
    // A tag at the limit of 1,000 attributes costs 1,000,000, so 16 such tags are still accepted
    // and a 17th takes the page over the total.
    if (attributes.mostInOneTag > kMaximumAttributes || attributes.cost > kMaximumAttributeCost)
        return {nullptr, tooManyAttributes()};
    std::shared_ptr<HtmlDocument> document(
        new HtmlDocument(html, std::make_shared<const GumboTree>(html)));
    // The tree's own depth and element count are checked here, against the exact limits; the
    // measure above allowed twice the depth.
    if (QString refusal = document->index(); !refusal.isEmpty())
        return {nullptr, std::move(refusal)};
    return {std::move(document), QString()};
}

bool HtmlDocument::parseEach(const QStringList& htmls,
                             const std::function<bool(const HtmlParse&)>& read)
{
    // Trees cost a few hundred bytes an element: the stretches parsed at
    // once hold no more elements in all than one page may, so that a page
    // cut into many large stretches costs no more memory than parsing them
    // one by one did.
    std::vector<MarkupNesting::Measure> measures;
    measures.reserve(size_t(htmls.size()));
    for (const QString& html : htmls)
        measures.push_back(MarkupNesting::measure(html, 2 * kMaximumDepth));
    qsizetype from = 0;
    while (from < htmls.size()) {
        qsizetype to = from + 1;
        qsizetype elements = measures[size_t(from)].startTags;
        // Stretches of 600,000, 300,000 and 200,000 start tags make two groups: the first two add
        // up to 900,000, and the third would bring 1,100,000. A stretch over the limit by itself
        // forms a group alone and is refused when parsed.
        while (to < htmls.size() && elements + measures[size_t(to)].startTags <= kMaximumElements)
            elements += measures[size_t(to++)].startTags;
        std::vector<HtmlParse> parsed = parseAtOnce(htmls, measures, from, to);
        for (HtmlParse& stretch : parsed) {
            const bool goOn = read(stretch);
            // Lets go of this document before the next is read, rather than holding the whole
            // group until its end.
            stretch = HtmlParse();
            if (!goOn)
                return false;
        }
        from = to;
    }
    return true;
}

std::vector<HtmlParse> HtmlDocument::parseAtOnce(
    const QStringList& htmls, const std::vector<MarkupNesting::Measure>& measures, qsizetype from,
    qsizetype to)
{
    // Each page is taken by the first hand free, this thread's among them;
    // the pool's threads that are busy elsewhere are not waited for.
    std::vector<HtmlParse> parsed(size_t(to - from));
    // Each index is handed out once, and each result goes to a slot of its own in a vector that is
    // already full size, so no lock is needed.
    std::atomic<qsizetype> next{from};
    const auto work = [&] {
        for (qsizetype i = next++; i < to; i = next++)
            parsed[size_t(i - from)] = parseMeasured(htmls.at(i), measures[size_t(i)]);
    };
    constexpr qsizetype kMostHelpers = 7;
    // This thread takes pages too, hence one less than the cores and one less than the pages. With
    // 8 cores and 3 pages that makes 2 helpers; with one page or one core, none.
    const qsizetype wanted =
        std::min({qsizetype(QThread::idealThreadCount()) - 1, to - from - 1, kMostHelpers});
    QSemaphore finished;
    int helpers = 0;
    for (qsizetype i = 0; i < wanted; ++i) {
        // tryStart refuses when no pool thread is free; the loop then ends and the pages are
        // shared among the helpers already started and this thread.
        if (!QThreadPool::globalInstance()->tryStart([&] {
                work();
                finished.release();
            }))
            break;
        ++helpers;
    }
    work();
    // Running out of indexes does not mean the others are done: a helper may still be parsing its
    // last page, and helpers use this function's locals by reference. Only those that really
    // started are waited for.
    finished.acquire(helpers);
    return parsed;
}

HtmlElement HtmlDocument::getElementById(const QString& id) const
{
    if (id.isEmpty())
        return HtmlElement();
    // Attribute values in the tree are UTF-8, so the id is converted once and compared as bytes,
    // letter case included.
    const QByteArray wanted = id.toUtf8();
    for (const HtmlElement& element : mAll) {
        const GumboAttribute* attribute =
            gumbo_get_attribute(&element.mNode->v.element.attributes, "id");
        if (attribute && wanted == attribute->value)
            return element;
    }
    // A second pass, and not a test within the first, so that an id late in the page wins over an
    // equal name earlier on.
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
        // "*" selects every element, as in a browser's call of the same name.
        if (wanted == QLatin1String("*") || GumboNodes::tagOf(element.mNode) == wanted)
            found.append(element);
    }
    return HtmlCollection(std::move(found));
}

int HtmlDocument::subtreeEnd(int index) const
{
    // An index out of range gets the end of an element without descendants, so a loop from index +
    // 1 up to it does nothing.
    return index >= 0 && size_t(index) < mSubtreeEnds.size() ? mSubtreeEnds[size_t(index)] : index + 1;
}

// Gathers the matching elements with their positions, has them all judged in one call, then
// spreads the answers over a list as long as all(). If the matches stand at 4 and 9, the second
// answer lands at 9 and the other places stay false. "*" has no special meaning here.
QList<bool> HtmlDocument::textContains(const QString& tag, const QString& needle) const
{
    const QString wanted = tag.toLower();
    QList<const GumboNode*> elements;
    QList<int> indexes;
    int index = 0;
    for (const HtmlElement& element : mAll) {
        if (GumboNodes::tagOf(element.mNode) == wanted) {
            elements.append(element.mNode);
            indexes.append(index);
        }
        ++index;
    }
    const QList<bool> holding = NodeText::holding(mData->document(), wanted, elements, needle);
    QList<bool> found(mAll.length(), false);
    for (qsizetype i = 0; i < indexes.size(); ++i)
        found[indexes.at(i)] = holding.at(i);
    return found;
}
