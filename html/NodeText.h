#pragma once

#include <QList>
#include <QString>

#include <optional>

struct GumboInternalNode;

// A node's text as a browser lays it out in lines (its innerText):
// - runs of white space (space, tab, line breaks) collapse into one space,
//   except inside PRE, TEXTAREA, LISTING and PLAINTEXT where text is kept;
//   a no-break space (&nbsp;) becomes a plain space that never collapses;
// - <br> gives a line break ("\n");
// - block elements (DIV, TABLE, TR, H1 … H6, LI, UL, BLOCKQUOTE, …) start and
//   end a line; a P leaves an empty line before and after; such breaks
//   do not pile up and none are kept at the start or end of the text;
// - cells of one table row are separated by a tab ("\t");
// - spaces next to a line break or tab are dropped;
// - SCRIPT, STYLE, NOSCRIPT, TEMPLATE and HEAD give nothing.
// Trees are walked without recursion, however deeply they nest.
namespace NodeText {

QString of(const GumboInternalNode* node);
// The same text, laying out at most *nodeBudget nodes (the count is taken
// from it); none when the budget runs out first.
std::optional<QString> within(const GumboInternalNode* node, qint64* nodeBudget);

// For each of elements (elements of that lower-case tag inside root, in
// document order), whether its text holds needle (a text without white
// space). One layout of root's text answers for all of them: an element's
// text is the stretch of it laid out between its start and its end.
QList<bool> holding(const GumboInternalNode* root, const QString& tag,
                    const QList<const GumboInternalNode*>& elements, const QString& needle);

} // namespace NodeText
