#include "forum/LaterLayout.h"

#include "forum/AuthorName.h"
#include "forum/LaterPageParts.h"
#include "forum/PostBoundaries.h"
#include "forum/PostPageAddress.h"

#include <QCoreApplication>
#include <QRegularExpression>

using LaterPageParts::ElementWalk;
using LaterPageParts::valueAfter;

namespace {

using namespace Qt::Literals::StringLiterals;

const QLatin1String kDiv("DIV");

// The parts of #post_head: the thread's title and the starter's line.
struct ThreadHead
{
    QString title;
    QString starter;
    QString starterLine;
    QString time;
    QString clicks;
    QString replies;
};

// The name in a labelled span ("楼主：<a>name</a>", "作者：<a>name</a>"):
// its link's text, else the text after the label.
QString nameInSpan(ElementWalk& walk, int span, const QString& spanText, const QString& label)
{
    if (const int link = walk.firstTag(span, QLatin1String("A")); link >= 0)
        return AuthorName::trimBlanks(walk.text(link));
    return valueAfter(spanText, label).value_or(QString());
}

ThreadHead readHead(ElementWalk& walk, int postHead)
{
    ThreadHead head;
    if (postHead < 0)
        return head;
    const int heading = walk.first(postHead, QLatin1String("atl-title"), QLatin1String("H1"));
    if (heading >= 0) {
        const int shown = walk.first(heading, QLatin1String("s_title"), QLatin1String("SPAN"));
        const int inner = shown < 0 ? -1 : walk.firstTag(shown, QLatin1String("SPAN"));
        head.title = AuthorName::trimBlanks(walk.text(inner >= 0 ? inner : shown));
    }
    const int info = walk.first(postHead, QLatin1String("atl-info"), kDiv);
    if (info < 0)
        return head;
    head.starterLine = walk.text(info);
    for (int i = info + 1; i < walk.end(info); ++i) {
        if (walk.at(i).tagName() != QLatin1String("SPAN"))
            continue;
        const QString text = walk.text(i);
        const int span = i;
        i = walk.end(i) - 1; // a span's text is laid out once
        if (valueAfter(text, u"楼主"_s))
            head.starter = nameInSpan(walk, span, text, u"楼主"_s);
        else if (const std::optional<QString> time = valueAfter(text, u"时间"_s))
            head.time = *time;
        else if (const std::optional<QString> clicks = valueAfter(text, u"点击"_s))
            head.clicks = *clicks;
        else if (const std::optional<QString> replies = valueAfter(text, u"回复"_s))
            head.replies = *replies;
    }
    return head;
}

// The floor a reply's "N楼" names.
std::optional<int> floorInText(const QString& text)
{
    static const QRegularExpression floor(QStringLiteral("([0-9]{1,9})楼"));
    const QRegularExpressionMatch match = floor.match(text);
    return match.hasMatch() ? std::optional<int>(match.captured(1).toInt()) : std::nullopt;
}

std::optional<int> floorOfId(const QString& id)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,9}$"));
    return digits.match(id).hasMatch() ? std::optional<int>(id.toInt()) : std::nullopt;
}

// Reads posts from div.atl-item elements: each is one post with all that
// lies inside it, so that nothing a body holds is taken for a post.
class PostReader
{
public:
    explicit PostReader(const ThreadHead& head) : mHead(head) {}

    // The posts of a div.atl-main of the whole page.
    void readMain(ElementWalk& walk, int main)
    {
        for (int i = main + 1; i < walk.end(main); ++i) {
            const HtmlElement element = walk.at(i);
            if (element.hasClass(QLatin1String("ir-list"))) {
                i = walk.end(i) - 1;
            } else if (element.hasClass(QLatin1String("atl-item")) && element.tagName() == kDiv) {
                readItem(walk, i);
                i = walk.end(i) - 1;
            }
        }
    }

    // The post of a stretch of the page that starts with its element.
    void readStretch(ElementWalk& walk)
    {
        if (const int item = walk.first(-1, QLatin1String("atl-item"), kDiv); item >= 0)
            readItem(walk, item);
    }

