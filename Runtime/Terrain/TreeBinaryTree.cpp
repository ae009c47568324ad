/*
 * Sorts a terrain's mesh trees into a binary tree of nodes and takes in single trees appended
 * later. Build gathers instance indices into a root, and Split hands them down recursively until a
 * leaf is small enough or its trees can't be parted. Nodes hold indices into the database's
 * instance list, not copies, so the tree is valid only while that list keeps its order.
 * AddLastTree follows the stored planes down to one leaf, using the same side test as Split.
 */
#include "Runtime/Terrain/TreeBinaryTree.h"

#include "Runtime/Terrain/TreeBillboards.h"
#include "Runtime/Terrain/TreeDatabase.h"
#include <cmath>

TreeBinaryTree::TreeBinaryTree(TreeDatabase* owner) : database(owner), indices(kMemTerrain) {}

// Defined here because the header only forward-declares TreeBillboardBatch, and unique_ptr needs
// the complete type to delete it.
TreeBinaryTree::~TreeBinaryTree() = default;

Vector3f GetTreeWorldPosition(const TreeInstance& instance, const Vector3f& terrainPosition, const Vector3f& terrainSize)
{
    // Instance positions are fractions of the terrain size: (0.5, 0.25, 0.5) on a terrain of
    // (1000, 200, 1000) lies at (500, 50, 500) from its corner.
    return Scale(instance.position, terrainSize) + terrainPosition;
}

AABB GetTreeLocalBounds(const TreeInstance& instance, const AABB& prototypeBounds)
{
    const Vector3f treeScale(instance.widthScale, instance.heightScale, instance.widthScale);
    return AABB(Scale(prototypeBounds.m_Center, treeScale), Scale(prototypeBounds.m_Extent, treeScale));
}

std::unique_ptr<TreeBinaryTree> TreeBinaryTreeBuilder::Build(TreeDatabase& database, const Vector3f& position,
                                                             const Vector3f& size, int maximumPerLeaf)
{
    const dynamic_array<TreeInstance>& instances = database.GetInstances();
    const dynamic_array<TreeDatabase::Prototype>& records = database.GetPrototypes();
    std::unique_ptr<TreeBinaryTree> root(new TreeBinaryTree(&database));
    for (size_t i = 0; i < instances.size(); ++i)
    {
        const int prototype = instances[i].index;
        // Other tree types and indices without a record are left out, so the root can hold fewer
        // entries than the instance list.
        if (prototype >= 0 && size_t(prototype) < records.size() && records[size_t(prototype)].type == kTreeTypeMesh)
            root->indices.push_back(uint32_t(i));
    }
    if (root->indices.empty())
        return nullptr;
    Split(*root, position, size, maximumPerLeaf);
    return root;
}

void TreeBinaryTreeBuilder::EncapsulateBounds(MinMaxAABB& box, const TreeInstance& instance, const TreeDatabase& database,
                                              const Vector3f& position, const Vector3f& size)
{
    const dynamic_array<TreeDatabase::Prototype>& records = database.GetPrototypes();
    // Leaves the box untouched, which is why callers test IsValid afterwards.
    if (instance.index < 0 || size_t(instance.index) >= records.size())
        return;
    const AABB local = GetTreeLocalBounds(instance, records[size_t(instance.index)].bounds);
    const Vector3f world = GetTreeWorldPosition(instance, position, size);
    box.Encapsulate(world + local.m_Center - local.m_Extent);
    box.Encapsulate(world + local.m_Center + local.m_Extent);
}

MinMaxAABB TreeBinaryTreeBuilder::CalculateBounds(const TreeDatabase& database, const dynamic_array<uint32_t>& indices,
                                                  const Vector3f& position, const Vector3f& size)
{
    MinMaxAABB box;
    const dynamic_array<TreeInstance>& instances = database.GetInstances();
    for (uint32_t index : indices)
        EncapsulateBounds(box, instances[index], database, position, size);
    // With nothing encapsulated, the box collapses to the terrain's position instead of staying
    // invalid.
    if (!box.IsValid())
        box = MinMaxAABB(position, position);
    return box;
}

// Uses tree origins, not their extents, because Split assigns a tree to a side by its origin
// alone.
MinMaxAABB TreeBinaryTreeBuilder::CalculatePosBounds(const TreeDatabase& database, const dynamic_array<uint32_t>& indices,
                                                     const Vector3f& position, const Vector3f& size)
{
    MinMaxAABB box;
    const dynamic_array<TreeInstance>& instances = database.GetInstances();
    for (uint32_t index : indices)
        box.Encapsulate(GetTreeWorldPosition(instances[index], position, size));
    if (!box.IsValid())
        box = MinMaxAABB(position, position);
    return box;
}

