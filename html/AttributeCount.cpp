#include "html/AttributeCount.h"

#include "html/MarkupChars.h"

#include <algorithm>
#include <array>

namespace AttributeCount {

namespace {

// The tokenizer's states inside a tag, from its "<" to its ">".
enum State {
    TagOpen,
    EndTagOpen,
    TagName,
    BeforeName,
    Name,
    AfterName,
    BeforeValue,
    DoubleQuoted,
    SingleQuoted,
    Unquoted,
    AfterQuoted,
    SelfClosing,
    StateCount,
};

constexpr State kEnded = StateCount; // the ">" that ends the tag
constexpr State kNoTag = State(StateCount + 1);

struct Step
{
    State next;
    bool newAttribute = false;
};

// One character of a tag, as the tokenizer takes it.
Step step(State state, QChar c)
{
    const bool space = isMarkupSpace(c);
    switch (state) {
    case TagOpen:
        if (c == u'/')
            return {EndTagOpen};
        return {isAsciiLetter(c) ? TagName : kNoTag};
    case EndTagOpen:
        // An end tag's attributes are read like a start tag's.
        return {isAsciiLetter(c) ? TagName : kNoTag};
    case TagName:
        if (space)
            return {BeforeName};
        if (c == u'/')
            return {SelfClosing};
        return {c == u'>' ? kEnded : TagName};
    case BeforeName:
        if (space)
            return {BeforeName};
        if (c == u'/')
            return {SelfClosing};
        if (c == u'>')
            return {kEnded};
        return {Name, true}; // "=" here starts a name of its own
    case Name:
        if (space)
            return {AfterName};
        if (c == u'/')
            return {SelfClosing};
        if (c == u'=')
            return {BeforeValue};
        return {c == u'>' ? kEnded : Name};
    case AfterName:
        if (space)
            return {AfterName};
        if (c == u'/')
            return {SelfClosing};
        if (c == u'=')
            return {BeforeValue};
        if (c == u'>')
            return {kEnded};
        return {Name, true};
    case BeforeValue:
        if (space)
            return {BeforeValue};
        if (c == u'"')
            return {DoubleQuoted};
        if (c == u'\'')
            return {SingleQuoted};
        return {c == u'>' ? kEnded : Unquoted};
    case DoubleQuoted:
        return {c == u'"' ? AfterQuoted : DoubleQuoted};
    case SingleQuoted:
        return {c == u'\'' ? AfterQuoted : SingleQuoted};
    case Unquoted:
        if (space)
            return {BeforeName};
        return {c == u'>' ? kEnded : Unquoted};
    case AfterQuoted:
    case SelfClosing:
        if (space)
            return {BeforeName};
        if (c == u'/')
            return {SelfClosing};
        if (c == u'>')
            return {kEnded};
        return {Name, true}; // a name right after a value, or after a "/"
    default:
        return {kNoTag};
    }
}

} // namespace

Measure measure(QStringView markup)
{
    // Whether a "<" opens a tag depends on all that comes before it (a
    // script, a comment, foreign content), but once a tag is open, how the
    // tokenizer reads it depends only on the text from its "<". So a tag is
    // followed from every "<" at once; two that reach the same state at the
    // same character read alike from there and are followed as one, with
    // the larger count. At most one per state is followed: the pass stays
    // linear, and every tag the parser reads is counted, or counted higher.
    std::array<qint64, StateCount> counts;
    counts.fill(-1);
    Measure measure;
    bool following = false; // whether any tag is being followed
    for (qsizetype i = 0; i < markup.size(); ++i) {
        // Text outside every tag is passed over up to the next "<".
        if (!following) {
            i = markup.indexOf(u'<', i);
            if (i < 0)
                break;
        }
        const QChar c = markup.at(i);
        std::array<qint64, StateCount> next;
        next.fill(-1);
        qint64 ended = -1;
        for (int state = 0; state < StateCount; ++state) {
            if (counts[state] < 0)
                continue;
            const Step taken = step(State(state), c);
            const qint64 count = counts[state] + (taken.newAttribute ? 1 : 0);
            if (taken.next == kEnded)
                ended = std::max(ended, count);
            else if (taken.next != kNoTag)
                next[taken.next] = std::max(next[taken.next], count);
        }
        // Tags that end at one ">" are one tag of the parser's at most.
        if (ended >= 0) {
            measure.mostInOneTag = std::max<qsizetype>(measure.mostInOneTag, ended);
            measure.cost += ended * ended;
        }
        if (c == u'<')
            next[TagOpen] = std::max<qint64>(next[TagOpen], 0);
        counts = next;
        following = std::any_of(counts.cbegin(), counts.cend(), [](qint64 n) { return n >= 0; });
    }
    // A tag the markup leaves open still costs the parser its attributes.
    qint64 open = -1;
    for (const qint64 count : counts)
        open = std::max(open, count);
    if (open > 0) {
        measure.mostInOneTag = std::max<qsizetype>(measure.mostInOneTag, open);
        measure.cost += open * open;
    }
    return measure;
}

} // namespace AttributeCount
