/*
 * Builds the triangle indices of a terrain patch whose vertices run from 0 to 16 on both axes, in
 * one of 16 variants chosen by a four-bit edge mask. GetIndexBuffer writes a plain triangle list
 * in three parts: stitched edge bands, corners and a regular grid, whose extents have to fit
 * together without gaps or overlaps. GetOptimizedIndexStrip turns such a list into a 16-bit strip
 * and keeps it in a table shared by all callers until the runtime cleanup frees it.
 */
#include "Runtime/Terrain/TerrainIndexGenerator.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Graphics/TriStripper.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

namespace
{
    struct CachedStrip
    {
        unsigned int count = 0;
        unsigned short* indices = nullptr;
    };
    // One entry per edge mask, filled on first request. A null indices pointer means not built
    // yet.
    CachedStrip gStrips[16];

    void DestroyCachedStrip(void*)
    {
        for (CachedStrip& strip : gStrips)
        {
            if (strip.indices != nullptr)
                NORVO_FREE(kMemVertexData, strip.indices);
            // Resetting the entry prevents a second free and lets the strip be built again on the
            // next request. Pointers handed out earlier are invalid from here on.
            strip = CachedStrip();
        }
    }

    // A runtime started again starts with empty entries.
    void InitializeCachedStrip(void*)
    {
        DestroyCachedStrip(nullptr);
    }

    RegisterRuntimeInitializeAndCleanup gCachedStripRegistration(InitializeCachedStrip, DestroyCachedStrip, 0);

    // Appends triangles to a buffer it doesn't own and advances the caller's count. Vertices are
    // numbered x first: one step in z adds 1, one step in x adds kPatchSide.
    struct ListWriter
    {
        unsigned int* out;
        unsigned int& count;

        void Triangle(int x0, int z0, int x1, int z1, int x2, int z2)
        {
            out[count++] = unsigned(x0 * TerrainIndexGenerator::kPatchSide + z0);
            out[count++] = unsigned(x1 * TerrainIndexGenerator::kPatchSide + z1);
            out[count++] = unsigned(x2 * TerrainIndexGenerator::kPatchSide + z2);
        }
    };

    // The corner at (0, 0) mirrored onto the others; with one axis mirrored
    // the first two vertices swap so the orientation stays.
    void Corner(ListWriter& list, bool mirrorX, bool mirrorZ, bool xEdgeFull, bool zEdgeFull)
    {
        // With both edges full the grid loop already covers this corner, so adding triangles here
        // would draw it twice.
        if (xEdgeFull && zEdgeFull)
            return;
        static const int kZStitched[3][6] = {{1, 1, 0, 0, 0, 1}, {2, 0, 1, 1, 2, 1}, {1, 1, 2, 0, 0, 0}};
        static const int kXStitched[3][6] = {{1, 2, 1, 1, 0, 2}, {1, 1, 0, 0, 0, 2}, {0, 0, 1, 1, 1, 0}};
        // Covers the 2 x 2 corner except its inner cell, which belongs to the grid. The border
        // vertices (1, 0) and (0, 1) are left out; the other two tables each bring back the one
        // that lies on the full edge.
        static const int kBothStitched[4][6] = {{1, 1, 0, 2, 1, 2}, {2, 0, 1, 1, 2, 1}, {1, 1, 0, 0, 0, 2}, {1, 1, 2, 0, 0, 0}};
        const int(*triangles)[6] = xEdgeFull ? kZStitched : zEdgeFull ? kXStitched : kBothStitched;
        const int count = xEdgeFull || zEdgeFull ? 3 : 4;
        for (int i = 0; i < count; ++i)
        {
            int v[6];
            for (int k = 0; k < 6; k += 2)
            {
                // Mirroring maps a coordinate c to 16 - c, so the vertex (2, 0) becomes (14, 0) at
                // the right-hand corner.
                v[k] = mirrorX ? 16 - triangles[i][k] : triangles[i][k];
                v[k + 1] = mirrorZ ? 16 - triangles[i][k + 1] : triangles[i][k + 1];
            }
            if (mirrorX != mirrorZ)
                list.Triangle(v[2], v[3], v[0], v[1], v[4], v[5]);
            else
                list.Triangle(v[0], v[1], v[2], v[3], v[4], v[5]);
        }
    }
}

