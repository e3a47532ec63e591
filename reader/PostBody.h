#pragma once

#include <QString>

// A stored post body made safe for a page: the library keeps bodies as the
// forum served them, and every page built from them passes them through
// here. A body with nothing to drop comes back exactly as stored; any other
// is parsed and written anew with only what PostBodyRules keeps, every
// element closed inside the post. Pictures are shown through the program's
// picture addresses (PictureAddress), never straight from the web; which
// pictures a body shows, PostPictures says.
namespace PostBody {

QString safe(const QString& body);

} // namespace PostBody
