#pragma once
// Rectangle packing: a guillotine packer over a two-way tree, the spreading
// of many rectangles over fixed-size atlases, and the texture atlas builder
// (the builder's texture side is TextureAtlasAccess.h).
#include "Runtime/Geometry/TextureAtlasAccess.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Utilities/dynamic_array.h"

namespace TextureAtlas
{
    // A node of the packing tree: an inner node with both children, or a
    // leaf whose rectangle is free or holds one placed rectangle at (x, y).
    struct Node
    {
        Node() : firstChild(nullptr), secondChild(nullptr), x(0), y(0), width(0), height(0), occupied(false) {}
        Node(float inX, float inY, float inWidth, float inHeight)
            : firstChild(nullptr), secondChild(nullptr), x(inX), y(inY), width(inWidth), height(inHeight), occupied(false) {}
        ~Node();
        Node(const Node&) = delete;
        Node& operator=(const Node&) = delete;

        // Places a width x height rectangle in the first free leaf (depth
        // first, first child first) that holds it with the padding, splitting
        // that leaf; half a unit of slack is allowed. With align the cuts fall
        // on multiples of 4. The occupied leaf, or null (nothing changed) when
        // it fits nowhere or the arguments are not numbers or the padding is
        // negative.
        Node* Insert(float width, float height, float padding, bool align);

        Node* firstChild;
        Node* secondChild;
        float x, y;
        float width, height;
        bool occupied;
    };
}

// Places every size, in the given order, in the first atlas of
// atlasWidth x atlasHeight that holds it, opening atlases as needed. A size
// larger than an atlas is scaled down to fit one, keeping its aspect, and
// written back. False for a negative padding or atlas side, on cancellation
// (checked before every attempt), or when a size fits no atlas even scaled
// (zero atlas, zero or non-numeric size); outAtlasCount is then 0.
bool PackAtlases(dynamic_array<Vector2f>& sizes, int atlasWidth, int atlasHeight, float padding,
                 dynamic_array<Vector2f>& outOffsets, dynamic_array<int>& outAtlasIndices, int& outAtlasCount,
                 const volatile bool* cancel = nullptr);

// Packs the distinct non-null textures into the atlas, no larger than the
// smaller of maxAtlasSize and the device's maximum texture size. Each entry
// gets its place in 0..1 atlas units, a null entry (0, 0, 0, 0). With upload
// the atlas is then finished as by UploadTextureAtlas. False when packing
// fails; the rectangles of non-null entries are then left as they were.
bool PackTextureAtlasSimple(AtlasTexture* atlas, int maxAtlasSize, int textureCount, AtlasTexture* const* textures,
                            Rectf* outRects, int padding, bool upload, bool makeNoLongerReadable);

// The packer proper: at least one texture, no nulls, no duplicates. Keeps
// DXT data compressed when every source allows it. False, with the atlas
// untouched, when the textures have no area or do not fit even after 100
// passes of shrinking them; false when the atlas refuses its new size or
// format.
bool PackTextureAtlas(AtlasTexture* atlas, int maxAtlasSize, int textureCount, AtlasTexture* const* textures,
                      Rectf* outRects, int padding, int textureOptions);

// Finishes an atlas filled on the CPU: mipmaps rebuilt (uncompressed formats
// only), optionally no longer readable, uploaded.
void UploadTextureAtlas(AtlasTexture* atlas, bool makeNoLongerReadable);
