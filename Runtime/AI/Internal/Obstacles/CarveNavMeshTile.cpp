/*
 * Cuts obstacles out of one navigation mesh tile and writes what remains as a new tile blob. The
 * source is checked and moved to coordinates around its centre, each obstacle becomes a hull and
 * then detail hulls, and these clip the tile's polygons in one pass. The remaining polygons get
 * heights, neighbours and detail triangles in that order, and WriteTile adds the centre back and
 * lays out the sections. Each polygon carries its source polygon's number, through which its area
 * and any untouched detail are copied.
 */
#include "Runtime/AI/Internal/Obstacles/CarveNavMeshTile.h"

#include "Runtime/AI/Internal/NavMesh/NavMeshAlloc.h"
#include "Runtime/AI/Internal/NavMesh/NavMeshGeometry.h"
#include "Runtime/AI/Internal/NavMesh/NavMeshTileFormat.h"
#include "Runtime/AI/Internal/Obstacles/CarveDetailMesh.h"
#include "Runtime/AI/Internal/Obstacles/CarveHulls.h"
#include "Runtime/AI/Internal/Obstacles/NavMeshCarveData.h"
#include "Runtime/Profiler/Profiler.h"

#include <cmath>
#include <cstring>

namespace
{
    ProfilerInformation gHullsMarker("Carving.ConvexHulls", kGroupAI);
    ProfilerInformation gToMeshMarker("DynamicMesh.TileToDynamicMesh", kGroupAI);
    ProfilerInformation gToTileMarker("DynamicMesh.DynamicMeshToTile", kGroupAI);
    ProfilerInformation gWriteDetailMarker("DynamicMesh.WriteDetailMesh", kGroupAI);

    // Multiplied by the tile size this gives the distance tolerance: a tile of 64 gets about
    // 0.0039.
    const float kWeldPerTileSize = 6.103515625e-05F;
    // Just above the square root of 2: a right-angled corner pushed out by the radius moves that
    // far, and on a turned box the whole move can be along x or z.
    const float kQueryWidening = 1.415F;
    const float kEdgeFlagDistanceSquared = 0.0001F;
    const float kPortalTolerance = 0.01F;
    const int kSourceVersion = 16;

    struct BlobCounts
    {
        uint64_t detailVerts = 0;
        uint64_t detailTris = 0;
    };

    // Two bits per triangle edge: set where the edge lies on the outline.
    int EdgeMask(const Vector3f& vertex, const Vector3f* outline, int count)
    {
        // Bit j stands for the outline edge from corner j to the next, met within 0.01 in x and z.
        // A vertex at a corner sets two bits. Two triangle vertices with a common bit therefore
        // span an edge that lies on the border.
        int mask = 0;
        for (int j = 0; j < count; ++j)
        {
            float t = 0.0F;
            if (dtDistancePtSegSqr2D(vertex.GetPtr(), outline[j].GetPtr(), outline[(j + 1) % count].GetPtr(), t) <
                kEdgeFlagDistanceSquared)
                mask |= 1 << j;
        }
        return mask;
    }

    uint16_t PortalCode(const Vector3f& a, const Vector3f& b, const dtTileHeader& header)
    {
        const float dx = b.x - a.x;
        const float dz = b.z - a.z;
        const auto near = [](float u, float v, float side) {
            return std::fabs(u - side) < kPortalTolerance && std::fabs(v - side) < kPortalTolerance;
        };
        // Direction counts as well as place: the outside of an edge is at (-dz, dx), so on the
        // bmax x side it must run towards -z to face out of the tile. Codes are 0x8000 plus 0, 2,
        // 4 or 6 for +x, +z, -x and -z; 0 means no portal. Both points must be in tile
        // coordinates, like the header's bounds.
        if (dz < 0.0F && near(a.x, b.x, header.bmax[0]))
            return 0x8000;
        if (dx > 0.0F && near(a.z, b.z, header.bmax[2]))
            return 0x8002;
        if (dz > 0.0F && near(a.x, b.x, header.bmin[0]))
            return 0x8004;
        if (dx < 0.0F && near(a.z, b.z, header.bmin[2]))
            return 0x8006;
        return 0;
    }