void TreeBinaryTreeBuilder::Split(TreeBinaryTree& node, const Vector3f& position, const Vector3f& size, int maximumPerLeaf)
{
    const TreeDatabase& database = *node.database;
    // Set before any early return, so inner nodes and leaves alike get bounds.
    node.bounds = CalculateBounds(database, node.indices, position, size);
    if (node.indices.size() <= size_t(maximumPerLeaf))
        return;
    const MinMaxAABB positions = CalculatePosBounds(database, node.indices, position, size);
    const float hx = (positions.m_Max.x - positions.m_Min.x) * 0.5f;
    const float hz = (positions.m_Max.z - positions.m_Min.z) * 0.5f;
    // All trees at one spot: no plane parts them.
    if (std::fabs(hx) <= 0.000001f && std::fabs(hz) <= 0.000001f)
        return;
    // Cuts across the wider spread; a tie goes to z. With x from 10 to 30 and z from 0 to 8, hx is
    // 10 and hz 4, so the plane stands at x = 20 with distance -20.
    const Vector3f normal = hx > hz ? Vector3f(1.0f, 0.0f, 0.0f) : Vector3f(0.0f, 0.0f, 1.0f);
    const Plane plane(normal, -Dot(normal, positions.GetCenter()));

    dynamic_array<uint32_t> leftIndices(kMemTerrain), rightIndices(kMemTerrain);
    const dynamic_array<TreeInstance>& instances = database.GetInstances();
    for (uint32_t index : node.indices)
    {
        const Vector3f p = GetTreeWorldPosition(instances[index], position, size);
        (plane.GetSide(p) ? leftIndices : rightIndices).push_back(index);
    }
    // Rounding can put every tree on one side when the spread is tiny. The node then stays a leaf
    // with its indices intact; recursing on the same set might never end.
    if (leftIndices.empty() || rightIndices.empty())
        return;
    node.splitPlane = plane;
    node.indices.clear_and_free();
    node.left.reset(new TreeBinaryTree(node.database));
    node.right.reset(new TreeBinaryTree(node.database));
    node.left->indices.swap(leftIndices);
    node.right->indices.swap(rightIndices);
    Split(*node.left, position, size, maximumPerLeaf);
    Split(*node.right, position, size, maximumPerLeaf);
}

bool TreeBinaryTreeBuilder::AddLastTree(TreeBinaryTree& node, const Vector3f& position, const Vector3f& size,
                                        int maximumPerLeaf)
{
    const TreeDatabase& database = *node.database;
    const dynamic_array<TreeInstance>& instances = database.GetInstances();
    if (instances.empty())
        return false;
    const uint32_t index = uint32_t(instances.size() - 1);
    const TreeInstance& instance = instances[index];
    MinMaxAABB treeBox;
    EncapsulateBounds(treeBox, instance, database, position, size);
    // Widened at each node on the way down, so ancestors also enclose the new tree. This growth
    // remains even if the leaf then refuses it.
    if (treeBox.IsValid())
        node.bounds.Encapsulate(treeBox);

    if (!node.IsLeaf())
    {
        const Vector3f p = GetTreeWorldPosition(instance, position, size);
        TreeBinaryTree& child = node.splitPlane.GetSide(p) ? *node.left : *node.right;
        return AddLastTree(child, position, size, maximumPerLeaf);
    }

    // Its batch no longer holds every tree of the leaf.
    node.lastSortRegion = -1;
    if (node.batchState != TreeBinaryTree::kBatchNone)
    {
        node.batchState = TreeBinaryTree::kBatchNone;
        node.batch.reset();
    }
    // Leaves may outgrow the build limit without being split: with a maximum of 500, one accepts
    // trees until it holds 1000, and the next call returns false.
    if (node.indices.size() >= size_t(maximumPerLeaf) * 2)
        return false;
    if (!node.indices.empty())
    {
        node.indices.push_back(index);
    }
    else
    {
        node.indices.push_back(index);
        // An empty leaf's earlier box enclosed no tree of its own, so it is replaced rather than
        // widened.
        node.bounds = CalculateBounds(database, node.indices, position, size);
    }
    return true;
}
