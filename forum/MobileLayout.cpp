#include "forum/MobileLayout.h"

#include "forum/AuthorName.h"
#include "forum/LaterPageParts.h"
#include "forum/PostBoundaries.h"
#include "forum/PostPageAddress.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTimeZone>

using LaterPageParts::ElementWalk;

namespace {

using namespace Qt::Literals::StringLiterals;

const QLatin1String kDiv("DIV");

int indexOfId(const ElementWalk& walk, const QString& id)
{
    for (int i = 0; i < walk.size(); ++i) {
        if (walk.at(i).id() == id)
            return i;
    }
    return -1;
}

std::optional<int> floorOf(const QString& value)
{
    static const QRegularExpression digits(QStringLiteral("^\\s*([0-9]{1,9})\\s*$"));
    const QRegularExpressionMatch match = digits.match(value);
    return match.hasMatch() ? std::optional<int>(match.captured(1).toInt()) : std::nullopt;
}

// The counts the title shows, "点击：N" and "回复：N", when it shows them.
struct Counts
{
    QString clicks;
    QString replies;
};

Counts countsIn(ElementWalk& walk, int title)
{
    Counts counts;
    for (int i = title + 1; title >= 0 && i < walk.end(title); ++i) {
        if (walk.at(i).tagName() != QLatin1String("SPAN"))
            continue;
        const QString text = walk.text(i);
        if (const std::optional<QString> clicks = LaterPageParts::valueAfter(text, u"点击"_s))
            counts.clicks = *clicks;
        else if (const std::optional<QString> replies = LaterPageParts::valueAfter(text, u"回复"_s))
            counts.replies = *replies;
        i = walk.end(i) - 1;
    }
    return counts;
}

// N in the pager box's placeholder "1/N"; its digits kept for telling a
// page that claims too many.
struct PagerCount
{
    qint64 count = 0;
    QString digits;
};

PagerCount pagerCountOf(const ElementWalk& walk)
{
    const int pager = walk.first(-1, QLatin1String("u-pager"), {}, {QLatin1String("content")});
    const int box = pager < 0 ? -1 : walk.first(pager, QLatin1String("page-txt"));
    const int input = box < 0 ? -1 : walk.first(box, QLatin1String("txt"), QLatin1String("INPUT"));
    if (input < 0)
        return {};
    static const QRegularExpression form(QStringLiteral("^\\s*[0-9]+\\s*/\\s*([0-9]+)\\s*$"));
    const QRegularExpressionMatch match =
        form.match(walk.at(input).attribute(QStringLiteral("placeholder")));
    if (!match.hasMatch())
        return {};
    return {LaterPageParts::numberOf(match.captured(1)).value_or(0), match.captured(1)};
}

// Reads posts from the div.item elements that carry a floor: each is one
// post with all that lies inside it (the comments under it too).
class PostReader
{
public:
    explicit PostReader(const Counts& counts) : mCounts(counts) {}

    // The posts of a div.content of the whole page.
    void readContent(ElementWalk& walk, int content)
    {
        for (const int item : walk.outermost(content, QLatin1String("item"), kDiv))
            readItem(walk, item);
    }

    // The post of a stretch of the page that starts with its element.
    void readStretch(ElementWalk& walk)
    {
        if (const int item = walk.first(-1, QLatin1String("item"), kDiv); item >= 0)
            readItem(walk, item);
    }

    const QList<ThreadPost>& posts() const { return mPosts; }
    QString starter() const { return mOpening ? mStarter : mFirstStarterItem; }
    const QString& starterLine() const { return mStarterLine; }

private:
    void readItem(ElementWalk& walk, int item)
    {
        const HtmlElement element = walk.at(item);
        // Items without a floor are not posts (the forum numbers every post).
        const std::optional<int> floor = floorOf(element.attribute(QStringLiteral("data-id")));
        if (!floor)
            return;
        const QString user = AuthorName::trimBlanks(element.attribute(QStringLiteral("data-user")));
        const QString time = MobileLayout::timeOf(element.attribute(QStringLiteral("data-time")));
        if (mFirstStarterItem.isEmpty() && element.hasClass(QLatin1String("item-lz")))
            mFirstStarterItem = user;
        const int body = walk.first(item, QLatin1String("bd"), {}, {QLatin1String("item")});
        ThreadPost post;
        post.floor = floor;
        post.bodyHtml = body < 0 ? QString() : walk.at(body).innerHTML();
        if (*floor == 0 && !mOpening) {
            mOpening = true;
            post.header =
                LaterPageParts::openingHeader(user, time, mCounts.clicks, mCounts.replies);
            mStarter = user;
            mStarterLine =
                walk.text(walk.first(item, QLatin1String("hd"), {}, {QLatin1String("bd")}));
        } else {
            post.header = LaterPageParts::replyHeader(user, time);
        }
        post.author = AuthorName::fromHeader(post.header);
        mPosts.append(post);
    }

