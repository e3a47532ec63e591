#include "forum/PostPageAddress.h"

#include <QRegularExpression>

namespace {

// A host (with a port, if any) and the path up to the page's file name,
// which closes it; the file name's board and id are the thread key's. A
// scheme other than http or https is no web page, and neither is an address
// with an empty host.
const QRegularExpression& form()
{
    static const QRegularExpression form(
        QStringLiteral("^((?:[Hh][Tt][Tt][Pp][Ss]?://)?[^/\\s:?#]+(?::[0-9]+)?/(?:[^/]*/)*?)(m/)?"
                       "post-[^/]*-([1-9][0-9]{0,8})\\.shtml$"));
    return form;
}

} // namespace

std::optional<PostPageAddress> PostPageAddress::of(const QString& address)
{
    const QString path = ThreadKey::pathPart(address);
    const QRegularExpressionMatch match = form().match(path);
    const std::optional<ThreadKey> key = ThreadKey::ofAddress(path);
    if (!match.hasMatch() || !key)
        return std::nullopt;
    PostPageAddress parts;
    parts.prefix = match.captured(1);
    parts.mobile = match.hasCaptured(2);
    parts.key = *key;
    parts.page = match.captured(3).toInt();
    // The key must be the file name's whole board and id, not a part of them.
    if (!path.endsWith(QLatin1Char('/') + pageIdOf(*key, false, parts.page) +
                       QStringLiteral(".shtml")))
        return std::nullopt;
    if (parts.page > kMaximumPages ||
        pageIdOf(*key, true, kMaximumPages).size() > kMaximumPageIdLength)
        return std::nullopt;
    return parts;
}

QString PostPageAddress::pageId() const
{
    return pageIdOf(key, mobile, page);
}

QString PostPageAddress::pageIdOf(const ThreadKey& key, bool mobile, int page)
{
    return QStringLiteral("%1post-%2-%3-%4")
        .arg(mobile ? QStringLiteral("m/") : QString(), key.board, key.id)
        .arg(page);
}

QString PostPageAddress::withPageId(const QString& pageId) const
{
    return prefix + pageId + QStringLiteral(".shtml");
}
