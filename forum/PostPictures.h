#pragma once

#include <gumbo.h>

#include <QString>
#include <QStringList>

// The pictures a stored post body shows once it is made safe for a page
// (PostBody::safe): its picture elements outside the elements the safe body
// drops (objects, frames, svg …), each by its real address (PictureAddress).
// The download keeps them, the viewer and the books show them.
namespace PostPictures {

// The real address of every picture the safe body shows, once each, in the
// order the page shows them.
QStringList of(const QString& body);
// The real address a picture element of a parsed body shows; empty when it
// shows none.
QString addressOf(const GumboNode* picture);

} // namespace PostPictures
