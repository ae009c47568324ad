/*
 * Reorders a mesh's triangles and vertices. Triangle reordering scores triangles against a
 * simulated first-in first-out vertex cache and emits them one at a time, either to raise or to
 * lower the number of cache hits. Vertex reordering renumbers vertices by first use and yields two
 * maps, old to new and new to old, which then carry vertex channels, bone influences and
 * blend-shape entries along. The mesh-level functions pull triangle lists out of the mesh, run
 * these kernels on the copies and store the result only if the indices passed a range check.
 */
#include "Runtime/Graphics/Mesh/MeshOptimizer.h"

#include <algorithm>
#include <cstring>
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/VertexDataConversion.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
    // Oldest entry leaves on a miss; a hit changes nothing.
    template<typename Index, int Size>
    void InsertIntoCache(VertexCacheModel<Index, Size>& cache, uint8_t* inCache, Index vertex)
    {
        // inCache holds one flag per vertex and must agree with cacheEntries, so that a lookup
        // costs one read instead of a search through the entries.
        if (inCache[vertex])
        {
            ++cache.hits;
            return;
        }
        // Slot 0 is the oldest entry and the last slot the newest. While the cache is filling up,
        // slot 0 holds -1 and there is no flag to clear.
        int leaving = cache.cacheEntries[0];
        if (leaving != -1)
            inCache[leaving] = 0;
        // The ranges overlap, hence memmove. With 16 entries, 15 move down one slot and the last
        // is free for the new vertex.
        std::memmove(cache.cacheEntries, cache.cacheEntries + 1, sizeof(int) * (cache.cacheSize - 1));
        cache.cacheEntries[cache.cacheSize - 1] = int(vertex);
        inCache[vertex] = 1;
        ++cache.misses;
    }

    // Each output triangle costs a new scan over the input, so the time can grow with the square
    // of triangleCount. dst must not overlap src, which is read again on every scan. Corner order
    // within a triangle is kept.
    template<bool optimise, typename Index, int Size>
    void ReorderTriangles(VertexCacheModel<Index, Size>& cache, Index* dst, uint32_t vertexCount, const Index* src,
                          uint32_t triangleCount)
    {
        dynamic_array<uint8_t> used(triangleCount, uint8_t(0), kMemTempAlloc);
        dynamic_array<uint8_t> inCache(vertexCount, uint8_t(0), kMemTempAlloc);
        for (;;)
        {
            int64_t choice = -1;
            // Scores run from 1 (no corner cached) to 4 (all cached). The optimiser starts below
            // that range and compares with >, so the first of equal triangles wins. The
            // de-optimiser starts at 4 and compares with <=, so the last of equals wins and a
            // fully cached triangle is still accepted; a strict comparison would leave such
            // triangles out.
            int best = optimise ? 0 : 4;
            for (uint32_t t = 0; t < triangleCount; ++t)
            {
                if (used[t])
                    continue;
                const Index* tri = src + 3 * t;
                // With 0, 1 and 2 cached, triangle {2, 1, 3} scores 3 and {5, 6, 7} scores 1.
                int score = 1 + inCache[tri[0]] + inCache[tri[1]] + inCache[tri[2]];
                if (optimise ? score > best : score <= best)
                {
                    choice = t;
                    best = score;
                    // No later triangle can beat the extreme score, so the scan stops. For the
                    // de-optimiser this means that the first wholly uncached triangle is taken,
                    // not the last.
                    if (score == (optimise ? 4 : 1))
                        break;
                }
            }
            // Nothing was chosen, so every triangle has been used; an empty list ends here on the
            // first pass.
            if (choice < 0)
                return;
            used[choice] = 1;
            const Index* tri = src + 3 * choice;
            for (int k = 0; k < 3; ++k)
                *dst++ = tri[k];
            // The cache changes only after the choice, so all scores of one scan refer to the same
            // cache state.
            for (int k = 0; k < 3; ++k)
                InsertIntoCache(cache, inCache.data(), tri[k]);
        }
    }

    // Runs before anything is written, because the callers use the indices unchecked to address
    // arrays of vertexCount elements. Stops at the first bad index, so one call logs at most one
    // error.
    bool IndicesBelow(const SubMeshTriangles& submeshes, uint32_t vertexCount)
    {
        for (const dynamic_array<uint32_t>& list : submeshes)
            for (uint32_t index : list)
                if (index >= vertexCount)
                {
                    ErrorString("Mesh index out of range: the mesh is left unchanged");
                    return false;
                }
        return true;
    }

    template<bool optimise>
    bool ReorderIndexLists(SubMeshTriangles& submeshes, uint32_t vertexCount)
    {
        if (!IndicesBelow(submeshes, vertexCount))
            return false;
        for (dynamic_array<uint32_t>& list : submeshes)
        {
            // The output has the full length of the list and starts as zeros, but only whole
            // triangles are written. A list of 10 indices gives 3 triangles, and its tenth entry
            // ends as 0.
            dynamic_array<uint32_t> output(list.size(), 0u, kMemTempAlloc);
            int entries[16];
            // Every list starts with an empty cache, so the order found for one submesh does not
            // depend on the submesh before it.
            std::fill(entries, entries + 16, -1);
            uint32_t triangles = uint32_t(list.size() / 3);
            if constexpr (optimise)
            {
                VertexCacheOptimizer<uint32_t, 16> optimizer;
                optimizer.cacheEntries = entries;
                optimizer.OptimizeTriangles(output.data(), vertexCount, list.data(), triangles);
            }
            else
            {
                VertexCacheDeOptimizer<uint32_t, 16> deOptimizer;
                deOptimizer.cacheEntries = entries;
                deOptimizer.DeOptimizeTriangles(output.data(), vertexCount, list.data(), triangles);
            }
            list.assign(output.begin(), output.end());
        }
        return true;
    }
}