    const Counts& mCounts;
    bool mOpening = false;
    QString mStarter;
    QString mStarterLine;
    QString mFirstStarterItem; // the data-user of the first item-lz
    QList<ThreadPost> mPosts;
};

// Where the posts' elements start in the page's markup: the div.item tags
// with a floor after the first div.content of #j-post-content, up to the
// last pager (div.u-pager). Empty when the markup shows no post; end is
// where the last post ends.
QList<qsizetype> postStarts(const QString& markup, qsizetype* end)
{
    const QList<PostBoundaries::StartTag> tags = PostBoundaries::startTags(
        markup, QLatin1String("div"), [](const PostBoundaries::StartTag& tag) {
            return tag.attribute(QLatin1String("id")) == QLatin1String("j-post-content") ||
                   tag.hasClass(QLatin1String("content")) ||
                   tag.hasClass(QLatin1String("u-pager")) ||
                   (tag.hasClass(QLatin1String("item")) &&
                    !tag.attribute(QLatin1String("data-id")).isEmpty());
        });
    // The posts stand after the first div.content of #j-post-content, up
    // to the last pager (one written in a body is not the last).
    qsizetype content = -1;
    bool inThread = false;
    *end = markup.size();
    for (const PostBoundaries::StartTag& tag : tags) {
        if (!inThread)
            inThread = tag.attribute(QLatin1String("id")) == QLatin1String("j-post-content");
        else if (content < 0 && tag.hasClass(QLatin1String("content")))
            content = tag.at;
        else if (content >= 0 && tag.hasClass(QLatin1String("u-pager")))
            *end = tag.at;
    }
    QList<qsizetype> starts;
    for (const PostBoundaries::StartTag& tag : tags) {
        if (content >= 0 && tag.at > content && tag.at < *end &&
            tag.hasClass(QLatin1String("item")) && !tag.hasClass(QLatin1String("content")))
            starts.append(tag.at);
    }
    return starts;
}

} // namespace

ThreadPage MobileLayout::parse(const HtmlDocument& document, const QString& url) const
{
    ThreadPage page;
    qint64 budget = ElementWalk::budgetFor(document);
    ElementWalk walk(document, &budget);
    const int root = indexOfId(walk, QStringLiteral("j-post-content"));
    const int title = root < 0 ? -1 : walk.first(root, QLatin1String("title"));
    page.title = AuthorName::trimBlanks(
        walk.text(title < 0 ? -1 : walk.firstTag(title, QLatin1String("H1"))));
    const Counts counts = countsIn(walk, title);

    // Each post is read from its own stretch of the markup; a page whose
    // markup shows no post's start is read as a whole.
    // The pager follows the posts: where they were read by stretches, it is
    // read from the stretch after them, which no body can reach.
    PostReader reader(counts);
    PagerCount count;
    const QString& markup = document.source();
    qsizetype end = 0;
    const QList<qsizetype> starts = postStarts(markup, &end);
    if (starts.isEmpty()) {
        const QList<int> contents =
            root < 0 ? QList<int>() : walk.outermost(root, QLatin1String("content"), kDiv);
        for (const int content : contents)
            reader.readContent(walk, content);
        count = pagerCountOf(walk);
    } else {
        page.refusal =
            LaterPageParts::readStretches(markup, starts, end, &budget, [&](ElementWalk& stretch) {
                reader.readStretch(stretch);
            });
        if (page.refusal.isEmpty() && end < markup.size())
            page.refusal = LaterPageParts::readStretches(
                markup, {end}, markup.size(), &budget,
                [&](ElementWalk& stretch) { count = pagerCountOf(stretch); });
        if (!page.refusal.isEmpty())
            return page;
    }
    page.posts = reader.posts();
    page.starter = reader.starter();
    page.starterLine = reader.starterLine();
    page.isThread = !page.title.isEmpty() && !page.posts.isEmpty();
    if (walk.overrun()) {
        page.refusal = ElementWalk::tooComplex();
        page.posts.clear();
        return page;
    }
    const std::optional<PostPageAddress> address = PostPageAddress::of(url);
    if (!address)
        return page;
    page.key = address->key;
    LaterPageParts::PageList list =
        LaterPageParts::pageList(address->key, true, count.count, count.digits);
    page.pageIds = std::move(list.ids);
    page.refusal = std::move(list.refusal);
    return page;
}

QString MobileLayout::timeOf(const QString& value)
{
    const QString text = value.trimmed();
    static const QRegularExpression written(
        QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}$"));
    static const QRegularExpression epoch(QStringLiteral("^[0-9]{9,13}$"));
    if (written.match(text).hasMatch() || !epoch.match(text).hasMatch())
        return text;
    // Milliseconds from 2001 on have 13 digits; seconds before 2286 have
    // at most 10.
    const qint64 number = text.toLongLong();
    const qint64 seconds = text.size() > 11 ? number / 1000 : number;
    return QDateTime::fromSecsSinceEpoch(seconds, QTimeZone(8 * 3600))
        .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}
