/*
 * Finds the highest surface strictly below a probe raised above the given position, and writes it
 * back as the new height. AddHeightData checks meshes and stores pointers into the caller's lists,
 * so those lists must stay in place until the key is removed or replaced. SetPositionHeight asks
 * the meshes and the terrains separately and keeps the higher answer. On the mesh side a running
 * best height passes from mesh to mesh, letting box tests reject what cannot beat it, and the
 * triangles that remain are clipped to a small square around the probe.
 */
#include "Runtime/AI/Internal/HeightMesh/HeightMeshQuery.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Interfaces/ITerrainManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
    const float kMinQueryHalfSize = 0.001F;
    // A triangle clipped by the four sides of the square keeps at most 7.
    const int kMaxClipVertices = 8;

    // True when the box overlaps the query square in x and z, starts no higher than the probe and
    // reaches up to best or more. Comparisons are inclusive, so a flat box still counts; the
    // strict height tests follow per triangle.
    bool BoxMeetsQuery(const Vector3f& bmin, const Vector3f& bmax, const float* probe, float r, float best)
    {
        return bmin.x <= probe[0] + r && bmax.x >= probe[0] - r && bmin.z <= probe[2] + r && bmax.z >= probe[2] - r &&
               bmin.y <= probe[1] && bmax.y >= best;
    }
}

// Walks the edges and keeps what lies on the inner side of one line, interpolating y along with x
// and z. The output must not overlap the input, and for a convex polygon it needs room for count +
// 1 vertices.
int ClipPoly(const float* polygon, int count, float* out, const float* normal, float offset)
{
    if (count <= 0)
        return 0;
    int m = 0;
    // Starting from the last vertex covers the closing edge.
    const float* prev = &polygon[(count - 1) * 3];
    float dprev = normal[0] * prev[0] + normal[1] * prev[2] + offset;
    for (int i = 0; i < count; ++i)
    {
        const float* cur = &polygon[i * 3];
        const float dcur = normal[0] * cur[0] + normal[1] * cur[2] + offset;
        if ((dprev >= 0.0F) != (dcur >= 0.0F))
        {
            // The signs differ, so the divisor is not zero: distances -1 and 3 give s = 0.25, a
            // quarter of the way from prev to cur.
            const float s = dprev / (dprev - dcur);
            for (int k = 0; k < 3; ++k)
                out[m * 3 + k] = prev[k] + (cur[k] - prev[k]) * s;
            ++m;
        }
        if (dcur >= 0.0F)
        {
            for (int k = 0; k < 3; ++k)
                out[m * 3 + k] = cur[k];
            ++m;
        }
        prev = cur;
        dprev = dcur;
    }
    return m;
}

