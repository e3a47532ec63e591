#pragma once

#include <QString>

// A quick look at a page's markup before it is parsed: how many start tags it
// has and how deeply its elements nest, counted the simple way (an end tag
// closes everything opened after its start tag; a few elements close their
// open predecessor, as a new <p> closes the last). The HTML parser's work
// grows with the square of the depth on some markup, so pages far too deep
// are told apart here, in one pass over the text.
namespace MarkupNesting {

struct Measure
{
    qsizetype startTags = 0;
    int depth = 0; // the deepest nesting met, stopping a little above stopAbove
};

// Whether an element of that (lower-case) tag never has content or an end
// tag.
bool isVoidElement(const QString& tag);

// Stops counting the depth once it exceeds stopAbove.
Measure measure(const QString& html, int stopAbove);

// As deep as a browser builds the tree of a page; deeper elements would only
// cost the parse time by the square of the depth.
constexpr int kBrowserDepth = 512;
// The markup with the tags that would nest elements deeper than
// kBrowserDepth left out (their text stays). Tags are found roughly: what
// this leaves is parsed like any other markup. Post bodies pass through here
// before they are parsed, so that every reader of a body sees the same tree.
QString flattened(const QString& html);

} // namespace MarkupNesting
