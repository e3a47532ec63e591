#include "forum/PostPictures.h"

#include "forum/PictureAddress.h"
#include "html/GumboNodes.h"
#include "html/GumboTree.h"
#include "html/MarkupNesting.h"
#include "html/PostBodyRules.h"

#include <QSet>

namespace PostPictures {

namespace {

// The real addresses of the pictures among the kept part of the tree, in
// the order the page shows them.
QStringList picturesOf(const GumboNode* fragmentRoot)
{
    QStringList addresses;
    QSet<QString> seen;
    GumboNodes::walk(
        fragmentRoot,
        [&](const GumboNode* node) {
            if (node->type != GUMBO_NODE_ELEMENT)
                return GumboNodes::Next::Skip;
            QString tag;
            if (PostBodyRules::element(node, &tag) == PostBodyRules::Element::Drop)
                return GumboNodes::Next::Skip;
            if (tag == QLatin1String("img")) {
                const QString address = addressOf(node);
                if (!address.isEmpty() && !seen.contains(address)) {
                    seen.insert(address);
                    addresses.append(address);
                }
            }
            return GumboNodes::Next::Enter;
        },
        [](const GumboNode*) {});
    return addresses;
}

} // namespace

QStringList of(const QString& body)
{
    if (!body.contains(QLatin1String("<img"), Qt::CaseInsensitive))
        return {};
    // Parsed as PostBody::safe parses it, inside a div of the page.
    const GumboTree tree(MarkupNesting::flattened(body), GUMBO_TAG_DIV);
    return tree.root() ? picturesOf(tree.root()) : QStringList();
}

QString addressOf(const GumboNode* picture)
{
    return PictureAddress::real(GumboNodes::attributeOf(picture, "src"),
                                GumboNodes::attributeOf(picture, "original"));
}

} // namespace PostPictures