bool ClosestHeightPointTriangle(const float* point, float r, const float* a, const float* b, const float* c, float& height)
{
    float bufferA[kMaxClipVertices * 3], bufferB[kMaxClipVertices * 3];
    for (int k = 0; k < 3; ++k)
    {
        bufferA[k] = a[k];
        bufferA[3 + k] = b[k];
        bufferA[6 + k] = c[k];
    }
    const float normals[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    // For a probe at x = 1 and r = 0.1 the first two sides read x - 0.9 >= 0 and 1.1 - x >= 0.
    const float offsets[4] = {-(point[0] - r), point[0] + r, -(point[2] - r), point[2] + r};
    float* in = bufferA;
    float* out = bufferB;
    int n = 3;
    for (int side = 0; side < 4; ++side)
    {
        n = ClipPoly(in, n, out, normals[side], offsets[side]);
        if (n < 3)
            return false;
        // After the swap, in holds the latest polygon, also when the loop ends.
        std::swap(in, out);
    }
    // Height is linear over a flat triangle, so its maximum over the clipped part sits at a
    // vertex.
    float top = in[1];
    for (int i = 1; i < n; ++i)
        top = std::max(top, in[i * 3 + 1]);
    height = top;
    return true;
}

HeightMeshQuery::HeightMeshQuery() : m_probeOffset(0.0F), m_queryHalfSize(0.0F)
{
}

HeightMeshQuery::~HeightMeshQuery()
{
    m_dataSets.clear();
}

void HeightMeshQuery::Init(float probeOffset, float queryHalfSize)
{
    m_probeOffset = probeOffset;
    // Written so that NaN, which fails the comparison, also falls back to the minimum.
    m_queryHalfSize = queryHalfSize > kMinQueryHalfSize ? queryHalfSize : kMinQueryHalfSize;
}

bool HeightMeshQuery::IsHeightMeshUsable(const HeightMeshData& mesh)
{
    const size_t vertexCount = mesh.m_Vertices.size();
    const size_t triangles = mesh.m_Indices.size() / 3;
    for (size_t k = 0; k < triangles * 3; ++k)
        if (mesh.m_Indices[k] < 0 || (size_t)mesh.m_Indices[k] >= vertexCount)
            return false;
    // 64-bit sums keep a large i + n from wrapping. An internal node must have its last descendant
    // inside the array: among 3 nodes, node 0 may hold -2 but not -3.
    const int64_t nodeCount = (int64_t)mesh.m_Nodes.size();
    for (int64_t k = 0; k < nodeCount; ++k)
    {
        const HeightMeshBVNode& node = mesh.m_Nodes[(size_t)k];
        if (node.i >= 0)
        {
            if (node.n < 0 || (int64_t)node.i + node.n > (int64_t)triangles)
                return false;
        }
        else if (k - (int64_t)node.i >= nodeCount)
        {
            return false;
        }
    }
    return true;
}

void HeightMeshQuery::AddHeightData(int key, const dynamic_array<HeightMeshData>* heightMeshes,
                                    const dynamic_array<HeightmapData>* heightmaps)
{
    const bool noMeshes = heightMeshes == nullptr || heightMeshes->size() == 0;
    const bool noTerrains = heightmaps == nullptr || heightmaps->size() == 0;
    // Returns before touching the map, so an earlier entry under this key stays.
    if (noMeshes && noTerrains)
        return;
    HeightData data;
    if (!noMeshes)
        for (const HeightMeshData& mesh : *heightMeshes)
            if (IsHeightMeshUsable(mesh))
                data.meshes.push_back(&mesh);
    if (!noTerrains)
    {
        data.heightmaps = heightmaps->data();
        data.heightmapCount = heightmaps->size();
    }
    // Replaces an entry with the same key. It is stored even when every mesh was refused, so
    // HasHeightData then still reports true.
    m_dataSets[key] = std::move(data);
}

void HeightMeshQuery::RemoveHeightData(int key)
{
    m_dataSets.erase(key);
}

bool HeightMeshQuery::SetPositionHeight(float* position) const
{
    if (m_dataSets.empty())
        return false;
    const float probe[3] = {position[0], position[1] + m_probeOffset, position[2]};
    float geometry = 0.0F, terrain = 0.0F;
    const bool hasGeometry = GetGeometryHeight(probe, &geometry);
    const bool hasTerrain = GetTerrainHeight(probe, &terrain);
    if (hasGeometry && hasTerrain)
        // Both lie below the probe: the nearer is the higher, terrain on a tie.
        position[1] = geometry > terrain ? geometry : terrain;
    else if (hasGeometry)
        position[1] = geometry;
    else if (hasTerrain)
        position[1] = terrain;
    else
        return false;
    return true;
}

float HeightMeshQuery::MeshHeight(const HeightMeshData& mesh, const float* probe, float best) const
{
    const float r = m_queryHalfSize;
    // Raises best only for a height above it and strictly below the probe; each success also
    // tightens the later box tests.
    auto testTriangle = [&](size_t t) {
        const Vector3f& a = mesh.m_Vertices[(size_t)mesh.m_Indices[t * 3]];
        const Vector3f& b = mesh.m_Vertices[(size_t)mesh.m_Indices[t * 3 + 1]];
        const Vector3f& c = mesh.m_Vertices[(size_t)mesh.m_Indices[t * 3 + 2]];
        float h = 0.0F;
        if (ClosestHeightPointTriangle(probe, r, &a.x, &b.x, &c.x, h) && h > best && h < probe[1])
            best = h;
    };
    const size_t nodeCount = mesh.m_Nodes.size();
    if (nodeCount == 0)
    {
        const size_t triangles = mesh.m_Indices.size() / 3;
        for (size_t t = 0; t < triangles; ++t)
            testTriangle(t);
        return best;
    }
    size_t k = 0;
    // Nodes are stored depth first, so moving on by one enters the first child or the next branch,
    // and k grows on each pass.
    while (k < nodeCount)
    {
        const HeightMeshBVNode& node = mesh.m_Nodes[k];
        const bool meets = BoxMeetsQuery(node.min, node.max, probe, r, best);
        if (node.i >= 0)
        {
            if (meets)
                for (int32_t t = 0; t < node.n; ++t)
                    testTriangle((size_t)node.i + (size_t)t);
            ++k;
        }
        else
        {
            // Skipping a subtree lands on its last node, which then fails the test.
            k += meets ? 1 : (size_t)(-(int64_t)node.i);
        }
    }
    return best;
}

bool HeightMeshQuery::GetGeometryHeight(const float* probe, float* height) const
{
    const float r = m_queryHalfSize;
    float best = -std::numeric_limits<float>::infinity();
    for (const auto& entry : m_dataSets)
    {
        for (const HeightMeshData* mesh : entry.second.meshes)
        {
            const Vector3f bmin = mesh->m_Bounds.GetMin();
            const Vector3f bmax = mesh->m_Bounds.GetMax();
            // Best carries over between meshes, so a mesh whose top lies below the height found so
            // far is skipped whole.
            if (BoxMeetsQuery(bmin, bmax, probe, r, best))
                best = MeshHeight(*mesh, probe, best);
        }
    }
    if (best > -std::numeric_limits<float>::infinity())
    {
        *height = best;
        return true;
    }
    *height = probe[1];
    return false;
}

bool HeightMeshQuery::GetTerrainHeight(const float* probe, float* height) const
{
    *height = probe[1];
    const ITerrainManager* terrains = GetITerrainManager();
    if (terrains == nullptr || m_dataSets.empty())
        return false;
    const Vector3f probePosition(probe[0], probe[1], probe[2]);
    float best = -std::numeric_limits<float>::infinity();
    for (const auto& entry : m_dataSets)
    {
        for (size_t k = 0; k < entry.second.heightmapCount; ++k)
        {
            const HeightmapData& record = entry.second.heightmaps[k];
            // Workers look terrain data up while other threads may enter
            // objects into the table, which moves its buckets; entries go in
            // only under the creation lock.
            const Object* terrainData;
            {
                ObjectCreationLock lock;
                terrainData = Object::IDToPointer(record.terrainData.GetInstanceID());
            }
            // An ID that resolves to no object is passed over; the other records still count.
            if (terrainData == nullptr)
                continue;
            float h = 0.0F;
            if (terrains->GetInterpolatedHeight(terrainData, record.position, probePosition, h) && h > best && h < probe[1])
                best = h;
        }
    }
    if (best > -std::numeric_limits<float>::infinity())
    {
        *height = best;
        return true;
    }
    return false;
}
