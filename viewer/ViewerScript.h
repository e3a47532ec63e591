#pragma once

#include <QString>

// The viewer's own script in every page it shows, ahead of the page's own.
// It lets a read-mark address through only from the user's click on one of
// the page's own "已读" links (never from a timer, a post's link or form, or
// a script), hands a web link the user clicked to the program instead of
// following it, and puts a small placeholder (the picture's alternative
// text) where a picture did not load or has no address left.
// Messages reach the program through the console, each starting with
// channel: "mark:" and the read-mark address, or "open:" and the web address.
namespace ViewerScript {

QString source(const QString& channel);

} // namespace ViewerScript