    const QList<ThreadPost>& posts() const { return mPosts; }

private:
    void readItem(ElementWalk& walk, int item)
    {
        const HtmlElement element = walk.at(item);
        const QLatin1String comments("ir-list");
        const int content = walk.first(item, QLatin1String("atl-con-bd"), kDiv, {comments});
        const int body =
            content < 0 ? -1 : walk.first(content, QLatin1String("bbs-content"), kDiv, {comments});
        ThreadPost post;
        post.bodyHtml = body < 0 ? QString() : walk.at(body).innerHTML();
        if (element.hasClass(QLatin1String("host-item")) && !mOpeningRead) {
            mOpeningRead = true;
            post.header = LaterPageParts::openingHeader(mHead.starter, mHead.time, mHead.clicks,
                                                        mHead.replies);
            post.floor = 0;
        } else {
            readReply(walk, item, content, post);
        }
        post.author = AuthorName::fromHeader(post.header);
        mPosts.append(post);
    }

    static void readReply(ElementWalk& walk, int item, int content, ThreadPost& post)
    {
        const HtmlElement element = walk.at(item);
        QString name = element.attribute(QStringLiteral("js_username"));
        if (name.isEmpty())
            name = LaterLayout::decodedName(element.attribute(QStringLiteral("_host")));
        QString time = element.attribute(QStringLiteral("js_restime"));
        // The header's spans, read only when an attribute is missing.
        if (name.isEmpty() || time.isEmpty()) {
            const int head = walk.first(item, QLatin1String("atl-head"), kDiv,
                                        {QLatin1String("atl-con-bd"), QLatin1String("ir-list")});
            const int info = head < 0 ? -1 : walk.first(head, QLatin1String("atl-info"), kDiv);
            for (int i = info + 1; info >= 0 && i < walk.end(info); ++i) {
                if (walk.at(i).tagName() != QLatin1String("SPAN"))
                    continue;
                const QString text = walk.text(i);
                const int span = i;
                i = walk.end(i) - 1; // a span's text is laid out once
                if (name.isEmpty()) {
                    // The starter's own replies say 楼主 in place of 作者.
                    for (const QString& label : {u"作者"_s, u"楼主"_s}) {
                        if (valueAfter(text, label)) {
                            name = nameInSpan(walk, span, text, label);
                            break;
                        }
                    }
                }
                if (time.isEmpty())
                    time = valueAfter(text, u"时间"_s).value_or(QString());
            }
        }
        post.header =
            LaterPageParts::replyHeader(AuthorName::trimBlanks(name), AuthorName::trimBlanks(time));
        post.floor = floorOfId(element.id());
        if (!post.floor && content >= 0) {
            const int reply = walk.first(content, QLatin1String("atl-reply"), {},
                                         {QLatin1String("bbs-content"), QLatin1String("ir-list")});
            if (reply >= 0)
                post.floor = floorInText(walk.text(reply));
        }
    }

    const ThreadHead& mHead;
    bool mOpeningRead = false;
    QList<ThreadPost> mPosts;
};

// Where the posts' elements start in the page's markup: the div.atl-item
// tags after the first div.atl-main tag and before the last pager, which
// follows the posts (advertisements built like posts stand before and after
// them). Empty when the markup shows no post; end is where the last post
// ends.
QList<qsizetype> postStarts(const QString& markup, qsizetype* end)
{
    const QList<PostBoundaries::StartTag> tags = PostBoundaries::startTags(
        markup, QLatin1String("div"), [](const PostBoundaries::StartTag& tag) {
            return tag.hasClass(QLatin1String("atl-main")) ||
                   tag.hasClass(QLatin1String("atl-item")) ||
                   tag.hasClass(QLatin1String("atl-pages"));
        });
    qsizetype main = -1;
    *end = markup.size();
    for (const PostBoundaries::StartTag& tag : tags) {
        if (main < 0 && tag.hasClass(QLatin1String("atl-main")))
            main = tag.at;
        else if (main >= 0 && tag.hasClass(QLatin1String("atl-pages")))
            *end = tag.at; // a pager written in a body is not the last
    }
    QList<qsizetype> starts;
    for (const PostBoundaries::StartTag& tag : tags) {
        if (main >= 0 && tag.at > main && tag.at < *end && tag.hasClass(QLatin1String("atl-item")))
            starts.append(tag.at);
    }
    return starts;
}

// Reads the page's posts, each from its own stretch of the markup; a page
// whose markup shows no post's start is read as a whole. Why the posts
// could not be read, or "".
QString readPosts(ElementWalk& walk, const QList<int>& mains, qint64* budget, PostReader& reader)
{
    const QString& markup = walk.document().source();
    qsizetype end = 0;
    const QList<qsizetype> starts = postStarts(markup, &end);
    if (starts.isEmpty()) {
        for (const int main : mains)
            reader.readMain(walk, main);
        return QString();
    }
    return LaterPageParts::readStretches(
        markup, starts, end, budget, [&](ElementWalk& stretch) { reader.readStretch(stretch); });
}

