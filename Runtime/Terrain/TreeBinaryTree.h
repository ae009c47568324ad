#pragma once
// The spatial tree of a terrain's mesh trees: leaves of at most a few
// hundred trees, inner nodes split in two along x or z through the middle
// of their trees' positions. Leaves far from the camera are drawn whole as
// one billboard batch; the rest tree by tree.
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <cstdint>
#include <memory>

class TreeBillboardBatch;
class TreeDatabase;
struct TreeInstance;

struct TreeBinaryTree
{
    enum BatchState
    {
        kBatchNone = 0,
        kBatchDrawn = 1,
        kBatchNotDrawnYet = -1,
    };

    explicit TreeBinaryTree(TreeDatabase* database);
    ~TreeBinaryTree();
    TreeBinaryTree(const TreeBinaryTree&) = delete;
    TreeBinaryTree& operator=(const TreeBinaryTree&) = delete;

    bool IsLeaf() const { return left == nullptr && right == nullptr; }

    TreeDatabase* database;
    // Instance indices; empty for inner nodes.
    dynamic_array<uint32_t> indices;
    // Every tree below, in world space.
    MinMaxAABB bounds;
    // The camera region the batch order was made for, -1 none; the latest
    // walk's region.
    int lastSortRegion = 0;
    int sortRegion = 0;
    int batchState = kBatchNone;
    // The leaf's billboard meshes while it is drawn as a batch.
    std::unique_ptr<TreeBillboardBatch> batch;
    Plane splitPlane;
    std::unique_ptr<TreeBinaryTree> left;
    std::unique_ptr<TreeBinaryTree> right;
};

// World position and bounds of one tree; the terrain size is the height
// map's (width, height, length) in world units.
Vector3f GetTreeWorldPosition(const TreeInstance& instance, const Vector3f& terrainPosition, const Vector3f& terrainSize);
// The prototype's bounds scaled by the tree's width and height scales,
// around the tree's own origin.
AABB GetTreeLocalBounds(const TreeInstance& instance, const AABB& prototypeBounds);

class TreeBinaryTreeBuilder
{
public:
    enum { kMaximumPerLeaf = 500 };

    // The tree of the database's mesh trees; null when there are none.
    static std::unique_ptr<TreeBinaryTree> Build(TreeDatabase& database, const Vector3f& position, const Vector3f& size,
                                                 int maximumPerLeaf);
    static void Split(TreeBinaryTree& node, const Vector3f& position, const Vector3f& size, int maximumPerLeaf);
    // Adds the database's last instance below node; false when its leaf is
    // already full twice over and the tree must be rebuilt.
    static bool AddLastTree(TreeBinaryTree& node, const Vector3f& position, const Vector3f& size, int maximumPerLeaf);

    static MinMaxAABB CalculateBounds(const TreeDatabase& database, const dynamic_array<uint32_t>& indices,
                                      const Vector3f& position, const Vector3f& size);
    static MinMaxAABB CalculatePosBounds(const TreeDatabase& database, const dynamic_array<uint32_t>& indices,
                                         const Vector3f& position, const Vector3f& size);
    static void EncapsulateBounds(MinMaxAABB& box, const TreeInstance& instance, const TreeDatabase& database,
                                  const Vector3f& position, const Vector3f& size);
};
