#include "forum/PageLayouts.h"

#include "forum/ClassicLayout.h"
#include "forum/LaterLayout.h"
#include "forum/MobileLayout.h"

#include <array>

namespace PageLayouts {

const PageLayout* forAddress(const QString& address)
{
    static const MobileLayout mobile;
    static const LaterLayout later;
    static const ClassicLayout classic;
    // The first that reads an address is chosen: a layout of narrow
    // addresses comes before one that takes broad ones, as the classic
    // layout does (a later address on a host named www. is the later
    // layout's).
    static const std::array<const PageLayout*, 3> layouts = {&mobile, &later, &classic};
    for (const PageLayout* layout : layouts) {
        if (layout->readsAddress(address))
            return layout;
    }
    return nullptr;
}

} // namespace PageLayouts
