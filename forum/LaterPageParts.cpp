/*
 * Builds post headers and page lists, parses labelled values and page numbers, and searches a
 * parsed page by element index. The searches rely on elements being numbered in document order, so
 * that a subtree is one run of indexes ending before end(index). Posts are read by cutting the
 * markup into one piece per post and giving each piece a walk of its own. These walks draw on the
 * caller's single text budget, and a refusal comes back as a non-empty string.
 */
#include "forum/LaterPageParts.h"

#include "forum/AuthorName.h"
#include "forum/PostBoundaries.h"
#include "forum/PostPageAddress.h"

#include <algorithm>
#include <limits>

#include <QCoreApplication>

namespace LaterPageParts {

namespace {

const QString kSeparator = QStringLiteral("\u3000");

} // namespace

QString openingHeader(const QString& starter, const QString& time, const QString& clicks,
                      const QString& replies)
{
    QString header =
        QStringLiteral("作者：") + starter + kSeparator + QStringLiteral("发表日期：") + time;
    // One count is enough to write both labels: clicks "120" with no replies gives "访问：120" and
    // then a bare "回复：".
    if (!clicks.isEmpty() || !replies.isEmpty())
        header += kSeparator + QStringLiteral("访问：") + clicks + kSeparator +
                  QStringLiteral("回复：") + replies;
    return header;
}

QString replyHeader(const QString& author, const QString& time)
{
    return QStringLiteral("作者：") + author + kSeparator + QStringLiteral("回复日期：") + time;
}

PageList pageList(const ThreadKey& key, bool mobile, qint64 count, const QString& digits)
{
    // This must come before the loop, since numberOf can hand over a count as large as qint64
    // holds.
    if (count > PostPageAddress::kMaximumPages)
        return {{},
                QCoreApplication::translate(
                    "LaterPageParts", "网页声称这个帖子有 %1 页，超过了 %L2 页，不是正常的帖子页面")
                    .arg(digits.left(24), QString::number(PostPageAddress::kMaximumPages))};
    PageList list;
    // A count of 0, from a page without a readable pager, still lists page 1.
    for (int page = 1; page <= std::max<qint64>(count, 1); ++page)
        list.ids.append(PostPageAddress::pageIdOf(key, mobile, page));
    return list;
}

std::optional<qint64> numberOf(const QString& text)
{
    const QString digits = AuthorName::trimBlanks(text);
    if (digits.isEmpty())
        return std::nullopt;
    qint64 value = 0;
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        // Tested before multiplying, so value * 10 + 9 cannot overflow. Once at the maximum, value
        // stays there, while a later non-digit still yields none.
        if (value > (std::numeric_limits<qint64>::max() - 9) / 10)
            value = std::numeric_limits<qint64>::max();
        else
            value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

std::optional<QString> valueAfter(const QString& text, const QString& label)
{
    const QString trimmed = AuthorName::trimBlanks(text);
    if (!trimmed.startsWith(label))
        return std::nullopt;
    // A text that is only the label gives a null QChar, which fails the colon test. With label
    // "时间", "时间：" gives an empty value rather than none, and "时间表：" gives none.
    const QChar colon = trimmed.size() > label.size() ? trimmed.at(label.size()) : QChar();
    if (colon != u'：' && colon != u':')
        return std::nullopt;
    return AuthorName::trimBlanks(trimmed.mid(label.size() + 1));
}

// --- ElementWalk ---------------------------------------------------------------

ElementWalk::ElementWalk(const HtmlDocument& document, qint64* budget)
    : mDocument(document), mBudget(budget)
{
}

qint64 ElementWalk::budgetFor(const HtmlDocument& page)
{
    // A page of 1000 elements gets 104000.
    return 4 * qint64(page.all().length()) + 100000;
}

bool ElementWalk::matches(int index, QLatin1String cls, QLatin1String tag) const
{
    const HtmlElement element = at(index);
    return element.hasClass(cls) && (tag.isEmpty() || element.tagName() == tag);
}

int ElementWalk::first(int parent, QLatin1String cls, QLatin1String tag,
                       std::initializer_list<QLatin1String> skip) const
{
    const int stop = parent < 0 ? size() : end(parent);
    for (int i = parent + 1; i < stop; ++i) {
        // The match is tested before skip, so an element having both the wanted class and a
        // skipped one is still returned.
        if (matches(i, cls, tag))
            return i;
        const HtmlElement element = at(i);
        if (std::any_of(skip.begin(), skip.end(),
                        [&](QLatin1String name) { return element.hasClass(name); }))
            i = end(i) - 1;
    }
    return -1;
}

QList<int> ElementWalk::outermost(int parent, QLatin1String cls, QLatin1String tag) const
{
    QList<int> found;
    const int stop = parent < 0 ? size() : end(parent);
    for (int i = parent + 1; i < stop; ++i) {
        if (matches(i, cls, tag)) {
            found.append(i);
            i = end(i) - 1;
        }
    }
    return found;
}

int ElementWalk::firstTag(int parent, QLatin1String tag) const
{
    const int stop = parent < 0 ? size() : end(parent);
    for (int i = parent + 1; i < stop; ++i) {
        if (at(i).tagName() == tag)
            return i;
    }
    return -1;
}

QString ElementWalk::text(int index)
{
    // A negative index gives "", so callers can pass on a failed search's -1 unchecked.
    if (index < 0 || mOverrun)
        return QString();
    const std::optional<QString> text = at(index).innerText(mBudget);
    if (!text) {
        // The flag belongs to this walk and is never reset, so callers can check overrun() once
        // after all their reading.
        mOverrun = true;
        return QString();
    }
    return *text;
}

QString ElementWalk::tooComplex()
{
    return QCoreApplication::translate("LaterPageParts",
                                       "网页的结构过于复杂（元素层层相套），不是正常的帖子页面");
}

QString readStretches(const QString& markup, const QList<qsizetype>& starts, qsizetype end,
                      qint64* budget, const std::function<void(ElementWalk&)>& read)
{
    // The stretches are parsed at once and read in order.
    const QString documentType = PostBoundaries::documentTypeOf(markup);
    QStringList stretches;
    stretches.reserve(starts.size());
    for (qsizetype i = 0; i < starts.size(); ++i) {
        const qsizetype from = starts.at(i);
        // Starts 100 and 250 with end 400 give 100–250 and 250–400. The max keeps the last length
        // from going negative when end lies before the last start.
        const qsizetype to = i + 1 < starts.size() ? starts.at(i + 1) : std::max(from, end);
        QString& stretch = stretches.emplace_back();
        stretch.reserve(documentType.size() + to - from);
        stretch += documentType;
        stretch += QStringView(markup).mid(from, to - from);
    }
    QString refusal;
    HtmlDocument::parseEach(stretches, [&](const HtmlParse& stretch) {
        if (!stretch.document) {
            refusal = stretch.refusal;
            return false;
        }
        // What one stretch spends is gone for the next. Posts read before a refusal stay with the
        // caller, which has to check the returned string before using them.
        ElementWalk walk(*stretch.document, budget);
        read(walk);
        if (walk.overrun()) {
            refusal = ElementWalk::tooComplex();
            return false;
        }
        return true;
    });
    return refusal;
}

} // namespace LaterPageParts