// The largest page number of the pagers' links and current page: elided
// runs, 上页 and 下页 and the box to jump to a page give none. The digits of
// the largest are kept for telling a page that claims too many.
struct PageCount
{
    qint64 count = 0;
    QString digits;

    void offer(const QString& text)
    {
        const std::optional<qint64> number = LaterPageParts::numberOf(text);
        if (number && *number > count) {
            count = *number;
            digits = AuthorName::trimBlanks(text);
        }
    }
};

void countPagers(ElementWalk& walk, const QList<int>& pagers, PageCount& count)
{
    for (const int pager : pagers) {
        for (int i = pager + 1; i < walk.end(pager); ++i) {
            const QString tag = walk.at(i).tagName();
            if (tag == QLatin1String("A") || tag == QLatin1String("STRONG")) {
                count.offer(walk.text(i));
                i = walk.end(i) - 1;
            }
        }
    }
}

// The bbsGlobal script's "pageCount : N" (its keys are not quoted: it is a
// script, not JSON). Only the script's first object of that name is looked
// at, up to its first "}".
void countInScripts(const ElementWalk& walk, const QList<int>& scripts, PageCount& count)
{
    static const QRegularExpression global(QStringLiteral("\\bbbsGlobal\\s*=\\s*\\{"));
    static const QRegularExpression pageCount(
        QStringLiteral("[{,\\s]['\"]?pageCount['\"]?\\s*:\\s*['\"]?([0-9]+)"));
    for (const int script : scripts) {
        const QString text = walk.at(script).innerHTML();
        const QRegularExpressionMatch start = global.match(text);
        if (!start.hasMatch())
            continue;
        const qsizetype from = start.capturedEnd() - 1;
        const qsizetype close = text.indexOf(QLatin1Char('}'), from);
        const QRegularExpressionMatch match =
            pageCount.match(text.mid(from, close < 0 ? -1 : close - from));
        if (match.hasMatch()) {
            count.offer(match.captured(1));
            return;
        }
    }
}

// Where the page's own parts stand, outside the posts: a post's body may
// copy any of them, and one that closes more than it opened puts what
// follows outside div.atl-main, so the posts' elements are passed over
// wherever they stand. The first of each part is the page's; of the pagers,
// the first and the last (the top and the bottom one).
struct Landmarks
{
    int postHead = -1;
    int menu = -1; // div.atl-menu.js-bbs-act
    int pageTitle = -1;
    QList<int> mains;  // div.atl-main
    QList<int> pagers; // div.atl-pages
    QList<int> scripts;
};

Landmarks landmarksOf(const ElementWalk& walk)
{
    Landmarks marks;
    for (int i = 0; i < walk.size(); ++i) {
        const HtmlElement element = walk.at(i);
        if (element.hasClass(QLatin1String("atl-main")) && element.tagName() == kDiv) {
            marks.mains.append(i);
            i = walk.end(i) - 1;
            continue;
        }
        if (element.hasClass(QLatin1String("atl-item"))) {
            i = walk.end(i) - 1;
            continue;
        }
        const QString tag = element.tagName();
        if (marks.postHead < 0 && element.id() == QLatin1String("post_head"))
            marks.postHead = i;
        if (marks.menu < 0 && element.hasClass(QLatin1String("js-bbs-act")))
            marks.menu = i;
        if (marks.pageTitle < 0 && tag == QLatin1String("TITLE"))
            marks.pageTitle = i;
        if (tag == QLatin1String("SCRIPT"))
            marks.scripts.append(i);
        if (element.hasClass(QLatin1String("atl-pages")) && tag == kDiv) {
            marks.pagers.append(i);
            i = walk.end(i) - 1;
        }
    }
    if (marks.pagers.size() > 2)
        marks.pagers = {marks.pagers.first(), marks.pagers.last()};
    return marks;
}

// Why a page naming another thread than its address is not read; "" when
// it names none or the same one.
QString otherThread(const HtmlElement& menu, const ThreadKey& key)
{
    const QString board = menu.attribute(QStringLiteral("js_blockid")).trimmed();
    const QString id = menu.attribute(QStringLiteral("js_postid")).trimmed();
    if (board.isEmpty() || id.isEmpty())
        return QString();
    if (board.compare(key.board, Qt::CaseInsensitive) == 0 && id == key.id)
        return QString();
    return QCoreApplication::translate("LaterLayout",
                                       "网页上的帖子（%1-%2）不是地址所指的帖子（%3）")
        .arg(board.left(40), id.left(40), key.text());
}

