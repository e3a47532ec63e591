#pragma once

#include "forum/PostPageLayout.h"

#include <QString>

// The forum's mobile site: UTF-8 pages at
// bbs.tianya.cn/m/post-<board>-<id>-<page>.shtml, which split a thread's
// posts into pages of their own. The title is #j-post-content .title h1;
// each post is a div.item of div.content carrying its floor (data-id, 0 for
// the opening post), author (data-user) and time (data-time), its body in
// .bd; the starter's items carry item-lz. The page count is N in the
// placeholder "1/N" of the pager's box (.u-pager .page-txt input.txt).
// Headers and floors come out as the desktop layout's for the same posts.
class MobileLayout : public PostPageLayout
{
public:
    MobileLayout() : PostPageLayout(true) {}

    ThreadPage parse(const HtmlDocument& document, const QString& url) const override;

    // A post's time as data-time gives it, in the headers' form
    // "YYYY-MM-DD HH:MM:SS": that form kept, a count of seconds or
    // milliseconds since 1970 written as Beijing time, anything else as
    // written.
    static QString timeOf(const QString& value);
};