    // False when the counts do not fit the tile format.
    bool CountDetail(BlobCounts& counts, const DynamicMesh& mesh, const CarveSourceTile& tile,
                     const ClippedDetailMeshes& clipped)
    {
        // The three cases must match those of the detail loop in WriteTile: the blob is sized from
        // these totals, and that loop doesn't check for room.
        for (size_t p = 0; p < mesh.PolyCount(); ++p)
        {
            const DynamicMesh::Poly& poly = mesh.GetPoly(p);
            const dtDetailMesh& source = tile.detailMeshes[mesh.GetData(p)];
            if (poly.m_Status == 0)
            {
                // Untouched polygons keep their vertices, so their triangles
                // still index within them.
                counts.detailVerts += source.vertCount;
                counts.detailTris += source.triCount;
            }
            else if (clipped[p] != nullptr)
            {
                const size_t verts = clipped[p]->m_Verts.size();
                // Triangle indices are 16-bit and count the polygon's own vertices first, so both
                // kinds together must fit.
                if (verts + poly.m_VertexCount > 0xFFFF || clipped[p]->m_Indices.size() / 3 > 0xFFFF)
                    return false;
                counts.detailVerts += verts;
                counts.detailTris += clipped[p]->m_Indices.size() / 3;
            }
            else
                counts.detailTris += poly.m_VertexCount >= 3 ? (uint64_t)poly.m_VertexCount - 2 : 0;
        }
        return counts.detailVerts <= 0x7FFFFFFF && counts.detailTris <= 0x7FFFFFFF;
    }

