/*
 * Packs rectangles by cutting free space in two, again and again, until a leaf fits the request
 * closely. Each Node tree covers one atlas, and Insert both searches the tree and grows it.
 * PackAtlases keeps one tree per atlas, offers each size to the trees in order of creation and
 * opens a new one when all refuse. The trees live only during the call: positions are copied out
 * before they are destroyed.
 */
#include "Runtime/Geometry/TextureAtlas.h"
#include <cmath>

namespace TextureAtlas
{
    namespace
    {
        // Where the second child of a cut starts: the whole part of the used
        // extent, on a multiple of 4 with align. Computed in floating point,
        // as any float may come in.
        float CutOffset(float extent, bool align)
        {
            // An extent of 10.7 gives 10, or 12 with align.
            double offset = std::trunc(double(extent));
            if (align)
                offset = std::ceil(offset / 4.0) * 4.0;
            return float(offset);
        }
    }

    Node::~Node()
    {
        // A node owns its children, so deleting a root frees the whole tree and invalidates every
        // pointer Insert returned from it.
        delete firstChild;
        delete secondChild;
    }

    Node* Node::Insert(float w, float h, float padding, bool align)
    {
        // The negated test also rejects a padding that is not a number.
        if (!(padding >= 0.0f))
            return nullptr;
        Node* node = this;
        for (;;)
        {
            // Children are created in pairs, so testing one is enough. Only the first child is
            // searched by recursion; the loop carries on with the second.
            if (node->firstChild != nullptr)
            {
                if (Node* placed = node->firstChild->Insert(w, h, padding, align))
                    return placed;
                node = node->secondChild;
                continue;
            }
            if (node->occupied)
                return nullptr;
            // Written so that non-numbers never fit.
            if (!(w <= node->width - padding + 0.5f) || !(h <= node->height - padding + 0.5f))
                return nullptr;

            const float dw = node->width - w;
            const float dh = node->height - h;
            // The leaf is taken whole once the leftover on both axes is at most twice the padding,
            // or under 4 with align. Otherwise it is cut.
            if ((2.0f * padding >= dw && 2.0f * padding >= dh) || (align && dw < 4.0f && dh < 4.0f))
            {
                node->occupied = true;
                return node;
            }

            Node* first;
            Node* second;
            const float nx = node->x, ny = node->y, nw = node->width, nh = node->height;
            // The axis with more leftover is cut first. For 30 x 20 with padding 2 in a free 100 x
            // 100 leaf, the leftovers are 70 and 80, so the height is cut to 22; the next pass
            // cuts the width to 32, and the third finds 2 left on both axes and occupies the leaf.
            if (dw > dh)
            {
                const float offset = CutOffset(w + padding, align);
                first = new Node(nx, ny, (nx + w + padding) - nx, (nh + ny) - ny);
                second = new Node(nx + offset, ny, (nx + nw) - (nx + offset), (nh + ny) - ny);
            }
            else
            {
                const float offset = CutOffset(h + padding, align);
                first = new Node(nx, ny, (nw + nx) - nx, (ny + h + padding) - ny);
                second = new Node(nx, ny + offset, (nw + nx) - nx, (ny + nh) - (ny + offset));
            }
            if (first == nullptr || second == nullptr)
            {
                delete first;
                delete second;
                return nullptr;
            }
            // Far from the origin a float edge can absorb the cut; the leaf
            // then holds the rectangle as it is, rather than being cut forever.
            const bool shrinks = dw > dh ? first->width < nw : first->height < nh;
            // At x = 33554432 floats are 4 apart, so a width of 3 in a leaf 4 wide gives a first
            // child 4 wide again.
            if (!shrinks)
            {
                delete first;
                delete second;
                node->occupied = true;
                return node;
            }
            node->firstChild = first;
            node->secondChild = second;
            node = first;
        }
    }
}

using TextureAtlas::Node;

