#pragma once

#include "forum/ThreadKey.h"
#include "html/HtmlDocument.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>
#include <optional>

// What the forum's later desktop and mobile pages share, so that a thread
// read through either form keeps the same headers: the headers' one form,
// the page list, the limit on a page's claims, and the walk over a page's
// elements by their classes, which looks at each element a fixed number of
// times however the page nests.
namespace LaterPageParts {

// The opening post's header, "作者：NAME　发表日期：TIME", followed by
// "　访问：N　回复：N" when the page shows the counts (both or neither).
QString openingHeader(const QString& starter, const QString& time, const QString& clicks,
                      const QString& replies);
// A reply's header, "作者：NAME　回复日期：TIME".
QString replyHeader(const QString& author, const QString& time);

// The ids of a thread's pages 1 to count, or why a page claiming that
// many is not read (count is then beyond PostPageAddress::kMaximumPages;
// digits as the page wrote them, for telling).
struct PageList
{
    QStringList ids;
    QString refusal;
};
PageList pageList(const ThreadKey& key, bool mobile, qint64 count, const QString& digits);

// A page number as the page writes it: digits alone, blanks around them
// allowed; none for anything else. Numbers beyond qint64 read as its largest.
std::optional<qint64> numberOf(const QString& text);

// The text after a label ("时间", "楼主") that opens text and is followed by
// a colon ("：" or ":"), blanks trimmed; none when text does not open so.
std::optional<QString> valueAfter(const QString& text, const QString& label);

// Walks a page's elements, or those of a stretch of it. Text is laid out
// within one budget of nodes for the whole page (budgetFor), shared by the
// walks of its stretches, which pages of ordinary posts never reach:
// hostile nesting runs it out, and the page is then refused.
class ElementWalk
{
public:
    ElementWalk(const HtmlDocument& document, qint64* budget);
    static qint64 budgetFor(const HtmlDocument& page);

    const HtmlDocument& document() const { return mDocument; }
    HtmlElement at(int index) const { return mDocument.all().item(index); }
    int end(int index) const { return mDocument.subtreeEnd(index); }
    int size() const { return mDocument.all().length(); }

    // The first element inside the element at parent (the whole page for
    // -1) with that class, and with that tag when tag is given ("DIV");
    // -1 when there is none. The subtrees of elements with a class of skip
    // are not looked into.
    int first(int parent, QLatin1String cls, QLatin1String tag = {},
              std::initializer_list<QLatin1String> skip = {}) const;
    // The elements inside parent (-1: the page) with that class (and tag),
    // none inside another: each one's own subtree is not looked into.
    QList<int> outermost(int parent, QLatin1String cls, QLatin1String tag = {}) const;
    // The first element inside parent with that tag; -1 when none.
    int firstTag(int parent, QLatin1String tag) const;

    // The element's text as a browser lays it out, within the budget; ""
    // once the budget has run out (overrun() says so).
    QString text(int index);
    bool overrun() const { return mOverrun; }
    // Why a page whose text ran over the budget is refused.
    static QString tooComplex();

private:
    bool matches(int index, QLatin1String cls, QLatin1String tag) const;

    const HtmlDocument& mDocument;
    qint64* mBudget;
    bool mOverrun = false;
};

// Reads a page's posts each from its own stretch of the markup, from the
// start tag of its element (starts, in page order) to the next one's, the
// last one's to end, so that whatever a body leaves open or closes too
// often ends where its post ends. Each stretch is parsed as a page of its
// own behind the page's document type, and read is given its walk.
// Why a stretch could not be parsed or read, or "".
QString readStretches(const QString& markup, const QList<qsizetype>& starts, qsizetype end,
                      qint64* budget, const std::function<void(ElementWalk&)>& read);

} // namespace LaterPageParts
