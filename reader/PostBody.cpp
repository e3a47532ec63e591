/*
 * Turns a stored post body into markup for a page. A body the quick scan accepts is returned as it
 * is; any other is flattened, parsed by Gumbo and written anew node by node, with PostBodyRules
 * choosing which elements and attributes remain.
 */
#include "reader/PostBody.h"

#include "forum/PictureAddress.h"
#include "forum/PostPictures.h"
#include "html/GumboTree.h"
#include "html/HtmlWriter.h"
#include "html/MarkupNesting.h"
#include "html/PostBodyRules.h"
#include "reader/PostBodyScan.h"

namespace PostBody {

namespace {

void writeStartTag(HtmlWriter& writer, const QString& tag, const GumboNode* node)
{
    writer.startTag(tag);
    // A picture shows its real address from the library; one without a web
    // address shows its alternative text.
    const bool picture = tag == QLatin1String("img");
    if (picture) {
        // The src comes from the address PostPictures finds in the node, not from the attribute
        // loop below; without an address the picture gets no src.
        if (const QString address = PostPictures::addressOf(node); !address.isEmpty())
            writer.attribute(QStringLiteral("src"), PictureAddress::local(address));
    }
    const GumboVector& attributes = node->v.element.attributes;
    for (unsigned i = 0; i < attributes.length; ++i) {
        const auto* attribute = static_cast<const GumboAttribute*>(attributes.data[i]);
        const QString name = QString::fromUtf8(attribute->name).toLower();
        const QString value = QString::fromUtf8(attribute->value);
        // Skipped before the rules are asked: src has its rewritten form already, and copying it
        // here would write it twice.
        if (picture && (name == QLatin1String("src") || name == QLatin1String("original")))
            continue;
        if (const std::optional<QString> kept = PostBodyRules::keptValue(name, value))
            writer.attribute(name, *kept);
    }
    writer.endStartTag();
}

// Writes the kept part of the tree.
QString serialise(const GumboNode* fragmentRoot)
{
    HtmlTreeWriter<> writer(HtmlWriter::Form::Html);
    return writer.write(fragmentRoot, {}, [&writer](const GumboNode* node, unsigned) {
        switch (node->type) {
        case GUMBO_NODE_TEXT:
        case GUMBO_NODE_WHITESPACE:
        case GUMBO_NODE_CDATA:
            writer.text(QString::fromUtf8(node->v.text.text));
            return;
        case GUMBO_NODE_ELEMENT:
            break;
        default: // comments, templates
            return;
        }
        QString tag;
        switch (PostBodyRules::element(node, &tag)) {
        case PostBodyRules::Element::Drop:
            return;
        case PostBodyRules::Element::Unwrap:
            // The empty end text lets the children through without a tag of the element itself
            // around them.
            writer.enter(node, QString());
            return;
        case PostBodyRules::Element::Keep:
            writeStartTag(writer, tag, node);
            // A void element such as br has neither content nor end tag, so it is not entered.
            if (!MarkupNesting::isVoidElement(tag))
                writer.enter(node, HtmlWriter::endTag(tag));
            return;
        }
    });
}

} // namespace

// The body sits inside a div of the page.
QString safe(const QString& body)
{
    if (PostBodyScan::isClean(body))
        return body;
    // The div context makes Gumbo parse the text as the content of a div, which is where postBlock
    // puts it.
    const GumboTree tree(MarkupNesting::flattened(body), GUMBO_TAG_DIV);
    return tree.root() ? serialise(tree.root()) : QString();
}

} // namespace PostBody
