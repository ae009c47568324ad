#pragma once
// Reordering of mesh data for locality and for the post-transform vertex
// cache. The kernels work on plain index and vertex arrays; the mesh-level
// operations wrap them once meshes exist.
#include <cstdint>
#include <vector>
#include "Runtime/Graphics/Mesh/BlendShapeData.h"
#include "Runtime/Graphics/Mesh/SkinMeshInfo.h"
#include "Runtime/Utilities/dynamic_array.h"

const uint32_t kNoVertex = 0xFFFFFFFFu;

bool CompareBlendShapeVertexIndex(const BlendShapeVertex& a, const BlendShapeVertex& b);

// A first-in first-out cache model shared by the optimiser and the
// de-optimiser; the owner provides cacheSize entries set to -1.
template<typename Index, int Size>
struct VertexCacheModel
{
    int* cacheEntries = nullptr;
    uint32_t cacheSize = Size;
    int misses = 0;
    int hits = 0;
};

template<typename Index, int Size>
struct VertexCacheOptimizer : VertexCacheModel<Index, Size>
{
    // Greedy: the first triangle with most vertices already cached.
    void OptimizeTriangles(Index* dst, uint32_t vertexCount, const Index* src, uint32_t triangleCount);
};

template<typename Index, int Size>
struct VertexCacheDeOptimizer : VertexCacheModel<Index, Size>
{
    // The opposite: the last triangle with fewest vertices cached.
    void DeOptimizeTriangles(Index* dst, uint32_t vertexCount, const Index* src, uint32_t triangleCount);
};

// The index lists of a mesh's submeshes, as triangle lists.
typedef std::vector<dynamic_array<uint32_t> > SubMeshTriangles;

// Renumbers vertices in order of first use across the submeshes (rewriting the
// lists) and fills newToOld with one old vertex per new number. Every index is
// checked against vertexCount first: on failure an error is logged and
// nothing changes.
bool ReorderVertexIndices(SubMeshTriangles& submeshes, uint32_t vertexCount, dynamic_array<uint32_t>& oldToNew,
                          dynamic_array<uint32_t>& newToOld);
// Influence k becomes old influence newToOld[k].
void RemapBoneInfluences(dynamic_array<BoneInfluence>& influences, const dynamic_array<uint32_t>& newToOld);
// Renumbers blend-shape vertices through oldToNew (an index beyond it counts as
// dropped), sorts each shape's range and removes the dropped entries.
void RemapBlendShapeVertices(dynamic_array<BlendShapeVertex>& vertices, dynamic_array<BlendShape>& shapes,
                             const dynamic_array<uint32_t>& oldToNew);

// Runs the (de)optimiser over every submesh with fresh caches. False, with an
// error and the lists unchanged, when an index is not below vertexCount.
bool OptimizeIndexLists(SubMeshTriangles& submeshes, uint32_t vertexCount);
bool DeOptimizeIndexLists(SubMeshTriangles& submeshes, uint32_t vertexCount);

class Mesh;

// The mesh forms: every sub-mesh ends as a triangle list; the mesh's users are
// told. A mesh with an index past its vertices is left unchanged.
void OptimizeReorderVertexBuffer(Mesh& mesh);
void OptimizeIndexBuffers(Mesh& mesh);
void DeOptimizeIndexBuffers(Mesh& mesh);
