#pragma once
// Builds the bounding-volume nodes a baked height mesh carries: triangles are
// split at the median of the longest axis until a leaf holds few enough, and
// the index list is reordered leaf by leaf.
#include "Runtime/AI/Internal/HeightMesh/HeightMeshData.h"

// False (nodes empty) when an index lies outside the vertices.
bool BuildBVTree(const dynamic_array<Vector3f>& vertices, dynamic_array<int32_t>& indices,
                 dynamic_array<HeightMeshBVNode>& nodes, int trianglesPerLeaf);

// One recursion over items [first, end) (item i = triangle number).
void Subdivide(HeightMeshBVNode* items, int first, int end, int trianglesPerLeaf, dynamic_array<HeightMeshBVNode>& nodes,
               dynamic_array<int32_t>& indices, const dynamic_array<int32_t>& savedIndices);

// 0, 1 or 2 for a box of these half extents: z when it is strictly longest,
// then y over x, ties favouring x.
int HeightMeshSplitAxis(const Vector3f& extents);