// Unsigned order puts kNoVertex, the largest value, behind every real index;
// RemapBlendShapeVertices relies on this to gather dropped entries at the end.
bool CompareBlendShapeVertexIndex(const BlendShapeVertex& a, const BlendShapeVertex& b)
{
    return a.index < b.index;
}

template<typename Index, int Size>
void VertexCacheOptimizer<Index, Size>::OptimizeTriangles(Index* dst, uint32_t vertexCount, const Index* src,
                                                          uint32_t triangleCount)
{
    ReorderTriangles<true>(*this, dst, vertexCount, src, triangleCount);
}

template<typename Index, int Size>
void VertexCacheDeOptimizer<Index, Size>::DeOptimizeTriangles(Index* dst, uint32_t vertexCount, const Index* src,
                                                              uint32_t triangleCount)
{
    ReorderTriangles<false>(*this, dst, vertexCount, src, triangleCount);
}

// The header only declares the two methods, so other source files can link against just the
// instantiations named here.
template struct VertexCacheOptimizer<unsigned int, 16>;
template struct VertexCacheDeOptimizer<unsigned int, 16>;

// For 5 vertices and the lists {4, 1, 2} and {2, 3, 4}, the lists become {0, 1, 2} and {2, 3, 0}.
// newToOld is {4, 1, 2, 3}, and oldToNew is {kNoVertex, 1, 2, 3, 0} because vertex 0 is unused.
bool ReorderVertexIndices(SubMeshTriangles& submeshes, uint32_t vertexCount, dynamic_array<uint32_t>& oldToNew,
                          dynamic_array<uint32_t>& newToOld)
{
    if (!IndicesBelow(submeshes, vertexCount))
        return false;
    oldToNew.clear();
    oldToNew.resize_initialized(vertexCount, kNoVertex);
    newToOld.clear();
    newToOld.resize_initialized(vertexCount, kNoVertex);
    uint32_t next = 0;
    for (dynamic_array<uint32_t>& list : submeshes)
        for (uint32_t& index : list)
        {
            if (oldToNew[index] == kNoVertex)
            {
                oldToNew[index] = next;
                newToOld[next] = index;
                ++next;
            }
            index = oldToNew[index];
        }
    // next counts the vertices in use, so this cuts off the unfilled tail. oldToNew keeps one
    // entry per old vertex.
    newToOld.resize_uninitialized(next);
    return true;
}

void RemapBoneInfluences(dynamic_array<BoneInfluence>& influences, const dynamic_array<uint32_t>& newToOld)
{
    // Built aside, since an old influence may be needed after its own slot has been given to
    // another vertex. Every value in newToOld must be below the old influence count.
    dynamic_array<BoneInfluence> remapped(kMemTempAlloc);
    remapped.reserve(newToOld.size());
    for (uint32_t old : newToOld)
        remapped.push_back(influences[old]);
    influences.assign(remapped.begin(), remapped.end());
}

