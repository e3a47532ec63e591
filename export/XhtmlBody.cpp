#include "export/XhtmlBody.h"

#include "html/GumboTree.h"
#include "export/XmlText.h"
#include "html/WebAddress.h"
#include "forum/PictureAddress.h"
#include "html/PostBodyRules.h"

#include <QHash>
#include <QUrl>

#include <vector>

namespace XhtmlBody {

namespace {

// Deeper markup is written as its text alone: readers built on common XML
// parsers refuse documents nested a few hundred levels deep.
constexpr std::size_t kMaxDepth = 64;

// What an element of a body becomes.
enum class Role {
    Phrasing,      // text-level markup (b, span, a …)
    Void,          // br, wbr
    Picture,       // img
    Block,         // holds flow content (div, blockquote …)
    PhrasingBlock, // holds text-level content only (p, h1 … h6, pre)
    Rule,          // hr
    List,          // ul, ol
    ListItem,      // li
    Table,
    Caption,
    RowGroup, // thead, tbody, tfoot: all written as tbody, so their order never matters
    Row,
    Cell,
    HeaderCell,
    Columns, // colgroup, col: widths only, left out
    Unknown, // tags go, content stays
};

struct Mapping
{
    Role role;
    QString tag; // the element written, when it differs from the body's
};

// What may stand in the element being filled.
enum class Context {
    Flow,     // blocks and text
    Phrasing, // text and text-level markup; blocks lose their tags
    List,     // list items only
    Table,    // caption first, then row groups
    RowGroup, // rows
    Row,      // cells
};

const QHash<QString, Mapping>& mappings()
{
    static const QHash<QString, Mapping> table = [] {
        QHash<QString, Mapping> m;
        for (const char* tag :
             {"a", "abbr", "b",    "cite",  "code", "del",    "dfn", "em",  "i", "ins", "kbd",
              "q", "s",    "samp", "small", "span", "strong", "sub", "sup", "u", "var"})
            m.insert(QString::fromLatin1(tag), {Role::Phrasing, {}});
        // Elements the format no longer has, as their nearest kin.
        m.insert(QStringLiteral("acronym"), {Role::Phrasing, QStringLiteral("abbr")});
        m.insert(QStringLiteral("strike"), {Role::Phrasing, QStringLiteral("s")});
        m.insert(QStringLiteral("tt"), {Role::Phrasing, QStringLiteral("code")});
        for (const char* tag : {"big", "font", "nobr", "bdo"})
            m.insert(QString::fromLatin1(tag), {Role::Phrasing, QStringLiteral("span")});
        m.insert(QStringLiteral("br"), {Role::Void, {}});
        m.insert(QStringLiteral("wbr"), {Role::Void, {}});
        m.insert(QStringLiteral("img"), {Role::Picture, {}});
        m.insert(QStringLiteral("div"), {Role::Block, {}});
        m.insert(QStringLiteral("blockquote"), {Role::Block, {}});
        for (const char* tag : {"center", "address", "dl", "dt", "dd", "marquee"})
            m.insert(QString::fromLatin1(tag), {Role::Block, QStringLiteral("div")});
        for (const char* tag : {"p", "h1", "h2", "h3", "h4", "h5", "h6", "pre"})
            m.insert(QString::fromLatin1(tag), {Role::PhrasingBlock, {}});
        m.insert(QStringLiteral("hr"), {Role::Rule, {}});
        m.insert(QStringLiteral("ul"), {Role::List, {}});
        m.insert(QStringLiteral("ol"), {Role::List, {}});
        m.insert(QStringLiteral("dir"), {Role::List, QStringLiteral("ul")});
        m.insert(QStringLiteral("li"), {Role::ListItem, {}});
        m.insert(QStringLiteral("table"), {Role::Table, {}});
        m.insert(QStringLiteral("caption"), {Role::Caption, {}});
        for (const char* tag : {"thead", "tbody", "tfoot"})
            m.insert(QString::fromLatin1(tag), {Role::RowGroup, QStringLiteral("tbody")});
        m.insert(QStringLiteral("tr"), {Role::Row, {}});
        m.insert(QStringLiteral("td"), {Role::Cell, {}});
        m.insert(QStringLiteral("th"), {Role::HeaderCell, {}});
        m.insert(QStringLiteral("colgroup"), {Role::Columns, {}});
        m.insert(QStringLiteral("col"), {Role::Columns, {}});
        return m;
    }();
    return table;
}

bool isWhitespace(const QString& text)
{
    for (const QChar c : text) {
        if (c != u' ' && c != u'\t' && c != u'\n' && c != u'\r' && c != u'\f')
            return false;
    }
    return true;
}

QString attributeOf(const GumboNode* node, const char* name)
{
    const GumboAttribute* attribute = gumbo_get_attribute(&node->v.element.attributes, name);
    return attribute ? QString::fromUtf8(attribute->value) : QString();
}

// A web address as a valid URI, or "" when it is none.
QString webAddress(const QString& value)
{
    const QString address = addressAsRead(value);
    if (!isWebAddress(address))
        return {};
    return QString::fromLatin1(QUrl(address).toEncoded(QUrl::FullyEncoded));
}

// A whole number within [low, high] as written, or "" when it is none.
QString number(const QString& value, int low, int high)
{
    bool ok = false;
    const int n = value.trimmed().toInt(&ok);
    return ok && n >= low && n <= high ? QString::number(n) : QString();
}

QString attributePair(const char* name, const QString& value)
{
    if (value.isEmpty())
        return {};
    return u' ' + QLatin1String(name) + QLatin1String("=\"") + XmlText::escapedAttribute(value) +
           u'"';
}

// The start tag written for an element: the attributes the format allows on
// it, with values it accepts.
QString startTag(const QString& tag, const GumboNode* node)
{
    QString out = u'<' + tag;
    out += attributePair("title", attributeOf(node, "title").simplified());
    if (tag == QLatin1String("a"))
        out += attributePair("href", webAddress(attributeOf(node, "href")));
    if (tag == QLatin1String("td") || tag == QLatin1String("th")) {
        out += attributePair("colspan", number(attributeOf(node, "colspan"), 1, 1000));
        out += attributePair("rowspan", number(attributeOf(node, "rowspan"), 0, 65534));
    }
    if (tag == QLatin1String("ol"))
        out += attributePair("start", number(attributeOf(node, "start"), -1000000, 1000000));
    return out + u'>';
}

EpubPicture pictureOf(const GumboNode* node)
{
    // Pages name a kept picture by the program's own address for it.
    QString address = PictureAddress::fromLocal(QUrl(attributeOf(node, "src")));
    if (!address.isEmpty())
        return {address, XmlText::printable(attributeOf(node, "alt"))};
    address = webAddress(attributeOf(node, "original"));
    if (address.isEmpty())
        address = webAddress(attributeOf(node, "src"));
    return {address, XmlText::printable(attributeOf(node, "alt"))};
}

class Writer
{
public:
    explicit Writer(const PictureMarkup& picture) : mPicture(picture) {}

