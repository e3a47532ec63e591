#include "html/GumboTree.h"

#include <cstdlib>
#include <cstring>

namespace {

// Each block starts with a header of its class, so that the blocks that
// follow keep the alignment malloc gives.
constexpr size_t kHeader = 16;
constexpr unsigned kLargeBlock = ~0u;
constexpr size_t kChunkBytes = 64 * 1024;

void* systemBlock(size_t bytes)
{
    void* block = std::malloc(bytes);
    if (!block)
        std::abort();
    return block;
}

// The options with the arena's memory; parse errors are not recorded.
GumboOptions withArena(GumboOptions options, GumboArena* arena)
{
    options.userdata = arena;
    options.allocator = [](void* arena, size_t size) {
        return static_cast<GumboArena*>(arena)->allocate(size);
    };
    options.deallocator = [](void* arena, void* block) {
        static_cast<GumboArena*>(arena)->release(block);
    };
    options.max_errors = 0;
    return options;
}

} // namespace

GumboArena::~GumboArena()
{
    for (void* chunk : mChunks)
        std::free(chunk);
    for (void* block : mLarge)
        std::free(block);
}

void* GumboArena::carve(size_t bytes)
{
    if (mLeft < bytes) {
        mAt = static_cast<char*>(systemBlock(kChunkBytes));
        mChunks.push_back(mAt);
        mLeft = kChunkBytes;
    }
    void* block = mAt;
    mAt += bytes;
    mLeft -= bytes;
    return block;
}

void* GumboArena::allocate(size_t size)
{
    unsigned sizeClass = 0;
    while (sizeClass < kClasses && (size_t(16) << sizeClass) < size)
        ++sizeClass;
    char* block = nullptr;
    if (sizeClass == kClasses) {
        block = static_cast<char*>(systemBlock(kHeader + size));
        mLarge.insert(block);
        sizeClass = kLargeBlock;
    } else if (Freed* freed = mFreed[sizeClass]) {
        mFreed[sizeClass] = freed->next;
        block = reinterpret_cast<char*>(freed);
    } else {
        block = static_cast<char*>(carve(kHeader + (size_t(16) << sizeClass)));
    }
    std::memcpy(block, &sizeClass, sizeof sizeClass);
    // A fragment's parse reads memory it never wrote as zero (see below).
    if (mZeroed)
        std::memset(block + kHeader, 0, size);
    return block + kHeader;
}

void GumboArena::release(void* memory)
{
    if (!memory)
        return;
    char* block = static_cast<char*>(memory) - kHeader;
    unsigned sizeClass = 0;
    std::memcpy(&sizeClass, block, sizeof sizeClass);
    if (sizeClass == kLargeBlock) {
        mLarge.erase(block);
        std::free(block);
        return;
    }
    Freed* freed = reinterpret_cast<Freed*>(block);
    freed->next = mFreed[sizeClass];
    mFreed[sizeClass] = freed;
}

GumboTree::GumboTree(const QString& html) : GumboTree(html, kGumboDefaultOptions, false) {}

GumboTree::GumboTree(const QString& html, GumboTag context)
    : GumboTree(html,
                [context] {
                    GumboOptions options = kGumboDefaultOptions;
                    options.fragment_context = context;
                    options.fragment_namespace = GUMBO_NAMESPACE_HTML;
                    return options;
                }(),
                // gumbo leaves a fragment's document unset, its quirks mode
                // among it, and reads that mode as it builds the tree
                // (whether a <table> closes an open <p>): zeroed memory makes
                // it the no-quirks mode of the pages the program builds, the
                // same on every run.
                true)
{
}

GumboTree::GumboTree(const QString& html, const GumboOptions& options, bool zeroed)
    : mUtf8(html.toUtf8()), mArena(std::make_unique<GumboArena>(zeroed))
{
    const GumboOptions parsing = withArena(options, mArena.get());
    mOutput = gumbo_parse_with_options(&parsing, mUtf8.constData(), size_t(mUtf8.size()));
}

// The tree, every node of it in the arena, goes with the arena.
GumboTree::~GumboTree() = default;
