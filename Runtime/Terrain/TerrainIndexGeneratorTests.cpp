/*
 * Checks the patch index lists and strips by geometry. A list is copied into triangles of vertex
 * numbers, which are turned back into grid coordinates and tested for count, area, orientation and
 * coverage over the sixteen edge masks. The lists then serve as the reference for the strips,
 * which are unpacked and compared with them triangle by triangle.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Graphics/TriStripper.h"
#include "Runtime/Terrain/TerrainIndexGenerator.h"
#include <algorithm>
#include <array>
#include <set>
#include <vector>

namespace
{
    typedef std::array<unsigned, 3> Triangle;

    std::vector<Triangle> ListOf(int mask)
    {
        unsigned count = 0;
        unsigned* list = TerrainIndexGenerator::GetIndexBuffer(mask, count, 0);
        std::vector<Triangle> triangles;
        for (unsigned i = 0; i + 2 < count; i += 3)
            triangles.push_back({list[i], list[i + 1], list[i + 2]});
        // The list belongs to the caller, so it is freed under the label it was allocated with
        // once its triangles are copied.
        NORVO_FREE(kMemVertexData, list);
        return triangles;
    }

    // The same triangle with the same orientation, whatever its first vertex.
    Triangle Canonical(Triangle t)
    {
        // Rotating brings the smallest index to the front and keeps the winding: {5, 2, 9} becomes
        // {2, 9, 5}. Sorting would make a flipped triangle equal to the right one.
        while (t[0] != std::min({t[0], t[1], t[2]}))
            t = {t[1], t[2], t[0]};
        return t;
    }

    // Undoes x * 17 + z: vertex 35 is x = 2, z = 1.
    float X(unsigned v) { return float(v / 17); }
    float Z(unsigned v) { return float(v % 17); }

    float SignedArea(const Triangle& t)
    {
        // Half the cross product of two sides, negative for clockwise: vertices 0, 1, 17 give 0.5
        // * (0 - 1) = -0.5.
        return 0.5f * ((X(t[1]) - X(t[0])) * (Z(t[2]) - Z(t[0])) - (Z(t[1]) - Z(t[0])) * (X(t[2]) - X(t[0])));
    }

    bool Contains(const Triangle& t, float x, float z)
    {
        // Clockwise in (x, z) like the interior cells: every edge has the
        // point on its right.
        for (int e = 0; e < 3; ++e)
        {
            const unsigned a = t[e], b = t[(e + 1) % 3];
            // A point exactly on an edge gives 0 and counts as inside, so two triangles sharing
            // that edge would both claim it.
            if ((X(b) - X(a)) * (z - Z(a)) - (Z(b) - Z(a)) * (x - X(a)) > 0.0f)
                return false;
        }
        return true;
    }
}

SUITE(TerrainIndexGeneratorTests)
{
    TEST(TriangleCounts_LoseEightPerStitchedEdge)
    {
        struct Case
        {
            int mask;
            // 16 * 16 cells of two triangles make 512, less 8 per clear bit: mask 5 has two clear
            // bits, so 512 - 16 = 496.
            size_t triangles;
        } cases[] = {{15, 512}, {0, 480}, {1, 488}, {2, 488}, {4, 488}, {8, 488}, {7, 504}, {5, 496}};
        for (const Case& c : cases)
            CHECK_EQUAL(c.triangles, ListOf(c.mask).size());
        unsigned count = 0;
        NORVO_FREE(kMemVertexData, TerrainIndexGenerator::GetIndexBuffer(15, count, 0));
        // The count is in indices, not triangles: 512 * 3.
        CHECK_EQUAL(1536u, count);
        NORVO_FREE(kMemVertexData, TerrainIndexGenerator::GetIndexBuffer(0, count, 0));
        CHECK_EQUAL(1440u, count);
    }

    TEST(EveryMask_CoversEachCellOnceWithOneOrientation)
    {
        // Sample points off every cell edge and diagonal.
        const float offsets[3][2] = {{0.31f, 0.62f}, {0.73f, 0.18f}, {0.57f, 0.89f}};
        for (int mask = 0; mask < 16; ++mask)
        {
            const std::vector<Triangle> triangles = ListOf(mask);
            float area = 0.0f;
            int wrongWay = 0;
            for (const Triangle& t : triangles)
            {
                area += SignedArea(t);
                wrongWay += SignedArea(t) >= 0.0f ? 1 : 0;
            }
            CHECK_EQUAL(0, wrongWay);
            // The patch is 16 by 16 and clockwise, hence -256. An overlap could still make up for
            // a hole in this sum, so the points below are tested as well.
            CHECK_CLOSE(-256.0f, area, 1e-3f);
            int badPoints = 0;
            for (int x = 0; x < 16; ++x)
                for (int z = 0; z < 16; ++z)
                    for (const auto& o : offsets)
                    {
                        int hits = 0;
                        for (const Triangle& t : triangles)
                            hits += Contains(t, x + o[0], z + o[1]) ? 1 : 0;
                        // No hit is a hole in the patch, two or more an overlap.
                        badPoints += hits != 1 ? 1 : 0;
                    }
            CHECK_EQUAL(0, badPoints);
        }
    }

    TEST(StitchedLeftEdge_SkipsItsOddVertices)
    {
        // Both masks have bit 0 clear; 14 draws the other three edges at full resolution.
        for (int mask : {0, 14})
        {
            int used = 0;
            for (const Triangle& t : ListOf(mask))
                for (unsigned v : t)
                    used += (X(v) == 0.0f && int(Z(v)) % 2 == 1) ? 1 : 0;
            CHECK_EQUAL(0, used);
        }
        int used = 0;
        // The counterpart: with bit 0 set, vertex 1 (x = 0, z = 1) has to appear, or the check
        // above would prove nothing.
        for (const Triangle& t : ListOf(15))
            for (unsigned v : t)
                used += (X(v) == 0.0f && Z(v) == 1.0f) ? 1 : 0;
        CHECK(used > 0);
    }

    TEST(Strips_HoldTheListsTrianglesAndAreCachedByTheLowBits)
    {
        for (int mask = 0; mask < 16; ++mask)
        {
            unsigned count = 0;
            const unsigned short* strip = TerrainIndexGenerator::GetOptimizedIndexStrip(mask, count);
            REQUIRE CHECK(strip != nullptr && count > 0);
            GeometryVector<unsigned int> unpacked;
            Destripify(strip, int(count), unpacked);
            // A strip may order its triangles differently and start them at another vertex.
            // Multisets of canonical triangles ignore both, yet still notice a triangle that is
            // missing or drawn twice.
            std::multiset<Triangle> fromStrip, fromList;
            for (size_t i = 0; i + 2 < unpacked.size(); i += 3)
                fromStrip.insert(Canonical({unpacked[i], unpacked[i + 1], unpacked[i + 2]}));
            for (const Triangle& t : ListOf(mask))
                fromList.insert(Canonical(t));
            CHECK(fromStrip == fromList);

            unsigned again = 0;
            CHECK(TerrainIndexGenerator::GetOptimizedIndexStrip(mask, again) == strip);
            // Adding 16 leaves the low four bits alone, so the very same cached pointer must come
            // back.
            CHECK(TerrainIndexGenerator::GetOptimizedIndexStrip(mask + 16, again) == strip);
            CHECK_EQUAL(count, again);
        }
    }
}