    unsigned char* WriteTile(int& size, const DynamicMesh& mesh, const CarveSourceTile& tile,
                             const ClippedDetailMeshes& clipped, const Vector3f& origin)
    {
        ProfilerAutoObject marker(&gToTileMarker, nullptr);
        size = 0;
        BlobCounts counts;
        if (mesh.VertexCount() > 0xFFFF || mesh.PolyCount() > 0xFFFF || !CountDetail(counts, mesh, tile, clipped))
            return nullptr;
        const uint64_t vertexCount = mesh.VertexCount();
        const uint64_t polyCount = mesh.PolyCount();
        // Summed in 64 bits so that large counts meet the limit below instead of wrapping. The
        // terms match the sections laid out further down, and the two have to change together.
        const uint64_t total = sizeof(dtTileHeader) + 12 * vertexCount + sizeof(dtPoly) * polyCount +
                               sizeof(dtDetailMesh) * polyCount + 12 * counts.detailVerts +
                               sizeof(dtDetailTriangle) * counts.detailTris;
        if (total > 0x7FFFFFFF)
            return nullptr;
        unsigned char* blob = static_cast<unsigned char*>(dtAlloc((int)total));
        if (blob == nullptr)
            return nullptr;
        // Whatever isn't written below, such as index slots past a polygon's vertex count, reads
        // as zero.
        std::memset(blob, 0, (size_t)total);

        const dtTileHeader& source = *tile.header;
        dtTileHeader header = source;
        header.polyCount = (int32_t)polyCount;
        header.vertCount = (int32_t)vertexCount;
        header.detailMeshCount = (int32_t)polyCount;
        header.detailVertCount = (int32_t)counts.detailVerts;
        header.detailTriCount = (int32_t)counts.detailTris;
        // No tree section is written, so the count copied from the source must not survive.
        header.treeNodeCount = 0;
        std::memcpy(blob, &header, sizeof(header));

        size_t offset = sizeof(dtTileHeader);
        float* verts = reinterpret_cast<float*>(blob + offset);
        offset += 12 * vertexCount;
        dtPoly* polys = reinterpret_cast<dtPoly*>(blob + offset);
        offset += sizeof(dtPoly) * polyCount;
        dtDetailMesh* meshes = reinterpret_cast<dtDetailMesh*>(blob + offset);
        offset += sizeof(dtDetailMesh) * polyCount;
        float* detailVerts = reinterpret_cast<float*>(blob + offset);
        offset += 12 * counts.detailVerts;
        dtDetailTriangle* detailTris = reinterpret_cast<dtDetailTriangle*>(blob + offset);

        for (size_t v = 0; v < vertexCount; ++v)
        {
            const Vector3f world = mesh.GetVertex(v) + origin;
            std::memcpy(verts + v * 3, world.GetPtr(), 12);
        }
        for (size_t p = 0; p < polyCount; ++p)
        {
            const DynamicMesh::Poly& poly = mesh.GetPoly(p);
            const dtPoly& from = tile.polys[mesh.GetData(p)];
            dtPoly& out = polys[p];
            out.vertCount = poly.m_VertexCount;
            out.area = from.area;
            // The mask keeps the shift below kMaxAreas whatever the area's value.
            out.flags = 1u << (from.area & (kMaxAreas - 1));
            for (int k = 0; k < poly.m_VertexCount; ++k)
            {
                out.vertexIndices[k] = poly.m_VertexIDs[k];
                out.neighbourCodes[k] = poly.m_Neighbours[k];
                if (out.neighbourCodes[k] != 0)
                    continue;
                // Edges that already have a neighbour within the mesh keep it; the rest are tested
                // against the tile's sides.
                const Vector3f a = mesh.GetVertex(poly.m_VertexIDs[k]) + origin;
                const Vector3f b = mesh.GetVertex(poly.m_VertexIDs[(k + 1) % poly.m_VertexCount]) + origin;
                out.neighbourCodes[k] = PortalCode(a, b, source);
            }
        }

        ProfilerAutoObject detailMarker(&gWriteDetailMarker, nullptr);
        uint32_t vb = 0, tb = 0;
        Vector3f outline[DynamicMesh::kMaxPolygonVertices];
        for (size_t p = 0; p < polyCount; ++p)
        {
            const DynamicMesh::Poly& poly = mesh.GetPoly(p);
            const int n = poly.m_VertexCount;
            dtDetailMesh& out = meshes[p];
            out.firstVertex = vb;
            out.firstTriangle = tb;
            if (poly.m_Status == 0)
            {
                const dtDetailMesh& from = tile.detailMeshes[mesh.GetData(p)];
                out.vertCount = from.vertCount;
                out.triCount = from.triCount;
                // Just firstVertex takes up the new place; the triangles count from the polygon's
                // own start and are copied as they are.
                std::memcpy(detailVerts + (size_t)vb * 3, tile.detailVerts + (size_t)from.firstVertex * 3,
                            12 * (size_t)from.vertCount);
                std::memcpy(detailTris + tb, tile.detailTris + from.firstTriangle,
                            sizeof(dtDetailTriangle) * from.triCount);
            }
            else if (const ClippedDetailMesh* detail = clipped[p].get())
            {
                out.vertCount = (uint16_t)detail->m_Verts.size();
                out.triCount = (uint16_t)(detail->m_Indices.size() / 3);
                for (size_t v = 0; v < detail->m_Verts.size(); ++v)
                    std::memcpy(detailVerts + ((size_t)vb + v) * 3, detail->m_Verts[v].GetPtr(), 12);
                // The clipped vertices are already in tile coordinates, so the outline needs the
                // origin added before they are compared.
                for (int k = 0; k < n; ++k)
                    outline[k] = mesh.GetVertex(poly.m_VertexIDs[k]) + origin;
                for (size_t t = 0; t < out.triCount; ++t)
                {
                    dtDetailTriangle& triangle = detailTris[tb + t];
                    int masks[3];
                    for (int k = 0; k < 3; ++k)
                    {
                        const uint16_t index = detail->m_Indices[t * 3 + (size_t)k];
                        // The polygon's n corners take the lowest indices, so detail vertex 2 of a
                        // five-sided polygon becomes 7. CountDetail has made sure the sum fits.
                        triangle.vertexIndices[k] = (uint16_t)(index + n);
                        masks[k] = EdgeMask(detail->m_Verts[index], outline, n);
                    }
                    // Two bits per triangle edge, in the order 0-1, 1-2, 2-0. Masks of 3, 2 and 8
                    // share a bit between the first two alone, which gives 0x01.
                    triangle.spare = (uint16_t)(((masks[0] & masks[1]) != 0 ? 0x01 : 0) |
                                                ((masks[1] & masks[2]) != 0 ? 0x04 : 0) |
                                                ((masks[0] & masks[2]) != 0 ? 0x10 : 0));
                }
            }
            else
            {
                // A fan around corner 0 that adds no vertices. The edge opposite corner 0 is on
                // the border in each triangle, the other two only at the ends of the fan: five
                // corners give 0x05, 0x04 and 0x14, a lone triangle 0x15.
                out.firstVertex = 0;
                out.vertCount = 0;
                out.triCount = (uint16_t)(n >= 3 ? n - 2 : 0);
                for (int t = 0; t + 2 < n; ++t)
                {
                    dtDetailTriangle& triangle = detailTris[tb + (uint32_t)t];
                    triangle.vertexIndices[0] = 0;
                    triangle.vertexIndices[1] = (uint16_t)(t + 1);
                    triangle.vertexIndices[2] = (uint16_t)(t + 2);
                    triangle.spare = (uint16_t)(0x04 | (t == 0 ? 0x01 : 0) | (t == n - 3 ? 0x10 : 0));
                }
            }
            vb += out.vertCount;
            tb += out.triCount;
        }
        size = (int)total;
        return blob;
    }
}

