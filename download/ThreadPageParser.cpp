#include "download/ThreadPageParser.h"

#include "download/HtmlDocument.h"
#include "store/AuthorName.h"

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
// layout table gives way to the real header. A body without a waiting header
// (one nested in another post's body) is already part of that post.
QList<ThreadPost> postsOf(const HtmlDocument& document)
{
    QList<ThreadPost> posts;
    std::optional<QString> header;
    for (const HtmlElement& element : document.all()) {
        const QString tag = element.tagName();
        if (tag == QLatin1String("TABLE")) {
            QString text = element.innerText();
            if (text.contains(kAuthorMark))
                header = std::move(text);
        } else if (tag == QLatin1String("DIV") && header && element.className() == kPostClass) {
            posts.append(ThreadPost{*header, AuthorName::fromHeader(*header), element.innerHTML()});
            header.reset();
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
    page.posts = postsOf(document);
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
