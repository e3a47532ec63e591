/*
 * Appends markup piece by piece to one output string, escaping by the rules of the chosen form,
 * HTML or XHTML. A start tag is written in steps that must keep their order: startTag, then its
 * attributes, then endStartTag, since the tag stays open in between. innerHtml drives these steps
 * from a callback that gets the nodes one at a time and asks for an element's children by entering
 * it, handing over the end tag.
 */
#include "html/HtmlWriter.h"

#include "html/MarkupNesting.h"
#include "html/XmlText.h"

#include <QSet>

namespace {

const QChar kNoBreakSpace(0x00A0);

// Each character is looked at once, so the "&" of an entity just written is not escaped again.
// Quotes matter only inside an attribute and angle brackets only outside: a<b "c" becomes a&lt;b
// "c" as text and a<b &quot;c&quot; as a value.
void appendHtmlEscaped(QString& out, QStringView text, bool inAttribute)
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

// Elements whose text a browser writes back as it is.
bool isRawText(const QString& tag)
{
    static const QSet<QString> tags = {
        QStringLiteral("style"), QStringLiteral("script"), QStringLiteral("xmp"),
        QStringLiteral("iframe"), QStringLiteral("noembed"), QStringLiteral("noframes"),
        QStringLiteral("plaintext"), QStringLiteral("noscript")};
    return tags.contains(tag);
}

} // namespace

void HtmlWriter::text(QStringView text)
{
    if (mForm == Form::Html)
        appendHtmlEscaped(mOut, text, false);
    else
        mOut += XmlText::escaped(text);
}

void HtmlWriter::startTag(QStringView tag)
{
    mOut += u'<';
    mOut += tag;
}

void HtmlWriter::attribute(QStringView name, QStringView value)
{
    mOut += u' ';
    mOut += name;
    mOut += QLatin1String("=\"");
    if (mForm == Form::Html)
        appendHtmlEscaped(mOut, value, true);
    else
        mOut += XmlText::escapedAttribute(value);
    mOut += u'"';
}

void HtmlWriter::endStartTag(bool empty)
{
    // HTML has no self-closing form, so there `empty` changes nothing, and the caller must itself
    // leave out the end tag.
    mOut += empty && mForm == Form::Xhtml ? QLatin1String("/>") : QLatin1String(">");
}

QString HtmlWriter::endTag(QStringView tag)
{
    QString end;
    end.reserve(tag.size() + 3);
    end += QLatin1String("</");
    end += tag;
    end += u'>';
    return end;
}

QString HtmlWriter::innerHtml(const GumboNode* element)
{
    HtmlTreeWriter<> writer(Form::Html);
    return writer.write(element, {}, [&writer](const GumboNode* node, unsigned) {
        switch (node->type) {
        case GUMBO_NODE_TEXT:
        case GUMBO_NODE_WHITESPACE: {
            const GumboNode* parent = node->parent;
            const QString text = GumboNodes::fromUtf8(node->v.text.text);
            // Whether text is escaped depends on the element holding it: in a script, "a && b"
            // written as "a &amp;&amp; b" would no longer be the same code, as entities are not
            // decoded there.
            if (parent && GumboNodes::isElement(parent) && isRawText(GumboNodes::tagOf(parent)))
                writer.markup(text);
            else
                writer.text(text);
            return;
        }
        case GUMBO_NODE_CDATA:
            writer.markup(QLatin1String("<![CDATA[") + GumboNodes::fromUtf8(node->v.text.text) +
                          QLatin1String("]]>"));
            return;
        case GUMBO_NODE_COMMENT:
            writer.markup(QLatin1String("<!--") + GumboNodes::fromUtf8(node->v.text.text) +
                          QLatin1String("-->"));
            return;
        case GUMBO_NODE_ELEMENT:
        case GUMBO_NODE_TEMPLATE:
            break;
        // Other kinds of node write nothing.
        default:
            return;
        }
        const QString tag = GumboNodes::tagOf(node);
        writer.startTag(tag);
        const GumboVector& attributes = node->v.element.attributes;
        for (unsigned i = 0; i < attributes.length; ++i) {
            const auto* attribute = static_cast<const GumboAttribute*>(attributes.data[i]);
            writer.attribute(GumboNodes::fromUtf8(attribute->name),
                             GumboNodes::fromUtf8(attribute->value));
        }
        // A void element such as br takes neither children nor an end tag, so it is finished here
        // and not entered.
        const bool empty = MarkupNesting::isVoidElement(tag);
        writer.endStartTag(empty);
        if (!empty)
            writer.enter(node, endTag(tag));
    });
}
