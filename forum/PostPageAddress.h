#pragma once

#include "forum/ThreadKey.h"

#include <QString>

#include <optional>

// The address of a page of a thread on the forum's later sites: the desktop
// one's ".../post-<board>-<id>-<page>.shtml" and the mobile one's
// ".../m/post-<board>-<id>-<page>.shtml". The file name closes the
// address's path, on any host (a proxy, a copy elsewhere) and after any
// prefix (an archive's capture address wraps the forum's whole address), and
// may be followed by a query or a fragment. The address is taken as a user
// types it: http or https, or no scheme at all.
struct PostPageAddress
{
    // Pages a thread may have: the forum's largest threads stay far below.
    static constexpr int kMaximumPages = 100000;
    // The longest page id the library's page column keeps whole, so that
    // an update finds the page it stopped at. Keys whose ids would run
    // longer are not taken.
    static constexpr int kMaximumPageIdLength = 50;

    QString prefix; // up to and including the "/" before the file name (or before "m/")
    bool mobile = false;
    ThreadKey key;
    int page = 1; // from 1

    // The address's parts; none when it is not such an address.
    static std::optional<PostPageAddress> of(const QString& address);

    // The page's id in its thread's page list: "post-<board>-<id>-<page>",
    // on the mobile site "m/post-<board>-<id>-<page>" (the mobile site puts
    // other posts on a page of the same number).
    QString pageId() const;
    static QString pageIdOf(const ThreadKey& key, bool mobile, int page);
    // The address of the page with that id beside this one: the prefix, the
    // id and ".shtml".
    QString withPageId(const QString& pageId) const;
};
