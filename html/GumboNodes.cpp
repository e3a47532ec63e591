/*
 * Names come back in lower case, and a missing name or attribute as an empty string, so callers
 * need no null check.
 */
#include "html/GumboNodes.h"

namespace GumboNodes {

QString tagOf(const GumboNode* node)
{
    const GumboElement& element = node->v.element;
    if (element.tag != GUMBO_TAG_UNKNOWN)
        return QString::fromLatin1(gumbo_normalized_tagname(element.tag));
    GumboStringPiece piece = element.original_tag;
    if (!piece.data || piece.length == 0)
        return QString();
    // Narrows the local copy from the whole written tag to its bare name.
    gumbo_tag_from_original_text(&piece);
    return QString::fromUtf8(piece.data, qsizetype(piece.length)).toLower();
}

QString attributeOf(const GumboNode* node, const char* name)
{
    const GumboAttribute* attribute = gumbo_get_attribute(&node->v.element.attributes, name);
    return attribute ? fromUtf8(attribute->value) : QString();
}

} // namespace GumboNodes
