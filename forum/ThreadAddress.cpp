/*
 * Accepts an address exactly when PageLayouts finds a layout for it.
 */
#include "forum/ThreadAddress.h"

#include "forum/PageLayouts.h"

namespace ThreadAddress {

bool isThreadAddress(const QString& address)
{
    return PageLayouts::forAddress(address) != nullptr;
}

} // namespace ThreadAddress
