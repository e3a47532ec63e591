#pragma once

#include <QString>

// The viewer's own script in every page it shows, ahead of the page's own.
// It lets a read-mark address through only from the user's click on one of
// the page's own "已读" links (never from a timer, a post's link or form, or
// a script), hands a web link the user clicked to the program instead of
// following it, and puts a small placeholder (the picture's alternative
// text) where a picture did not load or has no address left.
// A picture that did not load keeps its address on its placeholder, so that
// it takes the placeholder's place once the library holds it
// (__velmoraViewer.pictureStored(address)); a click on a shown picture shows
// it large over the page until the next click or Escape. The page is drawn
// in the viewer's palette (dark or not) once its content has arrived.
// Messages reach the program through the console, each starting with
// channel: "mark:" and the read-mark address, "open:" and the web address,
// or "menu:POST:X:Y" for a context menu asked for over a post (X and Y in
// the page's pixels within the window).
namespace ViewerScript {

QString source(const QString& channel, bool dark);

} // namespace ViewerScript
