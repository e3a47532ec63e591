#pragma once

#include <QString>

// A stored post body as plain text, as the viewer shows it: the body is made
// safe first, so that nothing the viewer leaves out (scripts, frames, form
// fields) shows up; line breaks and paragraphs become line ends, character
// references are decoded, ideographic spaces stay. No line break ends it.
namespace PostText {

// Throws a Fault for a body too complex to lay out.
QString fromBody(const QString& storedBody);

} // namespace PostText
