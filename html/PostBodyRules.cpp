/*
 * Decides which elements and attributes of a post body are kept, by looking names up in fixed
 * lists. element() sorts a tag into Keep, Drop or Unwrap, and keptValue() returns the value an
 * attribute may have, or nothing when it is refused. Names and values on no list fall to the
 * cautious side: an unlisted tag is unwrapped and an unlisted attribute is refused. The functions
 * keep no state between calls, so they may be asked in any order.
 */
#include "html/PostBodyRules.h"

#include "html/PostStyle.h"
#include "html/WebAddress.h"

#include <QLatin1StringView>
#include <QRegularExpression>
#include <QString>

#include <algorithm>
#include <array>

namespace PostBodyRules {

namespace {

// The comparison is exact, case included, so callers must pass lower-case names: "DIV" would match
// nothing.
template <std::size_t N> bool among(const std::array<QLatin1StringView, N>& names, QStringView name)
{
    return std::any_of(names.begin(), names.end(),
                       [name](QLatin1StringView known) { return name == known; });
}

using namespace Qt::Literals::StringLiterals;

constexpr std::array kKept = {
    "a"_L1,          "abbr"_L1,    "acronym"_L1, "address"_L1, "b"_L1,      "bdo"_L1,    "big"_L1,
    "blockquote"_L1, "br"_L1,      "caption"_L1, "center"_L1,  "cite"_L1,   "code"_L1,   "col"_L1,
    "colgroup"_L1,   "dd"_L1,      "del"_L1,     "dfn"_L1,     "dir"_L1,    "div"_L1,    "dl"_L1,
    "dt"_L1,         "em"_L1,      "font"_L1,    "h1"_L1,      "h2"_L1,     "h3"_L1,     "h4"_L1,
    "h5"_L1,         "h6"_L1,      "hr"_L1,      "i"_L1,       "img"_L1,    "ins"_L1,    "kbd"_L1,
    "li"_L1,         "marquee"_L1, "nobr"_L1,    "ol"_L1,      "p"_L1,      "pre"_L1,    "q"_L1,
    "s"_L1,          "samp"_L1,    "small"_L1,   "span"_L1,    "strike"_L1, "strong"_L1, "sub"_L1,
    "sup"_L1,        "table"_L1,   "tbody"_L1,   "td"_L1,      "tfoot"_L1,  "th"_L1,     "thead"_L1,
    "tr"_L1,         "tt"_L1,      "u"_L1,       "ul"_L1,      "var"_L1,    "wbr"_L1,
};

// A tag found neither here nor in kKept, such as "section", gets Unwrap, so moving a name off this
// list changes its answer instead of leaving it refused.
constexpr std::array kDropped = {
    "applet"_L1,    "area"_L1,     "audio"_L1,    "base"_L1,    "basefont"_L1, "bgsound"_L1,
    "button"_L1,    "canvas"_L1,   "datalist"_L1, "embed"_L1,   "frame"_L1,    "frameset"_L1,
    "head"_L1,      "iframe"_L1,   "input"_L1,    "isindex"_L1, "keygen"_L1,   "link"_L1,
    "map"_L1,       "math"_L1,     "meta"_L1,     "noembed"_L1, "noframes"_L1, "noscript"_L1,
    "object"_L1,    "optgroup"_L1, "option"_L1,   "output"_L1,  "param"_L1,    "picture"_L1,
    "plaintext"_L1, "portal"_L1,   "script"_L1,   "select"_L1,  "source"_L1,   "style"_L1,
    "svg"_L1,       "template"_L1, "textarea"_L1, "title"_L1,   "track"_L1,    "video"_L1,
    "xmp"_L1,
};

// Elements whose end tag HTML allows to be omitted.
constexpr std::array kOptionalEnd = {"p"_L1,     "li"_L1,    "dt"_L1,      "dd"_L1,
                                     "td"_L1,    "th"_L1,    "tr"_L1,      "tbody"_L1,
                                     "thead"_L1, "tfoot"_L1, "colgroup"_L1};

// Attributes accepted with any value, which is returned as written. A name whose value needs
// checking belongs in one of the other lists, because this one is asked first.
constexpr std::array kPlainAttributes = {
    "align"_L1,       "alt"_L1,     "bgcolor"_L1, "class"_L1,     "clear"_L1, "color"_L1,
    "cols"_L1,        "colspan"_L1, "dir"_L1,     "direction"_L1, "face"_L1,  "lang"_L1,
    "loop"_L1,        "noshade"_L1, "nowrap"_L1,  "rowspan"_L1,   "rules"_L1, "scrollamount"_L1,
    "scrolldelay"_L1, "span"_L1,    "start"_L1,   "title"_L1,     "type"_L1,  "valign"_L1,
};

// Attributes that size a box, with the largest size each may give: like a
// style's lengths, a post's sizes stay within a few screens.
struct SizeAttribute
{
    QLatin1StringView name;
    // The limit for a plain number or one with "px"; the limit itself is still allowed.
    int maxPixels;
    int maxPercent; // below 0: no percentages
};
// A width of "100%" passes and "101%" does not; a border of "100" passes, while "50%" is refused
// because -1 rules percentages out.
constexpr std::array kSizeAttributes = {
    SizeAttribute{"width"_L1, PostStyle::kLargestBox, 100},
    SizeAttribute{"height"_L1, PostStyle::kLargestBox, 100},
    SizeAttribute{"border"_L1, 100, -1},      SizeAttribute{"cellpadding"_L1, 100, -1},
    SizeAttribute{"cellspacing"_L1, 100, -1}, SizeAttribute{"hspace"_L1, 100, -1},
    SizeAttribute{"vspace"_L1, 100, -1},
};

// Attributes that hold an address; "original" carries a picture's real
// address beside a placeholder in the forum's pages.
constexpr std::array kAddressAttributes = {"href"_L1, "src"_L1, "original"_L1, "background"_L1,
                                           "cite"_L1};

// A size as an attribute gives it: a whole number of pixels, or of percent
// where allowed, within the largest. Browsers read only the leading number
// of what is written, so anything after it is refused rather than guessed.
bool isSizeWithin(QStringView value, int maxPixels, int maxPercent)
{
    // The first group takes at most nine digits, so the number always fits an int. No sign is
    // accepted, and "12em" fails because only "px" or "%" may follow. A fraction may be written
    // but is not compared: "12.5px" is measured as 12.
    static const QRegularExpression size(
        QStringLiteral("^\\s*([0-9]{1,9})(\\.[0-9]*)?\\s*(px|%)?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = size.match(value);
    if (!match.hasMatch())
        return false;
    const int number = match.captured(1).toInt();
    if (match.captured(3) == u"%"_s)
        return maxPercent >= 0 && number <= maxPercent;
    return number <= maxPixels;
}

} // namespace

Element element(QStringView tag)
{
    if (among(kKept, tag))
        return Element::Keep;
    if (among(kDropped, tag))
        return Element::Drop;
    return Element::Unwrap;
}

// Sets *tag only for an HTML element the parser knows; on the two early returns it is left as it
// was, so callers should not read it then.
Element element(const GumboNode* node, QString* tag)
{
    const GumboElement& parsed = node->v.element;
    // Checked before the name, because elements inside SVG or MathML can share names with HTML
    // ones: an "a" within an "svg" would otherwise be answered as a link.
    if (parsed.tag_namespace != GUMBO_NAMESPACE_HTML)
        return Element::Drop;
    if (parsed.tag == GUMBO_TAG_UNKNOWN)
        return Element::Unwrap;
    *tag = QString::fromLatin1(gumbo_normalized_tagname(parsed.tag));
    return element(*tag);
}

bool mayStayOpen(QStringView tag)
{
    return among(kOptionalEnd, tag);
}

// Expects a lower-case name. Style is the one attribute whose value may come back changed; the
// others are returned exactly as given or refused whole.
std::optional<QString> keptValue(QStringView name, QStringView value)
{
    if (among(kPlainAttributes, name))
        return value.toString();
    if (among(kAddressAttributes, name)) {
        // One test serves every address attribute, so a refused address loses the attribute
        // whichever element it stands on.
        if (!::isWebAddress(value))
            return std::nullopt;
        return value.toString();
    }
    for (const SizeAttribute& size : kSizeAttributes) {
        if (name == size.name) {
            if (!isSizeWithin(value, size.maxPixels, size.maxPercent))
                return std::nullopt;
            return value.toString();
        }
    }
    if (name == "size"_L1) {
        // A font's size (1 to 7, or steps up and down, "+1", "-2") or a
        // rule's thickness in pixels.
        static const QRegularExpression step(QStringLiteral("^\\s*[+-]?([0-9]{1,4})\\s*$"));
        const QRegularExpressionMatch match = step.match(value);
        // The sign is outside the captured group, so "-2" is compared as 2. Four digits at most
        // keep the conversion within range.
        if (!match.hasMatch() || match.captured(1).toInt() > PostStyle::kLargestBox)
            return std::nullopt;
        return value.toString();
    }
    if (name == "style"_L1) {
        QString style = PostStyle::kept(value);
        // When none of the declarations is kept the attribute goes too, instead of staying as an
        // empty style.
        if (style.isEmpty())
            return std::nullopt;
        return style;
    }
    // Reached by every name no rule above knows, such as "onclick" or "id"; a new attribute stays
    // out until it is given a rule.
    return std::nullopt;
}

} // namespace PostBodyRules
