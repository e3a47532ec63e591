#include "html/AttributeCount.h"

#include "html/MarkupChars.h"

namespace AttributeCount {

namespace {

// The tokenizer's states inside a tag, from its name to its ">".
enum class State {
    Text,
    TagOpen,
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
};

} // namespace

Measure measure(QStringView markup)
{
    Measure measure;
    State state = State::Text;
    qint64 attributes = 0;
    const auto endTag = [&] {
        measure.mostInOneTag = std::max<qsizetype>(measure.mostInOneTag, attributes);
        measure.cost += attributes * attributes;
        attributes = 0;
        state = State::Text;
    };
    for (qsizetype i = 0; i < markup.size(); ++i) {
        const QChar c = markup.at(i);
        switch (state) {
        case State::Text:
            if (c == u'<')
                state = State::TagOpen;
            break;
        case State::TagOpen:
            // An end tag's attributes are read like a start tag's.
            if (c == u'/')
                break;
            if (isAsciiLetter(c))
                state = State::TagName;
            else if (c != u'<')
                state = State::Text;
            break;
        case State::TagName:
            if (isMarkupSpace(c))
                state = State::BeforeName;
            else if (c == u'/')
                state = State::SelfClosing;
            else if (c == u'>')
                endTag();
            break;
        case State::BeforeName:
            if (c == u'>') {
                endTag();
            } else if (c == u'/') {
                state = State::SelfClosing;
            } else if (!isMarkupSpace(c)) {
                ++attributes; // "=" here starts a name of its own
                state = State::Name;
            }
            break;
        case State::Name:
            if (isMarkupSpace(c))
                state = State::AfterName;
            else if (c == u'/')
                state = State::SelfClosing;
            else if (c == u'=')
                state = State::BeforeValue;
            else if (c == u'>')
                endTag();
            break;
        case State::AfterName:
            if (c == u'/') {
                state = State::SelfClosing;
            } else if (c == u'=') {
                state = State::BeforeValue;
            } else if (c == u'>') {
                endTag();
            } else if (!isMarkupSpace(c)) {
                ++attributes;
                state = State::Name;
            }
            break;
        case State::BeforeValue:
            if (c == u'"')
                state = State::DoubleQuoted;
            else if (c == u'\'')
                state = State::SingleQuoted;
            else if (c == u'>')
                endTag();
            else if (!isMarkupSpace(c))
                state = State::Unquoted;
            break;
        case State::DoubleQuoted:
            if (c == u'"')
                state = State::AfterQuoted;
            break;
        case State::SingleQuoted:
            if (c == u'\'')
                state = State::AfterQuoted;
            break;
        case State::Unquoted:
            if (isMarkupSpace(c))
                state = State::BeforeName;
            else if (c == u'>')
                endTag();
            break;
        case State::AfterQuoted:
            if (c == u'>') {
                endTag();
            } else if (c == u'/') {
                state = State::SelfClosing;
            } else if (!isMarkupSpace(c)) {
                // A name right after a value, without a space.
                ++attributes;
                state = State::Name;
            } else {
                state = State::BeforeName;
            }
            break;
        case State::SelfClosing:
            if (c == u'>') {
                endTag();
            } else if (!isMarkupSpace(c)) {
                ++attributes;
                state = State::Name;
            } else {
                state = State::BeforeName;
            }
            break;
        }
    }
    // A tag the markup leaves open still costs the parser its attributes.
    endTag();
    return measure;
}

} // namespace AttributeCount