    QString write(const GumboNode* root)
    {
        const GumboVector& top = root->v.element.children;
        mStack.push_back({&top, 0, top.length, Context::Flow, false, false, {}});
        while (!mStack.empty()) {
            Level& level = mStack.back();
            if (level.next >= level.end) {
                mOut += level.close;
                mStack.pop_back();
                continue;
            }
            const unsigned index = level.next++;
            place(static_cast<const GumboNode*>(level.children->data[index]), index);
        }
        return mOut;
    }

private:
    struct Level
    {
        const GumboVector* children;
        unsigned next;
        unsigned end;
        Context context;
        bool inLink;       // inside an a element: no link may open
        bool wroteElement; // a table has its first part
        QString close;     // written when the level is left
    };

    // Fills the next level with node's children, after start, closing with
    // close.
    void enter(const GumboNode* node, Context context, const QString& start, const QString& close,
               bool link = false)
    {
        const bool inLink = mStack.back().inLink || link;
        mOut += start;
        mStack.push_back({&node->v.element.children, 0, node->v.element.children.length, context,
                          inLink, false, close});
    }

    // Places node again, alone, in a context of its own.
    void wrap(unsigned index, Context context, const QString& start, const QString& close)
    {
        const Level& parent = mStack.back();
        mOut += start;
        mStack.push_back({parent.children, index, index + 1, context, parent.inLink, false, close});
    }

    void enterElement(const GumboNode* node, const QString& tag, Context context, bool link = false)
    {
        enter(node, context, startTag(tag, node), QLatin1String("</") + tag + u'>', link);
    }

    void text(const GumboNode* node, unsigned index)
    {
        const QString text = QString::fromUtf8(node->v.text.text);
        switch (mStack.back().context) {
        case Context::Flow:
        case Context::Phrasing:
            mOut += XmlText::escaped(text);
            break;
        case Context::List:
            if (!isWhitespace(text))
                wrap(index, Context::Flow, QStringLiteral("<li>"), QStringLiteral("</li>"));
            break;
        default: // tables keep their text in cells
            break;
        }
    }

