#pragma once

#include <QString>

// A text as a tool tip that shows exactly its characters. Qt renders a tip
// as markup whenever it looks like markup, and markup loads the pictures it
// names from local files: a thread title such as "<img src=/dev/zero>"
// would read without end, and one naming a pipe would wait for ever. The
// tip returned is always markup, with every character of the text escaped,
// so nothing in it is read as a tag; it wraps, keeps the text's line breaks,
// and a very long text is cut, since a tip is read at a glance. An empty
// text gives an empty tip (none shows).
QString plainToolTip(const QString& text);
