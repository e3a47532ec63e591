#include "export/XhtmlBody.h"

#include "forum/PictureAddress.h"
#include "html/GumboNodes.h"
#include "html/GumboTree.h"
#include "html/HtmlWriter.h"
#include "html/MarkupChars.h"
#include "html/PostBodyRules.h"
#include "html/WebAddress.h"
#include "html/XmlText.h"

#include <QHash>
#include <QUrl>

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
        if (!isMarkupSpace(c))
            return false;
    }
    return true;
}

using GumboNodes::attributeOf;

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

// What the rules keep for each element being filled.
struct Filling
{
    Context context = Context::Flow;
    bool inLink = false;       // inside an a element: no link may open
    bool wroteElement = false; // a table has its first part
};

// The rules of the book's markup, placing each node of a body where the
// format lets it stand.
class Rules
{
public:
    Rules(HtmlTreeWriter<Filling>& writer, const PictureMarkup& picture)
        : mWriter(writer), mPicture(picture)
    {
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
        QString name;
        if (PostBodyRules::element(node, &name) == PostBodyRules::Element::Drop)
            return;
        const Mapping mapping = mappings().value(name, {Role::Unknown, {}});
        const QString tag = mapping.tag.isEmpty() ? name : mapping.tag;
        const Context context = mWriter.state().context;
        if (mapping.role == Role::Unknown && context != Context::List) {
            enter(node, context, {}, {});
            return;
        }
        switch (context) {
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

private:
    // Fills the next level with node's children, after start, closing with
    // close.
    void enter(const GumboNode* node, Context context, const QString& start, const QString& close,
               bool link = false)
    {
        const bool inLink = mWriter.state().inLink || link;
        mWriter.markup(start);
        mWriter.enter(node, close, {context, inLink, false});
    }

    // Places node again, alone, in a context of its own.
    void wrap(unsigned index, Context context, const QString& start, const QString& close)
    {
        const bool inLink = mWriter.state().inLink;
        mWriter.markup(start);
        mWriter.again(index, close, {context, inLink, false});
    }

    // The element with the attributes the format allows on it, with values
    // it accepts.
    void enterElement(const GumboNode* node, const QString& tag, Context context, bool link = false)
    {
        const bool inLink = mWriter.state().inLink || link;
        mWriter.startTag(tag);
        attribute("title", attributeOf(node, "title").simplified());
        if (tag == QLatin1String("a"))
            attribute("href", webAddress(attributeOf(node, "href")));
        if (tag == QLatin1String("td") || tag == QLatin1String("th")) {
            attribute("colspan", number(attributeOf(node, "colspan"), 1, 1000));
            attribute("rowspan", number(attributeOf(node, "rowspan"), 0, 65534));
        }
        if (tag == QLatin1String("ol"))
            attribute("start", number(attributeOf(node, "start"), -1000000, 1000000));
        mWriter.endStartTag();
        mWriter.enter(node, HtmlWriter::endTag(tag), {context, inLink, false});
    }

    void attribute(const char* name, const QString& value)
    {
        if (!value.isEmpty())
            mWriter.attribute(QString::fromLatin1(name), value);
    }

    // An element without content.
    void empty(const QString& tag)
    {
        mWriter.startTag(tag);
        mWriter.endStartTag(true);
    }

    void text(const GumboNode* node, unsigned index)
    {
        const QString text = QString::fromUtf8(node->v.text.text);
        switch (mWriter.state().context) {
        case Context::Flow:
        case Context::Phrasing:
            mWriter.text(text);
            break;
        case Context::List:
            if (!isWhitespace(text))
                wrap(index, Context::Flow, QStringLiteral("<li>"), QStringLiteral("</li>"));
            break;
        default: // tables keep their text in cells
            break;
        }
    }

    void inPhrasing(const GumboNode* node, Role role, const QString& tag)
    {
        const bool capped = mWriter.depth() >= kMaxDepth;
        switch (role) {
        case Role::Phrasing:
            if (capped || (tag == QLatin1String("a") && mWriter.state().inLink))
                enter(node, Context::Phrasing, {}, {});
            else
                enterElement(node, tag, Context::Phrasing, tag == QLatin1String("a"));
            return;
        case Role::Void:
            empty(tag);
            return;
        case Role::Picture:
            mWriter.markup(mPicture(pictureOf(node)));
            return;
        case Role::Rule:
            empty(QStringLiteral("br"));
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
        if (mWriter.depth() >= kMaxDepth) {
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
            empty(QStringLiteral("hr"));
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
        Filling& table = mWriter.state();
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

    HtmlTreeWriter<Filling>& mWriter;
    const PictureMarkup& mPicture;
};

} // namespace

QString fromSafeHtml(const QString& html, const PictureMarkup& picture)
{
    const GumboTree tree(html, GUMBO_TAG_DIV);
    if (!tree.root())
        return QString();
    HtmlTreeWriter<Filling> writer(HtmlWriter::Form::Xhtml);
    Rules rules(writer, picture);
    return writer.write(tree.root(), Filling{},
                        [&rules](const GumboNode* node, unsigned index) { rules.place(node, index); });
}

} // namespace XhtmlBody
