/*
 * Parses the given address anew with PostPageAddress in each method and keeps no state but
 * mMobile, which says which site's addresses are accepted; an address that does not parse gives
 * false or an empty string.
 */
#include "forum/PostPageLayout.h"

#include "forum/PostPageAddress.h"

bool PostPageLayout::readsAddress(const QString& address) const
{
    const std::optional<PostPageAddress> parts = PostPageAddress::of(address);
    return parts && parts->mobile == mMobile;
}

QString PostPageLayout::pageAddress(const QString& threadAddress, const QString& pageId) const
{
    // The site is not compared here: the prefix ends before any "m/", so the page id alone decides
    // which site the result names.
    const std::optional<PostPageAddress> parts = PostPageAddress::of(threadAddress);
    return parts ? parts->withPageId(pageId) : QString();
}

QString PostPageLayout::pageIdOf(const QString& address) const
{
    const std::optional<PostPageAddress> parts = PostPageAddress::of(address);
    return parts && parts->mobile == mMobile ? parts->pageId() : QString();
}

bool PostPageLayout::isPageOfThread(const QString& page, const QString& thread) const
{
    const std::optional<PostPageAddress> pageParts = PostPageAddress::of(page);
    const std::optional<PostPageAddress> threadParts = PostPageAddress::of(thread);
    return pageParts && threadParts && pageParts->mobile == mMobile &&
           threadParts->mobile == mMobile && pageParts->key == threadParts->key;
}

QString PostPageLayout::pagesPrefix(const QString& threadAddress) const
{
    const std::optional<PostPageAddress> parts = PostPageAddress::of(threadAddress);
    if (!parts || parts->mobile != mMobile)
        return QString();
    // The page number closes the id: the id's own digits end at the dash.
    QString id = parts->pageId();
    // Only the page number goes: "post-free-12-3" becomes "post-free-12-", which begins every
    // page's id.
    id.chop(QString::number(parts->page).size());
    QString start = parts->prefix + id;
    // Without the scheme, http and https addresses give the same prefix.
    const qsizetype scheme = start.indexOf(QLatin1String("://"));
    return scheme < 0 ? start : start.mid(scheme + 3);
}
