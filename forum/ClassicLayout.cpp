#include "forum/ClassicLayout.h"

#include "forum/AuthorName.h"
#include "forum/PostBoundaries.h"
#include "html/HtmlDocument.h"

#include <QCoreApplication>

namespace {

// Why the posts of a page whose headers would take too long to lay out are
// not read.
QString tooComplex()
{
    return QCoreApplication::translate("ClassicLayout",
                                       "网页的结构过于复杂（表格层层相套），不是正常的帖子页面");
}

// A page without a list of its own, or with an empty one, is a thread of
// this one page. The forum ends its list with a "," and so with an empty
// id: the last id of a longer list is never read.
QStringList pageIdsOf(const HtmlDocument& document, const QString& url)
{
    const QString value = document.getElementById(QStringLiteral("idArticleslist")).value();
    if (value.trimmed().isEmpty())
        return {ClassicLayout::fileNameOf(url)};
    QStringList ids = ClassicLayout::splitPageIds(value);
    if (ids.size() > 1)
        ids.removeLast();
    return ids;
}

// Reads the posts of one stretch of a page in order. A header table waits
// for the body that follows it; a later table that holds the mark takes its
// place, which is how an advertisement or an outer layout table gives way
// to the real header. A body is one post with everything inside it: a table
// or a body nested in it is part of that post. A header's text is laid out
// only when a body claims it, within a budget of nodes for the whole page
// that a page of ordinary posts never reaches, so that tables nested in
// tables cannot make a page's reading take the square of its size: once it
// runs out, the page is refused.
class PostReader
{
public:
    explicit PostReader(qint64 budget) : mBudget(budget) {}

    // Whether the stretch was read within the budget.
    bool read(const HtmlDocument& document)
    {
        const HtmlCollection& all = document.all();
        const QList<bool> marked =
            document.textContains(QStringLiteral("table"), PostBoundaries::kAuthorMark);
        for (int i = 0; i < all.length(); ++i) {
            const HtmlElement element = all.item(i);
            if (marked.at(i)) {
                mHeader = element;
            } else if (mHeader && element.tagName() == QLatin1String("DIV") &&
                       element.className() == PostBoundaries::kBodyClass) {
                const std::optional<QString> text = mHeader->innerText(&mBudget);
                if (!text)
                    return false;
                mPosts.append(
                    ThreadPost{*text, AuthorName::fromHeader(*text), element.innerHTML()});
                mHeader.reset();
                i = document.subtreeEnd(i) - 1;
            }
        }
        return true;
    }

    const QList<ThreadPost>& posts() const { return mPosts; }

private:
    qint64 mBudget;
    std::optional<HtmlElement> mHeader; // may wait across stretches
    QList<ThreadPost> mPosts;
};

// Reads a stretch of markup parsed as a page of its own; why it could not
// be read, or "".
QString readStretch(PostReader& reader, const HtmlParse& stretch)
{
    if (!stretch.document)
        return stretch.refusal;
    return reader.read(*stretch.document) ? QString() : tooComplex();
}

// Each post is read from its own stretch of the page's markup, from its
// header to the next post's header, so that whatever a body leaves open
// closes where its post ends and the next post keeps its header and author.
// Sets the page's posts, or its refusal when a stretch cannot be read.
void readPosts(const HtmlDocument& document, ThreadPage& page)
{
    PostReader reader(4 * qint64(document.all().length()) + 100000);
    const QString& markup = document.source();
    const QList<qsizetype> starts = PostBoundaries::headerStarts(markup);
    if (starts.isEmpty()) {
        if (!reader.read(document))
            page.refusal = tooComplex();
        else
            page.posts = reader.posts();
        return;
    }
    // What stands before the first post is read again only when it may
    // hold a body of its own: on the forum's pages it holds none, and it
    // may be large (hostile pages nest tables there).
    if (QStringView(markup).left(starts.first()).contains(PostBoundaries::kBodyClass)) {
        page.refusal = readStretch(reader, HtmlDocument::parse(markup.left(starts.first())));
        if (!page.refusal.isEmpty())
            return;
    }
    // The stretches are parsed at once and read in order.
    const QString documentType = PostBoundaries::documentTypeOf(markup);
    QStringList stretches;
    stretches.reserve(starts.size());
    for (qsizetype i = 0; i < starts.size(); ++i) {
        const qsizetype to = i + 1 < starts.size() ? starts.at(i + 1) : markup.size();
        QString& stretch = stretches.emplace_back();
        stretch.reserve(documentType.size() + to - starts.at(i));
        stretch += documentType;
        stretch += QStringView(markup).mid(starts.at(i), to - starts.at(i));
    }
    const bool read = HtmlDocument::parseEach(stretches, [&](const HtmlParse& stretch) {
        page.refusal = readStretch(reader, stretch);
        return page.refusal.isEmpty();
    });
    if (!read)
        return;
    page.posts = reader.posts();
}

} // namespace

bool ClassicLayout::readsAddress(const QString& address) const
{
    return address.contains(QStringLiteral("www."));
}

ThreadPage ClassicLayout::parse(const HtmlDocument& document, const QString& url) const
{
    // A part the page lacks reads as empty.
    ThreadPage page;
    page.title = titleOf(document.getElementsByTagName(QStringLiteral("h1")).item(0).innerText());
    page.isThread = !page.title.isEmpty();
    page.starterLine = document.getElementById(QStringLiteral("firstAuthor")).innerText();
    page.starter = starterOf(page.starterLine).value_or(QString());
    page.pageIds = pageIdsOf(document, url);
    // The thread's id is its first page's.
    page.key = ThreadKey::ofAddress(pageAddress(url, page.pageIds.constFirst()));
    readPosts(document, page);
    return page;
}

QString ClassicLayout::pageIdOf(const QString& address) const
{
    return fileNameOf(address);
}

bool ClassicLayout::isPageOfThread(const QString& page, const QString& thread) const
{
    return QStringView(page).left(kPrefixLength) == QStringView(thread).left(kPrefixLength);
}

QStringList ClassicLayout::splitPageIds(const QString& value)
{
    if (value.isEmpty())
        return {};
    return value.split(QLatin1Char(','), Qt::KeepEmptyParts);
}

QString ClassicLayout::titleOf(const QString& heading)
{
    const qsizetype mark = heading.indexOf(QStringLiteral("』"));
    return (mark < 0 ? heading : heading.mid(mark + 1)).trimmed();
}

std::optional<QString> ClassicLayout::starterOf(const QString& line)
{
    const qsizetype start = line.indexOf(QStringLiteral("：")) + 1; // 0 when absent
    // The name ends where the date label starts. Names may hold 发 themselves
    // (头发, 发财): only a 发 without its label counts on its own.
    qsizetype end = line.indexOf(QStringLiteral("发表日期"));
    if (end < 0)
        end = line.indexOf(QStringLiteral("发"));
    if (end < start)
        return std::nullopt;
    return AuthorName::trimBlanks(line.mid(start, end - start));
}

QString ClassicLayout::fileNameOf(const QString& address)
{
    const qsizetype slash = address.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = address.lastIndexOf(QLatin1Char('.'));
    if (dot <= slash)
        return address.mid(slash + 1);
    return address.mid(slash + 1, dot - slash - 1);
}

QString ClassicLayout::pageAddress(const QString& threadAddress, const QString& pageId) const
{
    const qsizetype slash = threadAddress.lastIndexOf(QLatin1Char('/'));
    return threadAddress.left(slash + 1) + pageId + QStringLiteral(".shtml");
}
