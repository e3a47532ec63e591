#include "html/AttributeCount.h"

#include "html/MarkupChars.h"

#include <algorithm>
#include <array>
#include <bit>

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
    // counts holds the count of each state in live (a bit a state); most
    // of the time a single tag is followed, and only its state is stepped.
    std::array<qint64, StateCount> counts{};
    unsigned live = 0;
    Measure measure;
    for (qsizetype i = 0; i < markup.size(); ++i) {
        // Text outside every tag is passed over up to the next "<".
        if (live == 0) {
            i = markup.indexOf(u'<', i);
            if (i < 0)
                break;
        }
        const QChar c = markup.at(i);
        std::array<qint64, StateCount> next{};
        unsigned nextLive = 0;
        qint64 ended = -1;
        const auto reach = [&](int state, qint64 count) {
            const unsigned bit = 1u << state;
            next[state] = (nextLive & bit) ? std::max(next[state], count) : count;
            nextLive |= bit;
        };
        for (unsigned left = live; left != 0; left &= left - 1) {
            const int state = std::countr_zero(left);
            const Step taken = step(State(state), c);
            const qint64 count = counts[state] + (taken.newAttribute ? 1 : 0);
            if (taken.next == kEnded)
                ended = std::max(ended, count);
            else if (taken.next != kNoTag)
                reach(taken.next, count);
        }
        // Tags that end at one ">" are one tag of the parser's at most.
        if (ended >= 0) {
            measure.mostInOneTag = std::max<qsizetype>(measure.mostInOneTag, ended);
            measure.cost += ended * ended;
        }
        if (c == u'<')
            reach(TagOpen, 0);
        counts = next;
        live = nextLive;
    }
    // A tag the markup leaves open still costs the parser its attributes.
    qint64 open = -1;
    for (unsigned left = live; left != 0; left &= left - 1)
        open = std::max(open, counts[std::countr_zero(left)]);
    if (open > 0) {
        measure.mostInOneTag = std::max<qsizetype>(measure.mostInOneTag, open);
        measure.cost += open * open;
    }
    return measure;
}

} // namespace AttributeCount
