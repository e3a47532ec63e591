#include "forum/PostBoundaries.h"

#include "html/MarkupChars.h"

#include <QStringView>

#include <algorithm>
#include <utility>
#include <vector>

namespace PostBoundaries {

namespace {

using namespace Qt::Literals::StringLiterals;

constexpr qsizetype kNone = -1;
// The start tag of a body, as the page writes it, is short: a longer one
// is no mark, and looking further would cost time on hostile pages.
constexpr qsizetype kMaxMarkLength = 512;
// The later layouts' post tags carry the author's name and the post's
// numbers, percent-encoded: longer, and still far below this.
constexpr qsizetype kMaxStartTagLength = 2048;

bool endsName(QChar c)
{
    return isMarkupSpace(c) || c == u'/' || c == u'>';
}

// Where needle starts in text within [from, bound), or kNone.
qsizetype indexWithin(QStringView text, QStringView needle, qsizetype from, qsizetype bound,
                      Qt::CaseSensitivity cs = Qt::CaseSensitive)
{
    if (from >= bound)
        return kNone;
    const qsizetype at = text.mid(from, bound - from).indexOf(needle, 0, cs);
    return at < 0 ? kNone : from + at;
}

// Whether text at `at` holds name (lower case) followed by what ends a tag's
// name, all before bound.
bool namesTag(QStringView text, qsizetype at, QStringView name, qsizetype bound)
{
    const qsizetype end = at + name.size();
    return end < bound && text.mid(at, name.size()).compare(name, Qt::CaseInsensitive) == 0 &&
           endsName(text.at(end));
}

struct Tag
{
    qsizetype end = kNone; // just past its ">"; kNone when it does not close before the bound
    QString name;          // lower case
    bool hasClass = false;
    QString classValue;                            // as written, character references left alone
    QList<std::pair<QString, QString>> attributes; // names in lower case, values as written
};

// A tag read as the HTML tokenizer reads it, from just after its "<" or
// "</": its name, then attributes whose quoted values may hold any ">".
Tag readTag(QStringView text, qsizetype at, qsizetype bound)
{
    Tag tag;
    qsizetype i = at;
    while (i < bound && !endsName(text.at(i)))
        ++i;
    tag.name = asciiLower(text.mid(at, i - at));
    enum class State { BeforeName, Name, AfterName, BeforeValue } state = State::BeforeName;
    qsizetype nameStart = i;
    QString attribute;
    const auto setValue = [&](QStringView value) {
        if (attribute == u"class"_s && !tag.hasClass) {
            tag.hasClass = true;
            tag.classValue = value.toString();
        }
        tag.attributes.append({attribute, value.toString()});
        attribute.clear();
    };
    while (i < bound) {
        const QChar c = text.at(i);
        switch (state) {
        case State::BeforeName:
            if (c == u'>') {
                tag.end = i + 1;
                return tag;
            }
            if (isMarkupSpace(c) || c == u'/') {
                ++i;
            } else {
                nameStart = i++; // a first "=" belongs to the name
                state = State::Name;
            }
            break;
        case State::Name:
            if (endsName(c) || c == u'=') {
                attribute = asciiLower(text.mid(nameStart, i - nameStart));
                if (c == u'=') {
                    ++i;
                    state = State::BeforeValue;
                } else {
                    state = State::AfterName;
                }
            } else {
                ++i;
            }
            break;
        case State::AfterName:
            if (isMarkupSpace(c)) {
                ++i;
            } else if (c == u'=') {
                ++i;
                state = State::BeforeValue;
            } else {
                setValue({}); // an attribute without a value
                state = State::BeforeName;
            }
            break;
        case State::BeforeValue:
            if (isMarkupSpace(c)) {
                ++i;
            } else if (c == u'"' || c == u'\'') {
                const qsizetype close = indexWithin(text, QStringView(&c, 1), i + 1, bound);
                if (close == kNone)
                    return tag;
                setValue(text.mid(i + 1, close - i - 1));
                i = close + 1;
                state = State::BeforeName;
            } else if (c == u'>') {
                setValue({});
                state = State::BeforeName;
            } else {
                const qsizetype start = i;
                while (i < bound && !isMarkupSpace(text.at(i)) && text.at(i) != u'>')
                    ++i;
                setValue(text.mid(start, i - start));
                state = State::BeforeName;
            }
            break;
        }
    }
    return tag;
}

// Where the text of a script ends (the "<" of its end tag), or kNone. A
// script's text may hold "<!--" and, within that, "<script>…</script>",
// whose end tag does not end the script.
qsizetype scriptTextEnd(QStringView text, qsizetype from, qsizetype bound)
{
    enum class State { Text, Escaped, DoublyEscaped } state = State::Text;
    for (qsizetype i = from; i < bound; ++i) {
        const QChar c = text.at(i);
        if (c == u'<') {
            if (state != State::DoublyEscaped && namesTag(text, i + 1, u"/script", bound))
                return i;
            if (state == State::Text && text.mid(i, 4) == u"<!--"_s) {
                state = State::Escaped;
                i += 3;
            } else if (state == State::Escaped && namesTag(text, i + 1, u"script", bound)) {
                state = State::DoublyEscaped;
            } else if (state == State::DoublyEscaped && namesTag(text, i + 1, u"/script", bound)) {
                state = State::Escaped;
            }
        } else if (c == u'>' && state != State::Text && i >= from + 2 && text.at(i - 1) == u'-' &&
                   text.at(i - 2) == u'-') {
            state = State::Text;
        }
    }
    return kNone;
}

// Where the text of another raw-text element (style, textarea …) ends, or
// kNone.
qsizetype rawTextEnd(QStringView text, const QString& name, qsizetype from, qsizetype bound)
{
    for (qsizetype at = indexWithin(text, u"</", from, bound); at != kNone;
         at = indexWithin(text, u"</", at + 2, bound)) {
        if (namesTag(text, at + 2, name, bound))
            return at;
    }
    return kNone;
}

// Elements whose content the tokenizer reads as text up to their end tag.
bool holdsRawText(const QString& name)
{
    static const QList<QString> names = {u"script"_s,   u"style"_s,   u"xmp"_s,
                                         u"iframe"_s,   u"noembed"_s, u"noframes"_s,
                                         u"textarea"_s, u"title"_s,   u"plaintext"_s};
    return names.contains(name);
}

struct Token
{
    bool isText = false;   // the "<" is only text
    qsizetype end = kNone; // just past the token; kNone when it does not end before the bound
};

// The markup that starts with the "<" at `at`, read as the tokenizer would
// read it, with the text of a raw-text element taken with its start tag.
Token readToken(QStringView text, qsizetype at, qsizetype bound)
{
    const qsizetype size = text.size();
    if (at + 1 >= size)
        return {true};
    const QChar next = text.at(at + 1);
    if (next == u'!') {
        if (text.mid(at, 4) == u"<!--"_s) {
            if (text.mid(at + 4, 1) == u">"_s)
                return {false, at + 5};
            if (text.mid(at + 4, 2) == u"->"_s)
                return {false, at + 6};
            const qsizetype dash = indexWithin(text, u"-->", at + 4, bound);
            const qsizetype bang = indexWithin(text, u"--!>", at + 4, bound);
            if (dash == kNone && bang == kNone)
                return {};
            if (bang == kNone || (dash != kNone && dash < bang))
                return {false, dash + 3};
            return {false, bang + 4};
        }
        if (text.mid(at, 9) == u"<![CDATA["_s) {
            const qsizetype close = indexWithin(text, u"]]>", at + 9, bound);
            return {false, close == kNone ? kNone : close + 3};
        }
    }
    if (next == u'!' || next == u'?') {
        const qsizetype close = indexWithin(text, u">", at + 2, bound);
        return {false, close == kNone ? kNone : close + 1};
    }
    if (next == u'/') {
        if (at + 2 < size && text.at(at + 2) == u'>')
            return {false, at + 3};
        if (at + 2 < size && isAsciiLetter(text.at(at + 2)))
            return {false, readTag(text, at + 2, bound).end};
        const qsizetype close = indexWithin(text, u">", at + 2, bound);
        return {false, close == kNone ? kNone : close + 1};
    }
    if (!isAsciiLetter(next))
        return {true};
    const Tag tag = readTag(text, at + 1, bound);
    if (tag.end == kNone || !holdsRawText(tag.name))
        return {false, tag.end};
    if (tag.name == u"plaintext"_s)
        return {};
    const qsizetype endTag = tag.name == u"script"_s ? scriptTextEnd(text, tag.end, bound)
                                                     : rawTextEnd(text, tag.name, tag.end, bound);
    if (endTag == kNone)
        return {};
    return {false, readTag(text, endTag + 2, bound).end};
}

// Every place where needle starts, in order.
std::vector<qsizetype> placesOf(QStringView text, QStringView needle,
                                Qt::CaseSensitivity cs = Qt::CaseSensitive)
{
    std::vector<qsizetype> places;
    // A tag's name is looked for at each "<" alone: finding a "<" is far
    // quicker than a search that ignores case.
    if (cs == Qt::CaseInsensitive && needle.startsWith(u'<')) {
        for (qsizetype at = text.indexOf(u'<'); at >= 0; at = text.indexOf(u'<', at + 1)) {
            if (text.mid(at, needle.size()).compare(needle, Qt::CaseInsensitive) == 0)
                places.push_back(at);
        }
        return places;
    }
    for (qsizetype at = text.indexOf(needle, 0, cs); at >= 0; at = text.indexOf(needle, at + 1, cs))
        places.push_back(at);
    return places;
}

// The last place within [from, before), or kNone.
qsizetype lastWithin(const std::vector<qsizetype>& places, qsizetype from, qsizetype before)
{
    const auto after = std::lower_bound(places.begin(), places.end(), before);
    if (after == places.begin() || *(after - 1) < from)
        return kNone;
    return *(after - 1);
}

// Where the "</table" ends that stands right before `at`, spaces aside,
// or kNone.
qsizetype tableEndBefore(QStringView text, qsizetype at, qsizetype floor)
{
    qsizetype i = at;
    while (i > floor && isMarkupSpace(text.at(i - 1)))
        --i;
    if (i <= floor || text.at(i - 1) != u'>')
        return kNone;
    --i;
    while (i > floor && isMarkupSpace(text.at(i - 1)))
        --i;
    const qsizetype start = i - 7;
    if (start < floor || text.mid(start, 7).compare(u"</table", Qt::CaseInsensitive) != 0)
        return kNone;
    return start;
}

// A post's mark: its header table's start and its body's start tag.
struct Mark
{
    qsizetype header;
    qsizetype body;
    qsizetype bodyTagEnd;
};

// Every place the markup's text shows a mark, whether it stands in the
// page's markup or only in the text of a body: a <div class="post"> right
// after a table's end, with "作者" and a table's start between the mark
// before and it.
std::vector<Mark> marksInText(QStringView text)
{
    const std::vector<qsizetype> authors = placesOf(text, kAuthorMark);
    std::vector<qsizetype> tables;
    for (const qsizetype at : placesOf(text, u"<table", Qt::CaseInsensitive)) {
        if (at + 6 < text.size() && endsName(text.at(at + 6)))
            tables.push_back(at);
    }
    std::vector<Mark> marks;
    qsizetype floor = 0;
    for (const qsizetype at : placesOf(text, u"<div", Qt::CaseInsensitive)) {
        if (at + 4 >= text.size() || !endsName(text.at(at + 4)))
            continue;
        const qsizetype tableEnd = tableEndBefore(text, at, floor);
        if (tableEnd == kNone)
            continue;
        const Tag tag = readTag(text, at + 1, std::min(text.size(), at + kMaxMarkLength));
        if (tag.end == kNone || tag.classValue != kBodyClass)
            continue;
        const qsizetype author = lastWithin(authors, floor, tableEnd);
        const qsizetype header = author == kNone ? kNone : lastWithin(tables, floor, author);
        if (header == kNone)
            continue;
        marks.push_back({header, at, tag.end});
        floor = tag.end;
    }
    return marks;
}

// Every place the markup's text shows a start tag of that name that wanted
// takes, whether it stands in the page's markup or only in the text of a
// body; a tag inside another one's quoted value is not looked at.
std::vector<Mark> startTagsInText(QStringView text, QStringView name,
                                  const std::function<bool(const StartTag&)>& wanted,
                                  std::vector<StartTag>& tags)
{
    std::vector<Mark> marks;
    qsizetype floor = 0;
    const QString open = u"<"_s + name.toString();
    for (const qsizetype at : placesOf(text, open, Qt::CaseInsensitive)) {
        if (at < floor || at + open.size() >= text.size() || !endsName(text.at(at + open.size())))
            continue;
        // What a tag spans is not looked at again, whether or not it ended
        // within the length looked at: each character is read once.
        const qsizetype bound = std::min(text.size(), at + kMaxStartTagLength);
        const Tag tag = readTag(text, at + 1, bound);
        floor = tag.end == kNone ? bound : tag.end;
        if (tag.end == kNone)
            continue;
        StartTag start{at, tag.attributes};
        if (!wanted(start))
            continue;
        marks.push_back({at, at, tag.end});
        tags.push_back(std::move(start));
    }
    return marks;
}

// Which of the marks stand in the page's markup, in order.
std::vector<size_t> marksInMarkup(QStringView text, const std::vector<Mark>& marks)
{
    std::vector<size_t> taken;
    size_t next = 0; // the first mark not yet passed
    qsizetype at = 0;
    while (next < marks.size()) {
        const qsizetype open = text.indexOf(u'<', at);
        if (open < 0)
            break;
        const Mark& mark = marks[next];
        if (open == mark.body) {
            // Reached as markup: the post starts at its header.
            taken.push_back(next);
            at = mark.bodyTagEnd;
            ++next;
            continue;
        }
        // What markup may hide is looked for only up to the header after
        // the next one.
        const qsizetype bound = next + 1 < marks.size() ? marks[next + 1].header : text.size();
        const Token token = readToken(text, open, bound);
        if (token.isText) {
            at = open + 1;
        } else if (token.end != kNone && token.end <= mark.body) {
            // Ends before the next body; markup of a body that runs into
            // the next header ends where that header starts.
            at = open < mark.header && token.end > mark.header ? mark.header : token.end;
        } else if (token.end != kNone) {
            // Holds the mark and ends before the next header: the mark is
            // text of this post.
            ++next;
            at = token.end;
        } else if (open < mark.header) {
            // Left open by a body: it ends where the next post starts.
            at = mark.header;
        } else {
            // Left open inside a header: that header is no post's, and what
            // it opened ends where the next one starts.
            ++next;
            at = bound;
        }
        while (next < marks.size() && marks[next].body < at)
            ++next;
    }
    return taken;
}

} // namespace

QList<qsizetype> headerStarts(const QString& html)
{
    const std::vector<Mark> marks = marksInText(html);
    QList<qsizetype> starts;
    for (const size_t index : marksInMarkup(html, marks))
        starts.append(marks[index].header);
    return starts;
}

QString StartTag::attribute(QLatin1String name) const
{
    for (const auto& [attributeName, value] : attributes) {
        if (attributeName == name)
            return value;
    }
    return QString();
}

bool StartTag::hasClass(QLatin1String name) const
{
    const QString value = attribute(QLatin1String("class"));
    qsizetype at = 0;
    while (at < value.size()) {
        while (at < value.size() && isMarkupSpace(value.at(at)))
            ++at;
        const qsizetype start = at;
        while (at < value.size() && !isMarkupSpace(value.at(at)))
            ++at;
        if (at > start && QStringView(value).mid(start, at - start) == name)
            return true;
    }
    return false;
}

QList<StartTag> startTags(const QString& html, QLatin1String name,
                          const std::function<bool(const StartTag&)>& wanted)
{
    std::vector<StartTag> tags;
    const std::vector<Mark> marks = startTagsInText(html, QString(name), wanted, tags);
    QList<StartTag> found;
    for (const size_t index : marksInMarkup(html, marks))
        found.append(tags[index]);
    return found;
}

QString documentTypeOf(const QString& markup)
{
    qsizetype at = 0;
    while (at < markup.size() && (markup.at(at).isSpace() || markup.at(at) == QChar(0xFEFF)))
        ++at;
    if (QStringView(markup).mid(at, 9).compare(u"<!doctype", Qt::CaseInsensitive) != 0)
        return {};
    // The forum's declarations are a line long; a longer one, copied before
    // every post's stretch, would make reading a page take the square of
    // its size.
    const qsizetype end = markup.indexOf(u'>', at);
    if (end < 0 || end + 1 - at > kMaximumDocumentType)
        return {};
    return markup.mid(at, end + 1 - at);
}

} // namespace PostBoundaries