void RemapBlendShapeVertices(dynamic_array<BlendShapeVertex>& vertices, dynamic_array<BlendShape>& shapes,
                             const dynamic_array<uint32_t>& oldToNew)
{
    for (BlendShapeVertex& v : vertices)
        v.index = v.index < oldToNew.size() ? oldToNew[v.index] : kNoVertex;
    for (size_t s = 0; s < shapes.size(); ++s)
    {
        BlendShape& shape = shapes[s];
        // An empty range has no last entry, and last[-1] below would read outside it.
        if (shape.vertexCount == 0)
            continue;
        // Widened to size_t so that the sum cannot wrap around in 32 bits.
        if (size_t(shape.firstVertex) + shape.vertexCount > vertices.size())
        {
            ErrorString("Blend shape vertex range out of bounds");
            return;
        }
        BlendShapeVertex* first = vertices.data() + shape.firstVertex;
        BlendShapeVertex* last = first + shape.vertexCount;
        std::sort(first, last, CompareBlendShapeVertexIndex);
        if (last[-1].index != kNoVertex)
            continue;
        // After the sort the dropped entries form one block at the end of the range; walking back
        // finds its start.
        BlendShapeVertex* run = last;
        while (run > first && run[-1].index == kNoVertex)
            --run;
        uint32_t dropped = uint32_t(last - run);
        // Erasing may invalidate first, last and run, which is why the number of dropped entries
        // is taken beforehand.
        vertices.erase(vertices.begin() + (run - vertices.data()), vertices.begin() + (last - vertices.data()));
        uint32_t firstVertex = shape.firstVertex;
        shape.vertexCount -= dropped;
        // Ranges that begin later slide down by the erased amount: with shapes at 0 and 1,
        // dropping the single entry of the first moves the second to 0. The strict comparison
        // leaves the current shape where it is. This holds for ranges that do not overlap.
        for (BlendShape& other : shapes)
            if (other.firstVertex > firstVertex)
                other.firstVertex -= dropped;
    }
}

bool OptimizeIndexLists(SubMeshTriangles& submeshes, uint32_t vertexCount)
{
    return ReorderIndexLists<true>(submeshes, vertexCount);
}

bool DeOptimizeIndexLists(SubMeshTriangles& submeshes, uint32_t vertexCount)
{
    return ReorderIndexLists<false>(submeshes, vertexCount);
}

namespace
{
    SubMeshTriangles GetSubMeshTriangles(const Mesh& mesh)
    {
        SubMeshTriangles submeshes(mesh.GetSubMeshCount(), dynamic_array<uint32_t>(kMemTempAlloc));
        for (uint32_t s = 0; s < mesh.GetSubMeshCount(); ++s)
            mesh.GetTriangles(submeshes[s], s);
        return submeshes;
    }

    // Sub-meshes are stored as triangles whatever topology they had before.
    void SetSubMeshTriangles(Mesh& mesh, const SubMeshTriangles& submeshes)
    {
        for (uint32_t s = 0; s < submeshes.size(); ++s)
            mesh.SetIndices(submeshes[s].data(), uint32_t(submeshes[s].size()), s, kPrimitiveTriangles);
    }

    template<bool optimise>
    void ReorderMeshIndexBuffers(Mesh& mesh)
    {
        SubMeshTriangles submeshes = GetSubMeshTriangles(mesh);
        if (!ReorderIndexLists<optimise>(submeshes, mesh.GetVertexCount()))
            return;
        SetSubMeshTriangles(mesh, submeshes);
    }
}

void OptimizeReorderVertexBuffer(Mesh& mesh)
{
    // Copy first when others hold the data, bone weights included.
    SharedMeshData& data = mesh.GetWritableSharedMeshData();
    SubMeshTriangles submeshes = GetSubMeshTriangles(mesh);
    dynamic_array<uint32_t> oldToNew(kMemTempAlloc), newToOld(kMemTempAlloc);
    if (!ReorderVertexIndices(submeshes, mesh.GetVertexCount(), oldToNew, newToOld))
        return;

    dynamic_array<BoneInfluence> influences(kMemTempAlloc);
    // The weights are taken out while the vertex count changes and return only once they match the
    // new numbering. A mesh without weights stays without them.
    influences.swap(data.m_Skinning.skin);
    // The vertices move first: storing the indices bounds each sub-mesh by
    // the vertices they name.
    RemapVertexDataChannels(newToOld.data(), uint32_t(newToOld.size()), data.m_VertexData);
    SetSubMeshTriangles(mesh, submeshes);
    if (!influences.empty())
    {
        RemapBoneInfluences(influences, newToOld);
        data.m_Skinning.skin.assign(influences.begin(), influences.end());
    }

    // Works on a copy and swaps it in when finished. This needs oldToNew, since shape entries name
    // vertices, while weights are stored per vertex and need newToOld.
    BlendShapeData shapes = mesh.GetBlendShapeData();
    RemapBlendShapeVertices(shapes.vertices, shapes.shapes, oldToNew);
    mesh.SwapBlendShapeData(shapes);
    mesh.SetChannelsDirty(mesh.GetAvailableChannels(), true);
}

void OptimizeIndexBuffers(Mesh& mesh)
{
    ReorderMeshIndexBuffers<true>(mesh);
}

void DeOptimizeIndexBuffers(Mesh& mesh)
{
    ReorderMeshIndexBuffers<false>(mesh);
}
