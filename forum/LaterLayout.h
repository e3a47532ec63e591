#pragma once

#include "forum/PostPageLayout.h"

// The forum's desktop layout from 2012: UTF-8 pages at
// bbs.tianya.cn/post-<board>-<id>-<page>.shtml. The title and the starter's
// line stand in #post_head; the posts are the div.atl-item elements of
// div.atl-main, on page 1 led by the opening post (div.atl-item.host-item,
// whose header is the starter's line); each reply names its author and time
// in its attributes and its header, its floor in its id and its "N楼"; the
// body is div.bbs-content inside div.atl-con-bd, and the comments under a
// reply (div.ir-list) belong to no post. The page count is the largest
// number in the pagers (div.atl-pages), else the bbsGlobal script's
// pageCount.
class LaterLayout : public PostPageLayout
{
public:
    LaterLayout() : PostPageLayout(false) {}

    // The key is the address's; a page naming another thread in its own
    // attributes is refused, and so is one claiming more pages than a
    // thread can have.
    ThreadPage parse(const HtmlDocument& document, const QString& url) const override;

    // A name as the forum wrote it into _host: percent-encoded UTF-8 from
    // about 2014, plain before. Every run of %XX that forms valid UTF-8 is
    // decoded; everything else stays as written, so a plain name that holds
    // "%" keeps it.
    static QString decodedName(const QString& text);
    // The title in the page's <title>, "标题_版块名_天涯论坛" with
    // "(第N页)" after the title on later pages: the text before the board's
    // part.
    static QString titleOfPageTitle(const QString& pageTitle);
};
