#pragma once

#include "forum/PageLayout.h"

// What the forum's later sites share, the desktop one and the mobile one:
// a thread's pages at post-<board>-<id>-<page>.shtml (the mobile site's
// under m/), on any host and after any prefix, the page's file name its id
// in the thread's page list. Each site's layout reads its own pages.
class PostPageLayout : public PageLayout
{
public:
    explicit PostPageLayout(bool mobile) : mMobile(mobile) {}

    // An address whose path ends in this site's post-<board>-<id>-<page>.shtml.
    bool readsAddress(const QString& address) const override;
    // The thread's address with its file name replaced by the page's:
    // scheme, host and prefix kept; its query and fragment dropped.
    QString pageAddress(const QString& threadAddress, const QString& pageId) const override;
    // "post-<board>-<id>-<page>" ("m/post-…" on the mobile site); "" for an
    // address this layout does not read.
    QString pageIdOf(const QString& address) const override;
    // Both addresses are this site's and name the same thread, whatever
    // their scheme, host or page.
    bool isPageOfThread(const QString& page, const QString& thread) const override;
    // "<host and prefix>post-<board>-<id>-" ("…m/post-…" on the mobile site).
    QString pagesPrefix(const QString& threadAddress) const override;

private:
    bool mMobile;
};
