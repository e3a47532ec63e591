#pragma once

#include "export/EpubPicture.h"

#include <QString>

#include <functional>

// A post body, already made safe for a page, written as XHTML that an EPUB
// reader accepts: well-formed (every element closed, attributes quoted,
// characters XML cannot hold left out) and valid (elements the format no
// longer has renamed, elements placed only where they may stand). The body
// is parsed as HTML and the tree written anew, so broken markup in a post
// never breaks the book.
namespace XhtmlBody {

using PictureMarkup = std::function<QString(const EpubPicture&)>;

// Flow content for a div. picture writes each picture of the body.
QString fromSafeHtml(const QString& html, const PictureMarkup& picture = &EpubPicture::placeholder);

} // namespace XhtmlBody
