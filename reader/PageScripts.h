#pragma once

#include <QString>

// The page's own scripts, beside the read-mark function: where a page opens,
// and how a long view's page brings in and lets go of posts as the reader
// scrolls. They run under the page's policy, which names them by their hash.
namespace PageScripts {

// A page that holds all its posts opens at its unread anchor, or at its end
// when every post is read.
QString opening();

// A long view's page: the posts around the reader's place stand between two
// spacers that stand for the posts before and after, so that the scroll bar
// spans the whole view. Nearing an edge, the page asks the program for the
// neighbouring posts (XMLHttpRequest: the engine lets no other way reach a scheme of
// the program's) at the address in its window's data-source, followed by
// "FIRST/COUNT"; posts far off screen give way to spacer. It opens at the
// unread anchor, or at its end when every post is read.
QString window();

} // namespace PageScripts
