#pragma once

#include <QString>

struct StoredPost;

// A stored post as plain text for an export, as the viewer shows it. A body
// is made safe first, so that nothing the viewer leaves out (scripts, frames,
// form fields) shows up; line breaks and paragraphs become line ends,
// character references are decoded, ideographic spaces stay, characters a
// file must not hold go, and no line break ends it.
namespace ExportText {

// A post's author and date as the viewer shows them (PostHeading::line()).
QString headerLine(const StoredPost& post);
// A body too complex to lay out has no text, as in the search index.
QString body(const QString& storedBody);

} // namespace ExportText