    void place(const GumboNode* node, unsigned index)
    {
        switch (node->type) {
        case GUMBO_NODE_TEXT:
        case GUMBO_NODE_WHITESPACE:
        case GUMBO_NODE_CDATA:
            text(node, index);
            return;
        case GUMBO_NODE_ELEMENT:
            break;
        default: // comments, templates
            return;
        }
        const GumboElement& element = node->v.element;
        if (element.tag_namespace != GUMBO_NAMESPACE_HTML)
            return;
        const QString name = element.tag == GUMBO_TAG_UNKNOWN
                                 ? QString()
                                 : QString::fromLatin1(gumbo_normalized_tagname(element.tag));
        if (PostBodyRules::element(name) == PostBodyRules::Element::Drop)
            return;
        const Mapping mapping = mappings().value(name, {Role::Unknown, {}});
        const QString tag = mapping.tag.isEmpty() ? name : mapping.tag;
        if (mapping.role == Role::Unknown && mStack.back().context != Context::List) {
            enter(node, mStack.back().context, {}, {});
            return;
        }
        switch (mStack.back().context) {
        case Context::Flow:
            inFlow(node, mapping.role, tag);
            break;
        case Context::Phrasing:
            inPhrasing(node, mapping.role, tag);
            break;
        case Context::List:
            if (mapping.role == Role::ListItem)
                enterElement(node, tag, Context::Flow);
            else
                wrap(index, Context::Flow, QStringLiteral("<li>"), QStringLiteral("</li>"));
            break;
        case Context::Table:
            inTable(node, index, mapping.role);
            break;
        case Context::RowGroup:
            if (mapping.role == Role::Row)
                enterElement(node, tag, Context::Row);
            break;
        case Context::Row:
            if (mapping.role == Role::Cell)
                enterElement(node, tag, Context::Flow);
            else if (mapping.role == Role::HeaderCell)
                enterElement(node, tag, Context::Phrasing);
            break;
        }
    }

    void inPhrasing(const GumboNode* node, Role role, const QString& tag)
    {
        const bool capped = mStack.size() >= kMaxDepth;
        switch (role) {
        case Role::Phrasing:
            if (capped || (tag == QLatin1String("a") && mStack.back().inLink))
                enter(node, Context::Phrasing, {}, {});
            else
                enterElement(node, tag, Context::Phrasing, tag == QLatin1String("a"));
            return;
        case Role::Void:
            mOut += u'<' + tag + QLatin1String("/>");
            return;
        case Role::Picture:
            mOut += mPicture(pictureOf(node));
            return;
        case Role::Rule:
            mOut += QLatin1String("<br/>");
            return;
        case Role::Columns:
            return;
        case Role::Cell:
        case Role::HeaderCell:
            enter(node, Context::Phrasing, {}, QStringLiteral(" "));
            return;
        case Role::Block:
        case Role::PhrasingBlock:
        case Role::ListItem:
        case Role::Caption:
        case Role::Row:
            enter(node, Context::Phrasing, {}, QStringLiteral("<br/>"));
            return;
        default: // lists, tables, row groups and unknown elements lose their tags
            enter(node, Context::Phrasing, {}, {});
            return;
        }
    }

    void inFlow(const GumboNode* node, Role role, const QString& tag)
    {
        if (mStack.size() >= kMaxDepth) {
            inPhrasing(node, role, tag);
            return;
        }
        switch (role) {
        case Role::Block:
            enterElement(node, tag, Context::Flow);
            return;
        case Role::PhrasingBlock:
            enterElement(node, tag, Context::Phrasing);
            return;
        case Role::Rule:
            mOut += QLatin1String("<hr/>");
            return;
        case Role::List:
            enterElement(node, tag, Context::List);
            return;
        case Role::ListItem: // outside a list
            enterElement(node, QStringLiteral("div"), Context::Flow);
            return;
        case Role::Table:
            enterElement(node, tag, Context::Table);
            return;
        case Role::Caption:
        case Role::RowGroup:
        case Role::Row:
        case Role::Cell:
        case Role::HeaderCell: // table parts outside a table
            enter(node, Context::Flow, {}, {});
            return;
        default:
            inPhrasing(node, role, tag);
            return;
        }
    }

    void inTable(const GumboNode* node, unsigned index, Role role)
    {
        Level& table = mStack.back();
        const bool first = !table.wroteElement;
        switch (role) {
        case Role::Caption:
            table.wroteElement = true;
            // Only a table's first part may be its caption.
            if (first)
                enterElement(node, QStringLiteral("caption"), Context::Phrasing);
            else
                enter(node, Context::Flow, QStringLiteral("<tbody><tr><td>"),
                      QStringLiteral("</td></tr></tbody>"));
            return;
        case Role::RowGroup:
            table.wroteElement = true;
            enterElement(node, QStringLiteral("tbody"), Context::RowGroup);
            return;
        case Role::Row:
            table.wroteElement = true;
            wrap(index, Context::RowGroup, QStringLiteral("<tbody>"), QStringLiteral("</tbody>"));
            return;
        default:
            return;
        }
    }

    const PictureMarkup& mPicture;
    std::vector<Level> mStack;
    QString mOut;
};

} // namespace

QString fromSafeHtml(const QString& html, const PictureMarkup& picture)
{
    const GumboTree tree(html, GUMBO_TAG_DIV);
    return tree.root() ? Writer(picture).write(tree.root()) : QString();
}

} // namespace XhtmlBody
