#include "reader/PostBody.h"

#include "forum/PictureAddress.h"
#include "html/GumboTree.h"
#include "html/HtmlWriter.h"
#include "html/MarkupNesting.h"
#include "html/PostBodyRules.h"
#include "reader/PostBodyScan.h"

#include <QSet>

#include <vector>

namespace PostBody {

namespace {

// The real address of a picture element; empty when it shows none.
QString pictureAddress(const GumboNode* picture)
{
    return PictureAddress::real(GumboNodes::attributeOf(picture, "src"),
                                GumboNodes::attributeOf(picture, "original"));
}

void writeStartTag(HtmlWriter& writer, const QString& tag, const GumboNode* node)
{
    writer.startTag(tag);
    // A picture shows its real address from the library; one without a web
    // address shows its alternative text.
    const bool picture = tag == QLatin1String("img");
    if (picture) {
        if (const QString address = pictureAddress(node); !address.isEmpty())
            writer.attribute(QStringLiteral("src"), PictureAddress::local(address));
    }
    const GumboVector& attributes = node->v.element.attributes;
    for (unsigned i = 0; i < attributes.length; ++i) {
        const auto* attribute = static_cast<const GumboAttribute*>(attributes.data[i]);
        const QString name = QString::fromUtf8(attribute->name).toLower();
        const QString value = QString::fromUtf8(attribute->value);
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
            writer.enter(node, QString());
            return;
        case PostBodyRules::Element::Keep:
            writeStartTag(writer, tag, node);
            if (!MarkupNesting::isVoidElement(tag))
                writer.enter(node, HtmlWriter::endTag(tag));
            return;
        }
    });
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
            if (PostBodyRules::element(node, &tag) == PostBodyRules::Element::Drop)
                continue;
            if (tag == QLatin1String("img")) {
                const QString address = pictureAddress(node);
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
    const GumboTree tree(MarkupNesting::flattened(body), GUMBO_TAG_DIV);
    return tree.root() ? serialise(tree.root()) : QString();
}

QStringList pictures(const QString& body)
{
    if (!body.contains(QLatin1String("<img"), Qt::CaseInsensitive))
        return {};
    const GumboTree tree(MarkupNesting::flattened(body), GUMBO_TAG_DIV);
    return tree.root() ? pictures(tree.root()) : QStringList();
}

} // namespace PostBody
