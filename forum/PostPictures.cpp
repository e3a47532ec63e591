#include "forum/PostPictures.h"

#include "forum/PictureAddress.h"
#include "html/GumboNodes.h"
#include "html/GumboTree.h"
#include "html/MarkupNesting.h"
#include "html/PostBodyRules.h"

#include <QSet>

#include <vector>

namespace PostPictures {

namespace {

// The real addresses of the pictures among the kept part of the tree.
QStringList picturesOf(const GumboNode* fragmentRoot)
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
                const QString address = addressOf(node);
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
