#pragma once

#include "forum/PageLayout.h"

#include <QString>

// The forum's mobile site: UTF-8 pages at
// bbs.tianya.cn/m/post-<board>-<id>-<page>.shtml, which split a thread's
// posts into pages of their own. The title is #j-post-content .title h1;
// each post is a div.item of div.content carrying its floor (data-id, 0 for
// the opening post), author (data-user) and time (data-time), its body in
// .bd; the starter's items carry item-lz. The page count is N in the
// placeholder "1/N" of the pager's box (.u-pager .page-txt input.txt).
// Headers and floors come out as the desktop layout's for the same posts.
class MobileLayout : public PageLayout
{
public:
    // An address whose path ends in /m/post-<board>-<id>-<page>.shtml, on
    // any host and after any prefix.
    bool readsAddress(const QString& address) const override;
    ThreadPage parse(const HtmlDocument& document, const QString& url) const override;
    // The thread's address with its file name replaced by the page's
    // (which holds the "m/"): scheme, host and prefix kept; its query and
    // fragment dropped.
    QString pageAddress(const QString& threadAddress, const QString& pageId) const override;
    // "m/post-<board>-<id>-<page>"; "" for an address this layout does not
    // read.
    QString pageIdOf(const QString& address) const override;
    // Both addresses are this layout's and name the same thread, whatever
    // their scheme, host or page.
    bool isPageOfThread(const QString& page, const QString& thread) const override;

    // A post's time as data-time gives it, in the headers' form
    // "YYYY-MM-DD HH:MM:SS": that form kept, a count of seconds or
    // milliseconds since 1970 written as Beijing time, anything else as
    // written.
    static QString timeOf(const QString& value);
};
