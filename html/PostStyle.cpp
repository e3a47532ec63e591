#include "html/PostStyle.h"

#include "html/MarkupChars.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QStringList>

#include <functional>
#include <optional>

namespace PostStyle {

namespace {

using namespace Qt::Literals::StringLiterals;

// The largest sizes, in CSS pixels, that a post's parts may be given: a
// few screens at most. Lengths in em count the em at the common 16 pixels.
constexpr double kMaxBox = kLargestBox; // widths and heights
constexpr double kMaxSpace = 200;   // margins, paddings, indents
constexpr double kMaxFont = 100;    // a font size given outright
constexpr double kMaxFontScale = 3; // a font size relative to its parent's
constexpr double kMaxLine = 200;    // a line height
constexpr double kMaxLineScale = 5; // a line height as a multiple of the font
constexpr double kMaxBorder = 20;   // a border's width
constexpr double kMaxGap = 50;      // spacing between letters, words, cells
constexpr double kEm = 16;
constexpr int kMaxFontName = 64;

struct Token
{
    enum class Kind {
        Number,   // a number with its unit, if any ("12px", "1.5", "50%")
        Hash,     // "#" and hexadecimal digits
        Function, // a colour function ("rgb(1,2,3)")
        Word,     // a keyword or a word of a font's name
        Quoted,   // a font's name in quotes
        Comma,
    };
    Kind kind;
    QString text; // lower case (ASCII letters only), quotes and all
    double number = 0;
    QString unit;
};

using Tokens = QList<Token>;

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Letters of other scripts stand in font names (宋体); they never fold to
// ASCII letters, as the browser folds only those.
bool isWordChar(QChar c)
{
    return isAsciiLetter(c) || isDigit(c) || c == u'-' ||
           (c.unicode() >= 0x80 && c.isLetterOrNumber());
}

// Trimmed of the white space CSS knows; other spaces (the ideographic one)
// are part of what they stand beside, as the browser reads them.
QStringView cssTrimmed(QStringView text)
{
    while (!text.isEmpty() && isMarkupSpace(text.front()))
        text = text.mid(1);
    while (!text.isEmpty() && isMarkupSpace(text.back()))
        text.chop(1);
    return text;
}

// The value read as tokens; none when any part of it is not one of them:
// escapes, comments, signs, brackets, strings outside font names and the
// rest of what CSS can say go this way.
std::optional<Tokens> tokens(const QString& value)
{
    Tokens out;
    const qsizetype size = value.size();
    qsizetype at = 0;
    while (at < size) {
        const QChar c = value.at(at);
        const qsizetype start = at;
        if (isMarkupSpace(c)) {
            ++at;
        } else if (c == u',') {
            out.append({Token::Kind::Comma, u","_s});
            ++at;
        } else if (c == u'"' || c == u'\'') {
            const qsizetype close = value.indexOf(c, at + 1);
            if (close < 0 || close - at - 1 > kMaxFontName)
                return std::nullopt;
            for (qsizetype i = at + 1; i < close; ++i) {
                const QChar n = value.at(i);
                if (!isWordChar(n) && n != u' ' && n != u'_' && n != u'.')
                    return std::nullopt;
            }
            at = close + 1;
            out.append({Token::Kind::Quoted, value.mid(start, at - start)});
        } else if (c == u'#') {
            ++at;
            while (at < size &&
                   (isDigit(value.at(at)) || (value.at(at) >= u'a' && value.at(at) <= u'f')))
                ++at;
            const qsizetype digits = at - start - 1;
            if (digits != 3 && digits != 4 && digits != 6 && digits != 8)
                return std::nullopt;
            out.append({Token::Kind::Hash, value.mid(start, at - start)});
        } else if (isDigit(c) || c == u'.') {
            while (at < size && isDigit(value.at(at)))
                ++at;
            if (at < size && value.at(at) == u'.') {
                ++at;
                const qsizetype fraction = at;
                while (at < size && isDigit(value.at(at)))
                    ++at;
                if (at == fraction)
                    return std::nullopt;
            }
            const qsizetype unitStart = at;
            while (at < size && (isAsciiLetter(value.at(at)) || value.at(at) == u'%'))
                ++at;
            bool ok = false;
            const double number = value.mid(start, unitStart - start).toDouble(&ok);
            if (!ok)
                return std::nullopt;
            out.append({Token::Kind::Number, value.mid(start, at - start), number,
                        value.mid(unitStart, at - unitStart)});
        } else if (isWordChar(c) && c != u'-' && !isDigit(c)) {
            while (at < size && isWordChar(value.at(at)))
                ++at;
            if (at < size && value.at(at) == u'(') {
                const qsizetype close = value.indexOf(u')', at);
                if (close < 0)
                    return std::nullopt;
                for (qsizetype i = at + 1; i < close; ++i) {
                    const QChar n = value.at(i);
                    if (!isDigit(n) && n != u'.' && n != u'%' && n != u',' && !isMarkupSpace(n))
                        return std::nullopt;
                }
                at = close + 1;
                out.append({Token::Kind::Function, value.mid(start, at - start)});
            } else {
                out.append({Token::Kind::Word, value.mid(start, at - start)});
            }
        } else {
            return std::nullopt;
        }
        // A token ends where a space, a comma or the value does; "1e3px" or
        // "#fffx" are no tokens here.
        const bool separator = isMarkupSpace(c) || c == u',';
        if (!separator && at < size && !isMarkupSpace(value.at(at)) && value.at(at) != u',')
            return std::nullopt;
    }
    return out;
}

// --- parts of values ------------------------------------------------------------

// Pixels in one of a unit; none for units that grow with the window or
// are not lengths.
std::optional<double> pixelsPer(const QString& unit)
{
    static const QHash<QString, double> units = {
        {u"px"_s, 1},         {u"pt"_s, 96.0 / 72}, {u"pc"_s, 16},        {u"in"_s, 96},
        {u"cm"_s, 96 / 2.54}, {u"mm"_s, 96 / 25.4}, {u"q"_s, 96 / 101.6}, {u"em"_s, kEm},
        {u"rem"_s, kEm},      {u"ex"_s, kEm / 2},   {u"ch"_s, kEm / 2},
    };
    const auto found = units.constFind(unit);
    if (found == units.cend())
        return std::nullopt;
    return *found;
}

struct LengthRule
{
    double maxPixels;
    double maxPercent; // below 0: no percentages
};

// A length from 0 to the rule's largest. The page has no document type, so a
// number without a unit counts as pixels, as the browser reads it.
bool isLength(const Token& token, LengthRule rule)
{
    if (token.kind != Token::Kind::Number)
        return false;
    if (token.unit == u"%"_s)
        return rule.maxPercent >= 0 && token.number <= rule.maxPercent;
    if (token.unit.isEmpty())
        return token.number <= rule.maxPixels;
    const std::optional<double> perUnit = pixelsPer(token.unit);
    return perUnit && token.number * *perUnit <= rule.maxPixels;
}

bool isWordIn(const Token& token, const QSet<QString>& words)
{
    return token.kind == Token::Kind::Word && words.contains(token.text);
}

// A colour or a colour's name; a word that names no colour is only a value
// the browser ignores.
bool isColour(const Token& token)
{
    if (token.kind == Token::Kind::Hash || token.kind == Token::Kind::Word)
        return true;
    if (token.kind != Token::Kind::Function)
        return false;
    static const QSet<QString> functions = {u"rgb"_s, u"rgba"_s, u"hsl"_s, u"hsla"_s};
    return functions.contains(token.text.left(token.text.indexOf(u'(')));
}

using TokenCheck = std::function<bool(const Token&)>;
using ValueCheck = std::function<bool(const Tokens&)>;

// From least to most tokens, each passing check, no commas.
ValueCheck each(const TokenCheck& check, int least, int most)
{
    return [=](const Tokens& value) {
        if (value.size() < least || value.size() > most)
            return false;
        for (const Token& token : value) {
            if (!check(token))
                return false;
        }
        return true;
    };
}

ValueCheck one(const TokenCheck& check)
{
    return each(check, 1, 1);
}

ValueCheck words(const QSet<QString>& allowed, int most = 1)
{
    return each([allowed](const Token& token) { return isWordIn(token, allowed); }, 1, most);
}

TokenCheck length(LengthRule rule, const QSet<QString>& keywords = {})
{
    return [=](const Token& token) { return isLength(token, rule) || isWordIn(token, keywords); };
}

// A font's names, by commas: each quoted or in words.
bool isFontFamily(const Tokens& value)
{
    bool expectName = true;
    for (const Token& token : value) {
        if (token.kind == Token::Kind::Comma) {
            if (expectName)
                return false;
            expectName = true;
        } else if (token.kind == Token::Kind::Quoted || token.kind == Token::Kind::Word) {
            expectName = false;
        } else {
            return false;
        }
    }
    return !value.isEmpty() && !expectName;
}

const QSet<QString> kBorderStyles = {u"none"_s,   u"hidden"_s, u"solid"_s,  u"dotted"_s,
                                     u"dashed"_s, u"double"_s, u"groove"_s, u"ridge"_s,
                                     u"inset"_s,  u"outset"_s};

bool isBorderWidth(const Token& token)
{
    return isLength(token, {kMaxBorder, -1}) ||
           isWordIn(token, {u"thin"_s, u"medium"_s, u"thick"_s});
}

// A border: its width, style and colour in any order, each at most once.
bool isBorder(const Tokens& value)
{
    if (value.isEmpty() || value.size() > 3)
        return false;
    bool width = false;
    bool style = false;
    bool colour = false;
    for (const Token& token : value) {
        bool* seen = nullptr;
        if (isBorderWidth(token))
            seen = &width;
        else if (isWordIn(token, kBorderStyles))
            seen = &style;
        else if (isColour(token))
            seen = &colour;
        if (!seen || *seen)
            return false;
        *seen = true;
    }
    return true;
}

const QHash<QString, ValueCheck>& properties()
{
    static const QHash<QString, ValueCheck> table = [] {
        QHash<QString, ValueCheck> p;
        const LengthRule box{kMaxBox, 100};
        const LengthRule space{kMaxSpace, 50};
        const LengthRule gap{kMaxGap, -1};

        for (const QString& name :
             {u"color"_s, u"background-color"_s, u"background"_s, u"border-top-color"_s,
              u"border-right-color"_s, u"border-bottom-color"_s, u"border-left-color"_s})
            p.insert(name, one(isColour));
        p.insert(u"border-color"_s, each(isColour, 1, 4));

        p.insert(u"font-size"_s, one([](const Token& token) {
                     if (token.kind == Token::Kind::Number && token.unit == u"%"_s)
                         return token.number <= kMaxFontScale * 100;
                     if (token.kind == Token::Kind::Number &&
                         (token.unit == u"em"_s || token.unit == u"rem"_s))
                         return token.number <= kMaxFontScale;
                     return isLength(token, {kMaxFont, -1}) ||
                            isWordIn(token, {u"xx-small"_s, u"x-small"_s, u"small"_s, u"medium"_s,
                                             u"large"_s, u"x-large"_s, u"xx-large"_s,
                                             u"xxx-large"_s, u"smaller"_s, u"larger"_s});
                 }));
        p.insert(u"font-weight"_s, one([](const Token& token) {
                     if (token.kind == Token::Kind::Number)
                         return token.unit.isEmpty() && token.number >= 1 && token.number <= 1000;
                     return isWordIn(token, {u"normal"_s, u"bold"_s, u"bolder"_s, u"lighter"_s});
                 }));
        p.insert(u"font-style"_s, words({u"normal"_s, u"italic"_s, u"oblique"_s}));
        p.insert(u"font-variant"_s, words({u"normal"_s, u"small-caps"_s}));
        p.insert(u"font-family"_s, isFontFamily);

        p.insert(u"text-align"_s,
                 words({u"left"_s, u"right"_s, u"center"_s, u"justify"_s, u"start"_s, u"end"_s}));
        p.insert(u"text-decoration"_s,
                 each(
                     [](const Token& token) {
                         return isWordIn(token, {u"none"_s, u"underline"_s, u"overline"_s,
                                                 u"line-through"_s, u"solid"_s, u"double"_s,
                                                 u"dotted"_s, u"dashed"_s, u"wavy"_s}) ||
                                isColour(token);
                     },
                     1, 4));
        p.insert(u"text-indent"_s, one(length(space)));
        p.insert(u"text-transform"_s,
                 words({u"none"_s, u"uppercase"_s, u"lowercase"_s, u"capitalize"_s}));
        p.insert(u"letter-spacing"_s, one(length(gap, {u"normal"_s})));
        p.insert(u"word-spacing"_s, one(length(gap, {u"normal"_s})));
        p.insert(u"line-height"_s, one([](const Token& token) {
                     if (token.kind == Token::Kind::Number && token.unit.isEmpty())
                         return token.number <= kMaxLineScale;
                     return isLength(token, {kMaxLine, kMaxLineScale * 100}) ||
                            isWordIn(token, {u"normal"_s});
                 }));
        p.insert(u"white-space"_s, words({u"normal"_s, u"nowrap"_s, u"pre"_s, u"pre-wrap"_s,
                                          u"pre-line"_s, u"break-spaces"_s}));
        for (const QString& name : {u"word-wrap"_s, u"overflow-wrap"_s})
            p.insert(name, words({u"normal"_s, u"break-word"_s, u"anywhere"_s}));
        p.insert(u"word-break"_s,
                 words({u"normal"_s, u"break-all"_s, u"keep-all"_s, u"break-word"_s}));
        p.insert(u"vertical-align"_s,
                 words({u"baseline"_s, u"sub"_s, u"super"_s, u"top"_s, u"text-top"_s, u"middle"_s,
                        u"bottom"_s, u"text-bottom"_s}));

        for (const QString& name : {u"width"_s, u"height"_s, u"min-width"_s, u"min-height"_s})
            p.insert(name, one(length(box, {u"auto"_s})));
        for (const QString& name : {u"max-width"_s, u"max-height"_s})
            p.insert(name, one(length(box, {u"none"_s})));
        p.insert(u"margin"_s, each(length(space, {u"auto"_s}), 1, 4));
        p.insert(u"padding"_s, each(length(space), 1, 4));
        for (const QString& side : {u"top"_s, u"right"_s, u"bottom"_s, u"left"_s}) {
            p.insert(u"margin-"_s + side, one(length(space, {u"auto"_s})));
            p.insert(u"padding-"_s + side, one(length(space)));
            p.insert(u"border-"_s + side, isBorder);
            p.insert(u"border-"_s + side + u"-width"_s, one(isBorderWidth));
            p.insert(u"border-"_s + side + u"-style"_s, words(kBorderStyles));
        }
        p.insert(u"border"_s, isBorder);
        p.insert(u"border-width"_s, each(isBorderWidth, 1, 4));
        p.insert(u"border-style"_s, words(kBorderStyles, 4));
        p.insert(u"border-collapse"_s, words({u"collapse"_s, u"separate"_s}));
        p.insert(u"border-spacing"_s, each(length(gap), 1, 2));
        p.insert(u"table-layout"_s, words({u"auto"_s, u"fixed"_s}));

        p.insert(u"float"_s, words({u"left"_s, u"right"_s, u"none"_s}));
        p.insert(u"clear"_s, words({u"left"_s, u"right"_s, u"both"_s, u"none"_s}));
        p.insert(u"display"_s, words({u"inline"_s, u"block"_s, u"inline-block"_s, u"none"_s,
                                      u"list-item"_s, u"table"_s, u"inline-table"_s, u"table-row"_s,
                                      u"table-cell"_s, u"flow-root"_s}));
        p.insert(u"visibility"_s, words({u"visible"_s, u"hidden"_s, u"collapse"_s}));
        for (const QString& name : {u"overflow"_s, u"overflow-x"_s, u"overflow-y"_s})
            p.insert(name, words({u"visible"_s, u"hidden"_s, u"auto"_s, u"scroll"_s}));

        // A list's marker by its name: the page defines no counter styles of
        // its own, so any word is a built-in one or nothing.
        p.insert(u"list-style-type"_s,
                 one([](const Token& token) { return token.kind == Token::Kind::Word; }));
        p.insert(u"list-style-position"_s, words({u"inside"_s, u"outside"_s}));
        p.insert(u"list-style"_s,
                 each([](const Token& token) { return token.kind == Token::Kind::Word; }, 1, 2));
        return p;
    }();
    return table;
}

// The value without a final "!important", which changes nothing a post
// could reach: the page's own parts carry no rules a post's style could win
// over.
QStringView withoutImportance(QStringView value)
{
    value = cssTrimmed(value);
    if (!value.endsWith(u"important"_s, Qt::CaseInsensitive))
        return value;
    const QStringView rest = cssTrimmed(value.chopped(9));
    return rest.endsWith(u'!') ? cssTrimmed(rest.chopped(1)) : value;
}

bool isKept(QStringView declaration)
{
    const qsizetype colon = declaration.indexOf(u':');
    if (colon < 0)
        return false;
    const QString name = asciiLower(cssTrimmed(declaration.left(colon)));
    const auto check = properties().constFind(name);
    if (check == properties().cend())
        return false;
    const QString value = asciiLower(withoutImportance(declaration.mid(colon + 1)));
    const std::optional<Tokens> read = tokens(value);
    if (!read || read->isEmpty())
        return false;
    static const QSet<QString> everywhere = {u"inherit"_s, u"initial"_s, u"unset"_s};
    if (read->size() == 1 && isWordIn(read->front(), everywhere))
        return true;
    return (*check)(*read);
}

} // namespace

QString kept(QStringView style)
{
    // Declarations end at ";". Only declarations read in full stay, and
    // none of them holds a string or bracket that a ";" could stand in, so
    // the browser parts the kept ones exactly as they are parted here.
    QStringList keptOnes;
    bool all = true;
    for (const QStringView declaration : style.split(u';')) {
        if (cssTrimmed(declaration).isEmpty())
            continue;
        if (isKept(declaration))
            keptOnes.append(cssTrimmed(declaration).toString());
        else
            all = false;
    }
    if (keptOnes.isEmpty())
        return {};
    return all ? style.toString() : keptOnes.join(u';');
}

} // namespace PostStyle
