#include "reader/PostBody.h"

#include "reader/PostBodyRules.h"
#include "reader/PostBodyScan.h"

#include <gumbo.h>

#include <QByteArray>

#include <memory>
#include <vector>

namespace PostBody {

namespace {

// Gumbo's memory for one parse, freed at once. Gumbo would free its tree by
// recursion, one level per nested element, which a deep body turns into a
// stack overflow; this arena never walks the tree.
class Arena
{
public:
    static void* allocate(void* arena, size_t size)
    {
        return static_cast<Arena*>(arena)->take(size);
    }
    static void release(void*, void*) {}

private:
    static constexpr size_t kBlock = 256 * 1024;

    void* take(size_t size)
    {
        size = (size + 15) & ~size_t(15);
        if (size > mLeft) {
            const size_t length = size > kBlock ? size : kBlock;
            mBlocks.push_back(std::make_unique<char[]>(length));
            mNext = mBlocks.back().get();
            mLeft = length;
        }
        void* result = mNext;
        mNext += size;
        mLeft -= size;
        return result;
    }

    std::vector<std::unique_ptr<char[]>> mBlocks;
    char* mNext = nullptr;
    size_t mLeft = 0;
};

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
        } else if (!PostBodyRules::isVoid(body.mid(nameStart, nameEnd - nameStart).toLower())) {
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

void appendStartTag(QString& out, const QString& tag, const GumboVector& attributes)
{
    out += u'<';
    out += tag;
    for (unsigned i = 0; i < attributes.length; ++i) {
        const auto* attribute = static_cast<const GumboAttribute*>(attributes.data[i]);
        const QString name = QString::fromUtf8(attribute->name).toLower();
        const QString value = QString::fromUtf8(attribute->value);
        if (!PostBodyRules::keepsAttribute(name, value))
            continue;
        out += u' ';
        out += name;
        out += QLatin1String("=\"");
        appendEscaped(out, value, true);
        out += u'"';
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
            if (!PostBodyRules::isVoid(tag))
                stack.push_back({&node->v.element.children, 0, tag});
            break;
        }
        default: // comments, templates, the document
            break;
        }
    }
    return out;
}

QString rewrite(const QString& body)
{
    const QByteArray utf8 = flattened(body).toUtf8();
    Arena arena;
    GumboOptions options = kGumboDefaultOptions;
    options.allocator = &Arena::allocate;
    options.deallocator = &Arena::release;
    options.userdata = &arena;
    // Recording parse errors copies the open elements for each: on a deep
    // body that costs memory by the square of the depth.
    options.max_errors = 0;
    // The body sits inside a div of the page.
    options.fragment_context = GUMBO_TAG_DIV;
    options.fragment_namespace = GUMBO_NAMESPACE_HTML;
    GumboOutput* output = gumbo_parse_with_options(&options, utf8.constData(), size_t(utf8.size()));
    // The arena frees the tree; gumbo_destroy_output would recurse through it.
    return output && output->root ? serialise(output->root) : QString();
}

} // namespace

QString safe(const QString& body)
{
    if (PostBodyScan::isClean(body))
        return body;
    return rewrite(body);
}

} // namespace PostBody