namespace
{
    void DestroyAtlases(dynamic_array<Node*>& atlases)
    {
        for (Node* root : atlases)
            delete root;
        atlases.clear_and_free();
    }

    bool IsCancelled(const volatile bool* cancel)
    {
        // A null pointer means the packing cannot be cancelled; otherwise the flag is read afresh
        // on each call.
        return cancel != nullptr && *cancel;
    }

    // Keeps the aspect; the side that overflows more becomes the atlas's.
    Vector2f ScaleToAtlas(const Vector2f& size, int atlasWidth, int atlasHeight)
    {
        // Cross-multiplying compares the aspects without dividing. For 400 x 100 in a 100 x 50
        // atlas, 20000 > 10000, so the width becomes 100 and the height 25.
        if (float(atlasHeight) * size.x > float(atlasWidth) * size.y)
            return Vector2f(float(atlasWidth), size.y * (float(atlasWidth) / size.x));
        return Vector2f(size.x * (float(atlasHeight) / size.y), float(atlasHeight));
    }
}

bool PackAtlases(dynamic_array<Vector2f>& sizes, int atlasWidth, int atlasHeight, float padding,
                 dynamic_array<Vector2f>& outOffsets, dynamic_array<int>& outAtlasIndices, int& outAtlasCount,
                 const volatile bool* cancel)
{
    // Set first, so that every early return leaves the count at 0.
    outAtlasCount = 0;
    if (!(padding >= 0.0f) || atlasWidth < 0 || atlasHeight < 0)
        return false;
    if (sizes.empty())
        return true;

    outOffsets.resize_uninitialized(sizes.size());
    outAtlasIndices.resize_uninitialized(sizes.size());
    dynamic_array<Node*> atlases(kMemDynamicArray);
    atlases.reserve(1);
    if (outOffsets.size() != sizes.size() || outAtlasIndices.size() != sizes.size())
        return false;

    for (size_t i = 0; i < sizes.size(); ++i)
    {
        Node* placed = nullptr;
        size_t atlas = 0;
        // The search restarts at the first atlas for each size, so small rectangles can still fill
        // gaps left in earlier ones. If none takes it, atlas ends as the index of the one opened
        // next.
        for (; atlas < atlases.size(); ++atlas)
        {
            if (IsCancelled(cancel))
            {
                DestroyAtlases(atlases);
                return false;
            }
            if ((placed = atlases[atlas]->Insert(sizes[i].x, sizes[i].y, padding, false)) != nullptr)
                break;
        }
        if (placed == nullptr)
        {
            if (IsCancelled(cancel))
            {
                DestroyAtlases(atlases);
                return false;
            }
            Node* root = new Node(0.0f, 0.0f, float(atlasWidth), float(atlasHeight));
            if (root != nullptr)
                atlases.push_back(root);
            // The size comparison detects an append that did not take effect; root is then not in
            // the list and has to be deleted separately.
            if (root == nullptr || atlases.size() != atlas + 1)
            {
                delete root;
                DestroyAtlases(atlases);
                return false;
            }
            placed = root->Insert(sizes[i].x, sizes[i].y, padding, false);
            if (placed == nullptr)
            {
                // An empty atlas refused the size, so it is scaled to span a full side, which
                // leaves no room for padding; hence the 0 below. The caller's entry keeps the
                // scaled value even if a later size fails.
                sizes[i] = ScaleToAtlas(sizes[i], atlasWidth, atlasHeight);
                placed = root->Insert(sizes[i].x, sizes[i].y, 0.0f, false);
            }
            // A zero atlas or a zero or non-numeric size fits nowhere, even scaled.
            if (placed == nullptr)
            {
                DestroyAtlases(atlases);
                return false;
            }
        }
        outOffsets[i] = Vector2f(placed->x, placed->y);
        outAtlasIndices[i] = int(atlas);
    }

    // Read the count before the trees are destroyed, as that empties the list.
    outAtlasCount = int(atlases.size());
    DestroyAtlases(atlases);
    return true;
}