bool isHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// The length of the valid UTF-8 sequence that starts at bytes[at]; 0 when
// none does. Control characters are no part of a name and stay written.
int sequenceLength(const QByteArray& bytes, qsizetype at)
{
    const uchar lead = uchar(bytes.at(at));
    if (lead >= 0x20 && lead < 0x7F)
        return 1;
    const int length = lead >= 0xC2 && lead <= 0xDF   ? 2
                       : lead >= 0xE0 && lead <= 0xEF ? 3
                       : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                      : 0;
    if (length == 0 || at + length > bytes.size())
        return 0;
    uint code = lead & (0xFFu >> (length + 1));
    for (int k = 1; k < length; ++k) {
        const uchar next = uchar(bytes.at(at + k));
        if ((next & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (next & 0x3F);
    }
    const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    return overlong || surrogate || code > 0x10FFFF ? 0 : length;
}

// A run of %XX: its bytes decoded where they form UTF-8, the rest as
// written (written holds three characters a byte).
QString decodedRun(const QByteArray& bytes, QStringView written)
{
    QString out;
    for (qsizetype at = 0; at < bytes.size();) {
        const int length = sequenceLength(bytes, at);
        if (length == 0) {
            out += written.mid(at * 3, 3);
            ++at;
        } else {
            out += QString::fromUtf8(bytes.mid(at, length));
            at += length;
        }
    }
    return out;
}

} // namespace

ThreadPage LaterLayout::parse(const HtmlDocument& document, const QString& url) const
{
    ThreadPage page;
    qint64 budget = ElementWalk::budgetFor(document);
    ElementWalk walk(document, &budget);
    const Landmarks marks = landmarksOf(walk);
    ThreadHead head = readHead(walk, marks.postHead);
    if (head.starter.isEmpty() && marks.menu >= 0)
        head.starter = AuthorName::trimBlanks(
            decodedName(walk.at(marks.menu).attribute(QStringLiteral("js_activityusername"))));
    page.title = head.title;
    page.starterLine = head.starterLine;
    page.starter = head.starter;
    PostReader reader(head);
    page.refusal = readPosts(walk, marks.mains, &budget, reader);
    if (!page.refusal.isEmpty())
        return page;
    page.posts = reader.posts();
    if (page.title.isEmpty() && !page.posts.isEmpty())
        page.title = titleOfPageTitle(walk.text(marks.pageTitle));
    page.isThread = !page.title.isEmpty() && !page.posts.isEmpty();

    PageCount count;
    countPagers(walk, marks.pagers, count);
    if (count.count == 0)
        countInScripts(walk, marks.scripts, count);
    if (walk.overrun()) {
        page.refusal = ElementWalk::tooComplex();
        page.posts.clear();
        return page;
    }
    const std::optional<PostPageAddress> address = PostPageAddress::of(url);
    if (!address)
        return page;
    page.key = address->key;
    if (marks.menu >= 0)
        page.refusal = otherThread(walk.at(marks.menu), address->key);
    if (page.refusal.isEmpty()) {
        LaterPageParts::PageList list =
            LaterPageParts::pageList(address->key, false, count.count, count.digits);
        page.pageIds = std::move(list.ids);
        page.refusal = std::move(list.refusal);
    }
    return page;
}

QString LaterLayout::decodedName(const QString& text)
{
    QString out;
    qsizetype i = 0;
    const auto hex = [&](qsizetype at) {
        return at + 2 < text.size() && text.at(at) == u'%' && isHexDigit(text.at(at + 1)) &&
               isHexDigit(text.at(at + 2));
    };
    while (i < text.size()) {
        if (!hex(i)) {
            out += text.at(i++);
            continue;
        }
        QByteArray bytes;
        qsizetype end = i;
        while (hex(end)) {
            bytes += char(QByteArray::fromHex(text.mid(end + 1, 2).toLatin1()).at(0));
            end += 3;
        }
        out += decodedRun(bytes, QStringView(text).mid(i, end - i));
        i = end;
    }
    return out;
}

QString LaterLayout::titleOfPageTitle(const QString& pageTitle)
{
    QString title = AuthorName::trimBlanks(pageTitle);
    // The forum's name, then the board's.
    for (int part = 0; part < 2; ++part) {
        const qsizetype underscore = title.lastIndexOf(QLatin1Char('_'));
        if (underscore < 0)
            break;
        title.truncate(underscore);
    }
    static const QRegularExpression pageMark(QStringLiteral("[(（]第[0-9]+页[)）]$"));
    title.remove(pageMark);
    return AuthorName::trimBlanks(title);
}
