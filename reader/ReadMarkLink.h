#pragma once

#include "reader/ArticlesQuery.h"

#include <QString>

#include <optional>

// The viewer's command links of the private scheme "zorv". A read-mark link,
// as a rendered page's script makes it:
//   zorv://Showstyle|POST|THREAD|NAME|True|False/
// with NAME percent-encoded (see ArticlesPage::encodeLinkName).
namespace ReadMarkLink {

struct ReadMark
{
    qint32 postId = 0;
    ArticlesView view;
};

// True when the address is one of the program's command links (its scheme,
// the text before the first ":", is exactly "zorv"): such an address is never
// loaded.
bool isCommandLink(const QString& address);

// The read mark the address asks for; nothing when it is no read-mark link or
// a field does not convert.
std::optional<ReadMark> parse(const QString& address);

// The link the page's script builds for a post of a view.
QString build(qint32 postId, const ArticlesView& view);

} // namespace ReadMarkLink