int CarveNavMeshTile(unsigned char** blob, int* blobSize, const unsigned char* source, int sourceSize,
                     size_t obstacleCount, const NavMeshCarveData* obstacles, float walkableHeight, float walkableRadius,
                     float tileSize)
{
    *blob = nullptr;
    *blobSize = 0;
    // Comes before the source checks, so without obstacles the answer is to restore even if the
    // source is unusable.
    if (obstacleCount == 0 || obstacles == nullptr)
        return kCarveResultRestore;
    if (source == nullptr || sourceSize < (int)sizeof(dtTileHeader))
        return kCarveResultRemove;
    dtTileHeader header;
    std::memcpy(&header, source, sizeof(header));
    if (header.magic != kNavMeshMagic || header.version != kSourceVersion)
        return kCarveResultRemove;
    // The mesh reads the source in place; a blob it would refuse is not
    // carved either.
    CarveSourceTile tile;
    if (!ReadCarveSourceTile(tile, source, (size_t)sourceSize))
        return kCarveResultRemove;

    // Coordinates around the tile's centre stay small, where floats are most precise.
    const Vector3f origin((header.bmin[0] + header.bmax[0]) * 0.5F, (header.bmin[1] + header.bmax[1]) * 0.5F,
                          (header.bmin[2] + header.bmax[2]) * 0.5F);
    const float tolerance = tileSize * kWeldPerTileSize;

    // Built first because the hulls, the heights and the new detail triangles all read it.
    DetailMesh detail;
    BuildDetailMesh(detail, tile, origin);

    DynamicMesh::DetailHullList detailHulls;
    {
        ProfilerAutoObject marker(&gHullsMarker, nullptr);
        dynamic_array<Plane> hull(kMemTempAlloc);
        hull.reserve(32);
        for (size_t i = 0; i < obstacleCount; ++i)
        {
            const NavMeshCarveData& obstacle = obstacles[i];
            bool built = false;
            if (obstacle.shape == 1)
                built = CalculateBoxHull(hull, obstacle, origin, walkableHeight, walkableRadius);
            else if (obstacle.shape == 0)
                built = CalculateCapsuleHull(hull, obstacle, origin, walkableHeight, walkableRadius);
            // An unknown shape or a collapsed outline leaves out this obstacle alone; the others
            // still carve.
            if (!built)
                continue;
            Vector3f boxMin = obstacle.boundsMin - origin;
            Vector3f boxMax = obstacle.boundsMax - origin;
            boxMin.x -= kQueryWidening * walkableRadius;
            boxMin.z -= kQueryWidening * walkableRadius;
            boxMax.x += kQueryWidening * walkableRadius;
            boxMax.z += kQueryWidening * walkableRadius;
            // The hull reaches below the obstacle by the agent height, so the query box has to go
            // down too.
            boxMin.y -= kQueryWidening * walkableHeight;
            BuildDetailHulls(detailHulls, hull, boxMin, boxMax, detail, tile);
        }
    }

    DynamicMesh mesh(tolerance);
    {
        ProfilerAutoObject marker(&gToMeshMarker, nullptr);
        // Vertices go in by source order because the polygons name them by source index. The p
        // passed with each polygon is what GetData later returns to find its area and detail.
        mesh.Reserve(header.vertCount, header.polyCount);
        for (int v = 0; v < header.vertCount; ++v)
            mesh.AddVertex(Vector3f(tile.verts + (size_t)v * 3) - origin);
        for (int p = 0; p < header.polyCount; ++p)
            mesh.AddPolygon(tile.polys[p].vertexIndices, p, tile.polys[p].vertCount);
    }
    // When this returns false no blob is made, and the answer is the same as with no obstacles.
    if (!mesh.ClipPolys(detailHulls))
        return kCarveResultRestore;
    // Indices that ran out would leave pieces missing: no blob then.
    if (mesh.PolyCount() == 0 || mesh.Overflowed())
        return kCarveResultCarved;

    // The cut polygons get their ground heights first. Neighbours must be known before WriteTile,
    // which tries portal codes on the edges without one.
    ProjectVertices(mesh, detail);
    mesh.FindNeighbors();
    if (mesh.PolyCount() == 0)
        return kCarveResultCarved;
    // Slots match polygons by index, so the polygon list must not change between here and
    // WriteTile.
    ClippedDetailMeshes clipped;
    ClipDetailMeshes(clipped, mesh, detail, tile, origin, tolerance);

    int size = 0;
    unsigned char* written = WriteTile(size, mesh, tile, clipped, origin);
    if (written != nullptr && dtStatusFailed(dtValidateTileData(written, (size_t)size)))
    {
        // Never hand the mesh a blob it would mis-read.
        dtFree(written);
        written = nullptr;
        size = 0;
    }
    *blob = written;
    *blobSize = written != nullptr ? size : 0;
    // A carved result can come with a null blob: when no polygon is left, indices ran out, or the
    // new blob couldn't be written or failed validation. Otherwise the caller owns the blob, which
    // came from dtAlloc.
    return kCarveResultCarved;
}
