/*
 * Turns a triangle list into a flat, depth-first array of boxes that a query can walk without a
 * stack. BuildBVTree checks the indices, gives each triangle a box that carries its number, and
 * hands those boxes to Subdivide, which sorts and halves them recursively. Leaves append their
 * triangles to the emptied index list, so nodes and indices are filled in the same order and must
 * be used together.
 */
#include "Runtime/AI/Internal/HeightMesh/HeightMeshBVTree.h"

#include <algorithm>

namespace
{
    float Centre(const HeightMeshBVNode& node, int axis)
    {
        return (node.min[axis] + node.max[axis]) * 0.5F;
    }

    struct NodeXSorter
    {
        bool operator()(const HeightMeshBVNode& a, const HeightMeshBVNode& b) const { return Centre(a, 0) < Centre(b, 0); }
    };
    struct NodeYSorter
    {
        bool operator()(const HeightMeshBVNode& a, const HeightMeshBVNode& b) const { return Centre(a, 1) < Centre(b, 1); }
    };
    struct NodeZSorter
    {
        bool operator()(const HeightMeshBVNode& a, const HeightMeshBVNode& b) const { return Centre(a, 2) < Centre(b, 2); }
    };
}

int HeightMeshSplitAxis(const Vector3f& extents)
{
    if (extents.z > std::max(extents.x, extents.y))
        return 2;
    return extents.y > extents.x ? 1 : 0;
}

void Subdivide(HeightMeshBVNode* items, int first, int end, int trianglesPerLeaf, dynamic_array<HeightMeshBVNode>& nodes,
               dynamic_array<int32_t>& indices, const dynamic_array<int32_t>& savedIndices)
{
    // Kept as an index, since the recursive calls append to nodes and may move its storage.
    const size_t nodeIndex = nodes.size();
    nodes.push_back(HeightMeshBVNode());
    Vector3f bmin = items[first].min, bmax = items[first].max;
    for (int k = first + 1; k < end; ++k)
    {
        for (int a = 0; a < 3; ++a)
        {
            bmin[a] = std::min(bmin[a], items[k].min[a]);
            bmax[a] = std::max(bmax[a], items[k].max[a]);
        }
    }
    nodes[nodeIndex].min = bmin;
    nodes[nodeIndex].max = bmax;

    const int count = end - first;
    if (count <= trianglesPerLeaf)
    {
        // The leaf starts at the next free triangle slot of the new list; with 6 indices already
        // written, i is 2.
        nodes[nodeIndex].i = (int32_t)(indices.size() / 3);
        nodes[nodeIndex].n = count;
        for (int k = first; k < end; ++k)
            for (int v = 0; v < 3; ++v)
                indices.push_back(savedIndices[(size_t)items[k].i * 3 + v]);
        return;
    }

    const Vector3f extents((bmax.x - bmin.x) * 0.5F, (bmax.y - bmin.y) * 0.5F, (bmax.z - bmin.z) * 0.5F);
    switch (HeightMeshSplitAxis(extents))
    {
        case 0: std::sort(items + first, items + end, NodeXSorter()); break;
        case 1: std::sort(items + first, items + end, NodeYSorter()); break;
        default: std::sort(items + first, items + end, NodeZSorter()); break;
    }
    // Five items split into 2 and 3. With a limit of at least one, count is 2 or more here, so
    // neither half is empty and items[first] exists in both calls.
    const int split = first + count / 2;
    Subdivide(items, first, split, trianglesPerLeaf, nodes, indices, savedIndices);
    Subdivide(items, split, end, trianglesPerLeaf, nodes, indices, savedIndices);
    // Known only once both halves are written: a root at 0 with 5 nodes in total gets -4, the
    // distance to its last descendant.
    nodes[nodeIndex].i = -(int32_t)(nodes.size() - nodeIndex - 1);
}

bool BuildBVTree(const dynamic_array<Vector3f>& vertices, dynamic_array<int32_t>& indices,
                 dynamic_array<HeightMeshBVNode>& nodes, int trianglesPerLeaf)
{
    // Emptied before the checks, so a refused list leaves no old nodes behind.
    nodes.clear_and_free();
    const size_t triangles = indices.size() / 3;
    for (size_t k = 0; k < triangles * 3; ++k)
        if (indices[k] < 0 || (size_t)indices[k] >= vertices.size())
            return false;
    if (triangles == 0)
        return true;

    dynamic_array<HeightMeshBVNode> items(kMemAI);
    items.resize_uninitialized(triangles);
    for (size_t t = 0; t < triangles; ++t)
    {
        HeightMeshBVNode& item = items[t];
        item = HeightMeshBVNode();
        item.min = item.max = vertices[(size_t)indices[t * 3]];
        for (int v = 1; v < 3; ++v)
        {
            const Vector3f& p = vertices[(size_t)indices[t * 3 + v]];
            for (int a = 0; a < 3; ++a)
            {
                item.min[a] = std::min(item.min[a], p[a]);
                item.max[a] = std::max(item.max[a], p[a]);
            }
        }
        item.i = (int32_t)t;
    }
    // Leaves read the old order from this copy while indices is rewritten; one or two leftover
    // indices past the last whole triangle are dropped.
    dynamic_array<int32_t> saved(indices);
    indices.clear();
    // A limit below one would never make a leaf.
    Subdivide(items.data(), 0, (int)triangles, std::max(trianglesPerLeaf, 1), nodes, indices, saved);
    return true;
}