namespace TerrainIndexGenerator
{
    // A set bit keeps every vertex along that edge: 1 for x = 0, 2 for x = 16, 4 for z = 16 and 8
    // for z = 0. A clear bit uses every second vertex, matching an edge of half the density. The
    // caller owns the result and frees it under kMemVertexData; a failed allocation gives null and
    // a count of 0.
    unsigned int* GetIndexBuffer(int edgeMask, unsigned int& count, int)
    {
        unsigned int* out = static_cast<unsigned int*>(NORVO_MALLOC(kMemVertexData, kMaxListIndices * sizeof(unsigned int)));
        count = 0;
        if (out == nullptr)
            return nullptr;
        ListWriter list{out, count};
        const bool left = (edgeMask & 1) != 0, right = (edgeMask & 2) != 0, top = (edgeMask & 4) != 0,
                   bottom = (edgeMask & 8) != 0;

        // Six steps of three triangles cover the band from 2 to 14; the ends belong to Corner. The
        // long side of the middle triangle runs from t to t + 2 and skips the odd border vertex.
        for (int t = 2; t <= 12 && !left; t += 2)
        {
            list.Triangle(1, t, 0, t, 1, t + 1);
            list.Triangle(0, t, 0, t + 2, 1, t + 1);
            list.Triangle(0, t + 2, 1, t + 2, 1, t + 1);
        }
        for (int t = 2; t <= 12 && !right; t += 2)
        {
            list.Triangle(15, t, 15, t + 1, 16, t);
            list.Triangle(16, t, 15, t + 1, 16, t + 2);
            list.Triangle(16, t + 2, 15, t + 1, 15, t + 2);
        }
        for (int t = 2; t <= 12 && !top; t += 2)
        {
            list.Triangle(t, 16, t + 1, 15, t, 15);
            list.Triangle(t + 1, 15, t, 16, t + 2, 16);
            list.Triangle(t + 2, 16, t + 2, 15, t + 1, 15);
        }
        for (int t = 2; t <= 12 && !bottom; t += 2)
        {
            list.Triangle(t, 0, t, 1, t + 1, 1);
            list.Triangle(t + 1, 1, t + 2, 0, t, 0);
            list.Triangle(t + 2, 0, t + 1, 1, t + 2, 1);
        }

        Corner(list, false, true, left, top);
        Corner(list, true, true, right, top);
        Corner(list, false, false, left, bottom);
        Corner(list, true, false, right, bottom);

        // A full edge widens the grid to the border, a stitched one stops it a cell short. Mask 15
        // gives 16 * 16 cells, or 1536 indices; mask 0 gives 14 * 14 cells plus 72 edge and 16
        // corner triangles, or 1440.
        const int startX = left ? 0 : 1, endX = right ? 16 : 15;
        const int startZ = bottom ? 0 : 1, endZ = top ? 16 : 15;
        for (int z = startZ; z < endZ; ++z)
        {
            for (int x = startX; x < endX; ++x)
            {
                list.Triangle(x, z, x, z + 1, x + 1, z + 1);
                list.Triangle(x, z, x + 1, z + 1, x + 1, z);
            }
        }
        return out;
    }

    // The strip stays owned by the cache, so callers must not free it. If it can't be allocated,
    // the result is null with a count of 0 and the next request tries again.
    const unsigned short* GetOptimizedIndexStrip(int edgeMask, unsigned int& count)
    {
        CachedStrip& cached = gStrips[edgeMask & 15];
        if (cached.indices == nullptr)
        {
            unsigned int listCount = 0;
            unsigned int* list = GetIndexBuffer(edgeMask & 15, listCount, 0);
            GeometryVector<unsigned int> strip;
            // A failed conversion is cached as an empty strip: callers then get a valid pointer
            // with a count of 0.
            if (list != nullptr && !Stripify(list, int(listCount), strip))
                strip.clear();
            NORVO_FREE(kMemVertexData, list);
            // Never empty once built, so a failed strip is not rebuilt on
            // every request either.
            cached.indices = static_cast<unsigned short*>(NORVO_MALLOC(kMemVertexData, (strip.size() + 1) * sizeof(unsigned short)));
            if (cached.indices == nullptr)
            {
                count = 0;
                return nullptr;
            }
            for (size_t i = 0; i < strip.size(); ++i)
                cached.indices[i] = static_cast<unsigned short>(strip[i]);
            cached.count = unsigned(strip.size());
        }
        count = cached.count;
        return cached.indices;
    }
}
