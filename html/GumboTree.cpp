#include "html/GumboTree.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// Memory is malloc's, so that flatten() may replace a vector of the tree.
GumboOptions parsingOptions()
{
    GumboOptions options = kGumboDefaultOptions;
    options.allocator = [](void*, size_t size) { return std::malloc(size); };
    options.deallocator = [](void*, void* block) { std::free(block); };
    options.max_errors = 0;
    return options;
}

const GumboOptions& pageOptions()
{
    static const GumboOptions options = parsingOptions();
    return options;
}

GumboOptions fragmentOptions(GumboTag context)
{
    GumboOptions options = parsingOptions();
    // gumbo leaves a fragment's document unset, its quirks mode among it,
    // and reads that mode as it builds the tree (whether a <table> closes an
    // open <p>): zeroed memory makes it the no-quirks mode of the pages the
    // program builds, the same on every run.
    options.allocator = [](void*, size_t size) { return std::calloc(1, size); };
    options.fragment_context = context;
    options.fragment_namespace = GUMBO_NAMESPACE_HTML;
    return options;
}

} // namespace

GumboTree::GumboTree(const QString& html) : GumboTree(html, pageOptions()) {}

GumboTree::GumboTree(const QString& html, GumboTag context)
    : GumboTree(html, fragmentOptions(context))
{
}

GumboTree::GumboTree(const QString& html, const GumboOptions& options) : mUtf8(html.toUtf8())
{
    mOutput = gumbo_parse_with_options(&options, mUtf8.constData(), size_t(mUtf8.size()));
}

GumboTree::~GumboTree()
{
    flatten();
    gumbo_destroy_output(&pageOptions(), mOutput);
}

// gumbo frees its tree by recursion, one call per level, which a deep page
// would run out of stack with: every node is made a child of the document
// first, so that the tree it frees is one level deep.
void GumboTree::flatten()
{
    GumboVector& top = mOutput->document->v.document.children;
    std::vector<GumboNode*> nodes;
    std::vector<GumboNode*> pending(reinterpret_cast<GumboNode**>(top.data),
                                    reinterpret_cast<GumboNode**>(top.data) + top.length);
    while (!pending.empty()) {
        GumboNode* node = pending.back();
        pending.pop_back();
        nodes.push_back(node);
        if (node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE) {
            GumboVector& children = node->v.element.children;
            for (unsigned i = 0; i < children.length; ++i)
                pending.push_back(static_cast<GumboNode*>(children.data[i]));
            children.length = 0;
        }
    }
    void* all = std::malloc(std::max<size_t>(nodes.size(), 1) * sizeof(void*));
    if (!all)
        std::abort();
    std::copy(nodes.begin(), nodes.end(), static_cast<void**>(all));
    std::free(top.data);
    top.data = static_cast<void**>(all);
    top.length = unsigned(nodes.size());
    top.capacity = top.length;
}
