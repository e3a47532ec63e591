#include "reader/PostBody.h"

#include "html/GumboTree.h"
#include "html/MarkupNesting.h"
#include "forum/PictureAddress.h"
#include "html/PostBodyRules.h"
#include "reader/PostBodyScan.h"

#include <QSet>

#include <vector>

namespace PostBody {

namespace {

const QChar kNoBreakSpace(0x00A0);

// As deep as a browser builds a tree of a page; deeper elements would only
// cost the parse time by the square of the depth.
constexpr int kMaxDepth = 512;

bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// The body with the tags that would nest elements deeper than kMaxDepth
// left out (their text stays). Tags are found roughly; whatever this leaves
// is parsed and cleaned like any other body.
QString flattened(const QString& body)
{
    QString out;
    out.reserve(body.size());
    int depth = 0;
    int excess = 0; // left-out elements whose end tags go too
    qsizetype copied = 0;
    for (qsizetype at = body.indexOf(u'<'); at >= 0 && at + 1 < body.size();
         at = body.indexOf(u'<', at + 1)) {
        const bool end = body.at(at + 1) == u'/';
        const qsizetype nameStart = at + (end ? 2 : 1);
        if (nameStart >= body.size() || !isAsciiLetter(body.at(nameStart)))
            continue;
        const qsizetype close = body.indexOf(u'>', nameStart);
        if (close < 0)
            break;
        qsizetype nameEnd = nameStart;
        while (nameEnd < close && !body.at(nameEnd).isSpace() && body.at(nameEnd) != u'/')
            ++nameEnd;
        bool leaveOut = false;
        if (end) {
            if (excess > 0) {
                --excess;
                leaveOut = true;
            } else if (depth > 0) {
                --depth;
            }
        } else if (!MarkupNesting::isVoidElement(body.mid(nameStart, nameEnd - nameStart).toLower())) {
            if (depth >= kMaxDepth) {
                ++excess;
                leaveOut = true;
            } else {
                ++depth;
            }
        }
        if (leaveOut) {
            out += QStringView(body).mid(copied, at - copied);
            copied = close + 1;
        }
        at = close;
    }
    out += QStringView(body).mid(copied);
    return out;
}

void appendEscaped(QString& out, const QString& text, bool inAttribute)
{
    for (const QChar c : text) {
        if (c == u'&')
            out += QLatin1String("&amp;");
        else if (c == kNoBreakSpace)
            out += QLatin1String("&nbsp;");
        else if (inAttribute && c == u'"')
            out += QLatin1String("&quot;");
        else if (!inAttribute && c == u'<')
            out += QLatin1String("&lt;");
        else if (!inAttribute && c == u'>')
            out += QLatin1String("&gt;");
        else
            out += c;
    }
}

PostBodyRules::Element ruleOf(const GumboNode* node, QString* tag)
{
    const GumboElement& element = node->v.element;
    // Pictures and formulas in their own markup (svg, math) carry scripts
    // and styles of their own.
    if (element.tag_namespace != GUMBO_NAMESPACE_HTML)
        return PostBodyRules::Element::Drop;
    if (element.tag == GUMBO_TAG_UNKNOWN)
        return PostBodyRules::Element::Unwrap;
    *tag = QString::fromLatin1(gumbo_normalized_tagname(element.tag));
    return PostBodyRules::element(*tag);
}

QString attributeValue(const GumboVector& attributes, const char* name)
{
    const GumboAttribute* attribute = gumbo_get_attribute(&attributes, name);
    return attribute ? QString::fromUtf8(attribute->value) : QString();
}

// The real address of a picture element; empty when it shows none.
QString pictureAddress(const GumboVector& attributes)
{
    return PictureAddress::real(attributeValue(attributes, "src"),
                                attributeValue(attributes, "original"));
}

void appendAttribute(QString& out, const QString& name, const QString& value)
{
    out += u' ';
    out += name;
    out += QLatin1String("=\"");
    appendEscaped(out, value, true);
    out += u'"';
}

void appendStartTag(QString& out, const QString& tag, const GumboVector& attributes)
{
    out += u'<';
    out += tag;
    // A picture shows its real address from the library; one without a web
    // address shows its alternative text.
    const bool picture = tag == QLatin1String("img");
    if (picture) {
        if (const QString address = pictureAddress(attributes); !address.isEmpty())
            appendAttribute(out, QStringLiteral("src"), PictureAddress::local(address));
    }
    for (unsigned i = 0; i < attributes.length; ++i) {
        const auto* attribute = static_cast<const GumboAttribute*>(attributes.data[i]);
        const QString name = QString::fromUtf8(attribute->name).toLower();
        const QString value = QString::fromUtf8(attribute->value);
        if (picture && (name == QLatin1String("src") || name == QLatin1String("original")))
            continue;
        if (const std::optional<QString> kept = PostBodyRules::keptValue(name, value))
            appendAttribute(out, name, *kept);
    }
    out += u'>';
}

// Writes the kept part of the tree, depth first, with a stack of its own.
QString serialise(const GumboNode* fragmentRoot)
{
    struct Level
    {
        const GumboVector* children;
        unsigned next;
        QString endTag; // written when the level is left; empty when unwrapped
    };
    QString out;
    std::vector<Level> stack;
    stack.push_back({&fragmentRoot->v.element.children, 0, QString()});
    while (!stack.empty()) {
        Level& level = stack.back();
        if (level.next >= level.children->length) {
            if (!level.endTag.isEmpty())
                out += QLatin1String("</") + level.endTag + u'>';
            stack.pop_back();
            continue;
        }
        const auto* node = static_cast<const GumboNode*>(level.children->data[level.next++]);
        switch (node->type) {
        case GUMBO_NODE_TEXT:
        case GUMBO_NODE_WHITESPACE:
        case GUMBO_NODE_CDATA:
            appendEscaped(out, QString::fromUtf8(node->v.text.text), false);
            break;
        case GUMBO_NODE_ELEMENT: {
            QString tag;
            const PostBodyRules::Element rule = ruleOf(node, &tag);
            if (rule == PostBodyRules::Element::Drop)
                break;
            if (rule == PostBodyRules::Element::Unwrap) {
                stack.push_back({&node->v.element.children, 0, QString()});
                break;
            }
            appendStartTag(out, tag, node->v.element.attributes);
            if (!MarkupNesting::isVoidElement(tag))
                stack.push_back({&node->v.element.children, 0, tag});
            break;
        }
        default: // comments, templates, the document
            break;
        }
    }
    return out;
}

// The real addresses of the pictures among the kept part of the tree.
QStringList pictures(const GumboNode* fragmentRoot)
{
    QStringList addresses;
    QSet<QString> seen;
    std::vector<const GumboVector*> pending{&fragmentRoot->v.element.children};
    while (!pending.empty()) {
        const GumboVector* children = pending.back();
        pending.pop_back();
        for (unsigned i = 0; i < children->length; ++i) {
            const auto* node = static_cast<const GumboNode*>(children->data[i]);
            if (node->type != GUMBO_NODE_ELEMENT)
                continue;
            QString tag;
            if (ruleOf(node, &tag) == PostBodyRules::Element::Drop)
                continue;
            if (tag == QLatin1String("img")) {
                const QString address = pictureAddress(node->v.element.attributes);
                if (!address.isEmpty() && !seen.contains(address)) {
                    seen.insert(address);
                    addresses.append(address);
                }
            }
            pending.push_back(&node->v.element.children);
        }
    }
    return addresses;
}

} // namespace

// The body sits inside a div of the page.
QString safe(const QString& body)
{
    if (PostBodyScan::isClean(body))
        return body;
    const GumboTree tree(flattened(body), GUMBO_TAG_DIV);
    return tree.root() ? serialise(tree.root()) : QString();
}

QStringList pictures(const QString& body)
{
    if (!body.contains(QLatin1String("<img"), Qt::CaseInsensitive))
        return {};
    const GumboTree tree(flattened(body), GUMBO_TAG_DIV);
    return tree.root() ? pictures(tree.root()) : QStringList();
}

} // namespace PostBody
