// A navigation tile blob as the mesh takes it from a data asset: added beside
// a valid neighbour (so that stitching reads it), queried, searched and
// removed; the same bytes again after turning the byte order around.
#include "Fuzz/FuzzTarget.h"
#include "Runtime/AI/Internal/NavMesh/NavMeshQuery.h"

#include <cstring>
#include <vector>

namespace
{
    // One 4 x 4 unit square at tile (0, 0) with portals on every side.
    std::vector<uint32_t> NeighbourTile()
    {
        // The parts lie back to back in the order the mesh reads them from a blob. The array sizes
        // must agree with the header's counts: one polygon, four vertices, two triangles.
        struct Blob
        {
            dtTileHeader header;
            float verts[12];
            dtPoly poly;
            dtDetailMesh detail;
            dtDetailTriangle tris[2];
        } blob = {};
        blob.header = {kNavMeshMagic, kNavMeshVersion, 0, 0, 0, 1, 4, 1, 0, 2, 0, {0, 0, 0}, {4, 0, 4}, 1};
        const float verts[12] = {0, 0, 0, 0, 0, 4, 4, 0, 4, 4, 0, 0};
        std::memcpy(blob.verts, verts, sizeof(verts));
        // In Detour the 0x8000 bit marks an edge as a portal and the low bits name the side it
        // faces. Edge 0 runs along x = 0 and carries 4; edge 2 runs along x = 4 and carries 0.
        blob.poly = {{0, 1, 2, 3}, {0x8004, 0x8002, 0x8000, 0x8006}, 1, 4, 0, {0, 0}};
        // There are no extra detail vertices, so the triangle indices 0 to 3 refer to the
        // polygon's own corners.
        blob.detail = {0, 0, 0, 2};
        blob.tris[0] = {{0, 1, 2}, 0};
        blob.tris[1] = {{0, 2, 3}, 0};
        std::vector<uint32_t> words(sizeof(Blob) / 4);
        std::memcpy(words.data(), &blob, sizeof(Blob));
        return words;
    }

    void Exercise(dtNavMesh& mesh, dtNavMeshQuery& query, dtRef tileRef)
    {
        const dtMeshTile* tile = mesh.getTileByRef(tileRef);
        if (tile == nullptr)
            return;
        dtQueryFilter filter;
        // The centre comes from the bounds stored in the blob, so the search box follows wherever
        // the input says the tile lies.
        float center[3];
        for (int k = 0; k < 3; ++k)
            center[k] = (tile->header->bmin[k] + tile->header->bmax[k]) * 0.5F;
        const float extents[3] = {50, 50, 50};
        dtRef nearest = 0;
        float point[3];
        query.findNearestPoly(center, extents, &filter, &nearest, point);
        // The middle of the neighbour's square, which makes the path start outside the tile under
        // test and cross the stitched border.
        const float home[3] = {2, 0, 2};
        dtRef start = 0;
        query.findNearestPoly(home, extents, &filter, &start, nullptr);
        // A reference left at 0 means no polygon was found. The point has no initial value, so it
        // is used only behind this check.
        if (nearest != 0 && start != 0)
        {
            query.initSlicedFindPath(start, nearest, home, point, &filter);
            query.updateSlicedFindPath(256, nullptr);
            int length = 0;
            query.finalizeSlicedFindPath(&length);
            dtRef path[64];
            int count = 0;
            query.getPath(path, &count, 64);
            float straight[32 * 3];
            int points = 0;
            query.findStraightPath(home, point, path, count, straight, nullptr, nullptr, &points, 32);
            dtRaycastResult hit;
            // The ray reuses path and count as its output, which is fine only after the straight
            // path has been taken from them.
            query.raycast(start, home, point, &filter, &hit, path, &count, 64);
        }
        // The polygon count comes from the input, so the cap bounds the work: of 1000 polygons the
        // first 64 are queried.
        const int polys = tile->header->polyCount < 64 ? tile->header->polyCount : 64;
        for (int i = 0; i < polys; ++i)
        {
            const dtRef ref = mesh.getPolyRefBase(tile) | (dtRef)i;
            // A segment is two end points of three floats, hence 6 floats for each of the 32
            // segments allowed below.
            float segments[32 * 6];
            dtRef refs[32];
            int count = 0;
            query.getPolyWallSegments(ref, &filter, segments, refs, &count, 32);
            float height = 0;
            query.getPolyHeight(ref, center, &height);
            float distance, hitPos[3], normal[3];
            query.findDistanceToWall(ref, center, &filter, &distance, hitPos, normal, nullptr);
        }
    }

    void AddOnce(std::vector<uint32_t>& words, size_t size)
    {
        dtNavMesh* mesh = dtAllocNavMesh();
        if (mesh == nullptr)
            return;
        const dtNavMeshParams params = {4, 2, 0.5F, 0.5F, 0.2F};
        // The tiles are added without handing over their memory, so both this vector and the
        // caller's words must outlive the mesh. It is freed before this function returns.
        std::vector<uint32_t> neighbour = NeighbourTile();
        if (dtStatusFailed(mesh->init(params)) ||
            dtStatusFailed(mesh->addTile((unsigned char*)neighbour.data(), (int)(neighbour.size() * 4), 0, 0, nullptr)))
        {
            dtFreeNavMesh(mesh);
            return;
        }
        // The connection runs from the neighbour at x = 2 to x = 6, beyond its edge at x = 4. It
        // is added before the input tile, so adding that tile has a waiting connection to deal
        // with.
        dtOffMeshConnectionParams con = {{2, 0, 2}, {6, 0, 2}, 0.5F, -1, 1, 1, 0, 0, 0};
        mesh->addOffMeshConnection(con);
        dtRef ref = 0;
        if (dtStatusSucceed(mesh->addTile((unsigned char*)words.data(), (int)size, 0, 0, &ref)))
        {
            dtNavMeshQuery* query = dtAllocNavMeshQuery(mesh, 256);
            if (query != nullptr)
                Exercise(*mesh, *query, ref);
            // The query works on the mesh, so it is released before the tile is removed and the
            // mesh freed.
            dtFreeNavMeshQuery(query);
            mesh->removeTile(ref, nullptr, nullptr);
        }
        dtFreeNavMesh(mesh);
    }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    fuzz::StartRuntime();
    if (size > (1u << 20))
        return 0;
    // Blobs are read in place from 4-byte aligned memory.
    std::vector<uint32_t> words((size + 3) / 4 + 1);
    std::memcpy(words.data(), data, size);
    AddOnce(words, size);
    // The mesh worked directly on these words, so the input is copied afresh before its byte order
    // is turned.
    std::memcpy(words.data(), data, size);
    // The header is turned first because the data pass reads its counts in native order; if the
    // header is refused, the data is left alone.
    if (dtNavMeshHeaderSwapEndian((unsigned char*)words.data(), size) &&
        dtNavMeshDataSwapEndian((unsigned char*)words.data(), size))
        AddOnce(words, size);
    return 0;
}
