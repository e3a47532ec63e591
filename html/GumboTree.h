#pragma once

#include <gumbo.h>

#include <QByteArray>
#include <QString>

#include <array>
#include <memory>
#include <unordered_set>
#include <vector>

// The memory of one parse: gumbo asks for many small blocks and frees most of
// them again while it parses, so blocks are carved from large chunks and a
// freed one is kept for the next of its size; the tree goes with the chunks
// at once, without a walk through it.
class GumboArena
{
public:
    explicit GumboArena(bool zeroed) : mZeroed(zeroed) {}
    ~GumboArena();
    GumboArena(const GumboArena&) = delete;
    GumboArena& operator=(const GumboArena&) = delete;

    void* allocate(size_t size);
    void release(void* block);

private:
    // Blocks up to 16 << (kClasses - 1) bytes come from the chunks, by
    // their size rounded up to a power of two; larger ones are the
    // system's.
    static constexpr int kClasses = 9;
    struct Freed
    {
        Freed* next;
    };
    void* carve(size_t bytes);

    bool mZeroed;
    std::array<Freed*, kClasses> mFreed{};
    std::vector<void*> mChunks;
    std::unordered_set<void*> mLarge;
    char* mAt = nullptr;
    size_t mLeft = 0;
};

// gumbo's parse of a page or of a fragment, with the UTF-8 text its nodes
// point into, parsed and freed so that no markup can exhaust memory or stack:
// parse errors are not recorded (gumbo keeps a copy of the open-element stack
// with each one, which costs memory with the square of the depth of a badly
// nested page), and the tree is freed with its arena, without recursion.
class GumboTree
{
public:
    // A whole page.
    explicit GumboTree(const QString& html);
    // A fragment, parsed as the content of an element of that tag.
    GumboTree(const QString& html, GumboTag context);
    ~GumboTree();
    GumboTree(const GumboTree&) = delete;
    GumboTree& operator=(const GumboTree&) = delete;

    // The document node.
    const GumboNode* document() const { return mOutput->document; }
    // The html element; for a fragment, its nodes are this element's children.
    const GumboNode* root() const { return mOutput->root; }

private:
    GumboTree(const QString& html, const GumboOptions& options, bool zeroed);

    QByteArray mUtf8;
    std::unique_ptr<GumboArena> mArena;
    GumboOutput* mOutput = nullptr;
};
