#include "forum/PageLayouts.h"

#include "forum/ClassicLayout.h"

#include <array>

namespace PageLayouts {

const PageLayout* forAddress(const QString& address)
{
    static const ClassicLayout classic;
    // The first that reads an address is chosen: a layout of narrow
    // addresses comes before one that takes broad ones, as the classic
    // layout does.
    static const std::array<const PageLayout*, 1> layouts = {&classic};
    for (const PageLayout* layout : layouts) {
        if (layout->readsAddress(address))
            return layout;
    }
    return nullptr;
}

} // namespace PageLayouts
