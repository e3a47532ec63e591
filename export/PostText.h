#pragma once

#include <QString>

// A stored post as plain text, as the viewer shows it. A body is made safe
// first, so that nothing the viewer leaves out (scripts, frames, form fields)
// shows up; line breaks and paragraphs become line ends, character references
// are decoded, ideographic spaces stay, and no line break ends it.
namespace PostText {

// A stored header line as the viewer shows it, without the blanks around it.
QString headerLine(const QString& storedHeader);
// Throws a Fault for a body too complex to lay out.
QString fromBody(const QString& storedBody);

} // namespace PostText
