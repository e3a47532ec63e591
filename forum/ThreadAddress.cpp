#include "forum/ThreadAddress.h"

#include "forum/PageLayouts.h"

namespace ThreadAddress {

bool isThreadAddress(const QString& address)
{
    return PageLayouts::forAddress(address) != nullptr;
}

bool isPageOfThread(const QString& page, const QString& thread)
{
    return QStringView(page).left(kPrefixLength) == QStringView(thread).left(kPrefixLength);
}

} // namespace ThreadAddress
