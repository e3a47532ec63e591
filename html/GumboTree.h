#pragma once

#include <gumbo.h>

#include <QByteArray>
#include <QString>

// gumbo's parse of a page or of a fragment, with the UTF-8 text its nodes
// point into, parsed and freed so that no markup can exhaust memory or stack:
// parse errors are not recorded (gumbo keeps a copy of the open-element stack
// with each one, which costs memory with the square of the depth of a badly
// nested page), and the tree is freed without recursion.
class GumboTree
{
public:
    // A whole page.
    explicit GumboTree(const QString& html);
    // A fragment, parsed as the content of an element of that tag.
    GumboTree(const QString& html, GumboTag context);
    ~GumboTree();
    GumboTree(const GumboTree&) = delete;
    GumboTree& operator=(const GumboTree&) = delete;

    // The document node.
    const GumboNode* document() const { return mOutput->document; }
    // The html element; for a fragment, its nodes are this element's children.
    const GumboNode* root() const { return mOutput->root; }

private:
    GumboTree(const QString& html, const GumboOptions& options);
    void flatten();

    QByteArray mUtf8;
    GumboOutput* mOutput = nullptr;
};
