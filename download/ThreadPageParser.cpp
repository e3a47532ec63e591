#include "download/ThreadPageParser.h"

#include "download/HtmlDocument.h"
#include "store/AuthorName.h"
#include "store/Fault.h"

namespace ThreadPageParser {

namespace {

// A table whose text holds this is a post's header (or the starter's line).
const QString kAuthorMark = QStringLiteral("作者");
const QString kPostClass = QStringLiteral("post");

HtmlElement firstByTag(const HtmlDocument& document, const QString& tag)
{
    const HtmlCollection found = document.getElementsByTagName(tag);
    return found.length() > 0 ? found.item(0) : HtmlElement();
}

QString textOf(const HtmlElement& element)
{
    return element.isNull() ? QString() : element.innerText();
}

// A page without a list of its own, or with an empty one, is a thread of
// this one page.
QStringList pageIdsOf(const HtmlDocument& document, const QString& url)
{
    const HtmlElement list = document.getElementById(QStringLiteral("idArticleslist"));
    const QString value = list.isNull() ? QString() : list.value();
    if (value.trimmed().isEmpty())
        return {fileNameOf(url)};
    return splitPageIds(value);
}

// A header table waits for the body that follows it; a later table that
// holds the mark takes its place, which is how an advertisement or an outer
// layout table gives way to the real header. A body is one post with
// everything inside it: a table or a body nested in it is part of that post.
// A header's text is laid out only when a body claims it, within a budget of
// nodes that a page of ordinary posts never reaches, so that tables nested
// in tables cannot make a page's reading take the square of its size.
QList<ThreadPost> postsOf(const HtmlDocument& document)
{
    QList<ThreadPost> posts;
    const HtmlCollection& all = document.all();
    const QList<bool> marked = document.textContains(QStringLiteral("table"), kAuthorMark);
    qint64 budget = 4 * qint64(all.length()) + 100000;
    std::optional<HtmlElement> header;
    for (int i = 0; i < all.length(); ++i) {
        const HtmlElement element = all.item(i);
        if (marked.at(i)) {
            header = element;
        } else if (header && element.tagName() == QLatin1String("DIV") &&
                   element.className() == kPostClass) {
            const QString text = header->innerText(&budget);
            posts.append(ThreadPost{text, AuthorName::fromHeader(text), element.innerHTML()});
            header.reset();
            i = document.subtreeEnd(i) - 1;
        }
    }
    return posts;
}

} // namespace

ThreadPage parse(const HtmlDocument& document, const QString& url)
{
    ThreadPage page;
    const HtmlElement heading = firstByTag(document, QStringLiteral("h1"));
    page.title = titleOf(textOf(heading));
    page.isThread = !page.title.isEmpty();
    page.starterLine = textOf(document.getElementById(QStringLiteral("firstAuthor")));
    page.starter = starterOf(page.starterLine).value_or(QString());
    page.pageIds = pageIdsOf(document, url);
    try {
        page.posts = postsOf(document);
    } catch (const Fault& fault) {
        page.refusal = fault.description();
    }
    return page;
}

QStringList splitPageIds(const QString& value)
{
    if (value.isEmpty())
        return {};
    return value.split(QLatin1Char(','), Qt::KeepEmptyParts);
}

QString titleOf(const QString& heading)
{
    const qsizetype mark = heading.indexOf(QStringLiteral("』"));
    return (mark < 0 ? heading : heading.mid(mark + 1)).trimmed();
}

std::optional<QString> starterOf(const QString& line)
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

QString fileNameOf(const QString& address)
{
    const qsizetype slash = address.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = address.lastIndexOf(QLatin1Char('.'));
    if (dot <= slash)
        return address.mid(slash + 1);
    return address.mid(slash + 1, dot - slash - 1);
}

QString pageAddress(const QString& threadAddress, const QString& id)
{
    const qsizetype slash = threadAddress.lastIndexOf(QLatin1Char('/'));
    return threadAddress.left(slash + 1) + id + QStringLiteral(".shtml");
}

} // namespace ThreadPageParser
