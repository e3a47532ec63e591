#pragma once

#include <QString>
#include <QStringList>

// A stored post body made safe for a page: the library keeps bodies as the
// forum served them, and every page built from them passes them through
// here. A body with nothing to drop comes back exactly as stored; any other
// is parsed and written anew with only what PostBodyRules keeps, every
// element closed inside the post. Pictures are shown through the program's
// picture addresses (PictureAddress), never straight from the web.
namespace PostBody {

QString safe(const QString& body);
// The real address of every picture the safe body shows, once each, in no
// particular order.
QStringList pictures(const QString& body);

} // namespace PostBody
