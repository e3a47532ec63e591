#pragma once

#include <gumbo.h>

#include <QString>

#include <vector>

// A node of gumbo's tree read the one way html/ reads it, and a walk of a
// tree without recursion, so that no page is nested too deeply for it.
namespace GumboNodes {

inline QString fromUtf8(const char* text)
{
    return text ? QString::fromUtf8(text) : QString();
}

// Elements and templates, which both hold children.
inline bool isElement(const GumboNode* node)
{
    return node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE;
}

// The children of an element, a template or the document.
inline const GumboVector& childrenOf(const GumboNode* node)
{
    return node->type == GUMBO_NODE_DOCUMENT ? node->v.document.children
                                             : node->v.element.children;
}

// Lower-case tag name; unknown tags keep the name written in the page.
QString tagOf(const GumboNode* node);
// An attribute's text, "" when absent.
QString attributeOf(const GumboNode* node, const char* name);

// What a walk does once it has met a node.
enum class Next {
    Skip,  // goes on past the node and what it holds
    Enter, // for an element: its children follow, then leave(node)
    Stop,  // ends the walk
};

// Visits the descendants of root in document order: enter(node) is called
// for every node and says what comes next. Returns false when enter
// stopped the walk.
template <typename Enter, typename Leave>
bool walk(const GumboNode* root, Enter enter, Leave leave)
{
    struct Level
    {
        const GumboNode* node;
        unsigned next;
    };
    std::vector<Level> levels{{root, 0}};
    while (!levels.empty()) {
        const GumboNode* parent = levels.back().node;
        const GumboVector& children = childrenOf(parent);
        if (levels.back().next >= children.length) {
            levels.pop_back();
            if (!levels.empty())
                leave(parent);
            continue;
        }
        const auto* child = static_cast<const GumboNode*>(children.data[levels.back().next++]);
        const Next next = enter(child);
        if (next == Next::Stop)
            return false;
        if (next == Next::Enter && isElement(child))
            levels.push_back({child, 0});
    }
    return true;
}

} // namespace GumboNodes
