/*
 * Checks the caster sort from the bottom up: key packing, depth quantisation, the job slot limit,
 * and then the sort itself. The sort is tested once against an order worked out by hand and once
 * against std::sort with the same comparator.
 */
#include "Runtime/Camera/ShadowCasterSort.h"
#include "Runtime/Math/Random/Rand.h"
#include <UnitTest++/UnitTest++.h>
#include <algorithm>
#include <vector>

SUITE(ShadowCasterSortTests)
{
    TEST(Keys_PackMeshDepthHashAndTwoSidedness)
    {
        // The inputs are wider than their fields: 0x12345 keeps 0x2345, and 0x7FFF keeps 0x3FFF.
        const CompactCasterSortData entry = MakeCasterSortData(0x12345u, 0x7FFFu, 0xFFFFFFFFu, true, 7, 9);
        // Only the mesh's low 16 bits, 14 depth bits, 31 hash bits.
        CHECK_EQUAL(0x23453FFFu, entry.key0);
        CHECK_EQUAL(0xFFFFFFFFu, entry.key1);
        CHECK_EQUAL(7u, entry.casterIndex);
        CHECK_EQUAL(9u, entry.partIndex);
        CHECK_EQUAL(0x00000005u, MakeCasterSortData(0, 5, 0, false, 0, 0).key0);
        // With all hash bits set, the top bit must still come from the two-sided flag alone.
        CHECK_EQUAL(0x7FFFFFFFu, MakeCasterSortData(0, 0, 0xFFFFFFFFu, false, 0, 0).key1);
    }

    TEST(Depth_IsClampedClipDepthIn14Bits)
    {
        Matrix4x4f worldToClip;
        // Clip z = world z, w = 1: the depth is the centre's z.
        worldToClip.SetIdentity();
        struct Case
        {
            float z;
            uint32_t depth;
        };
        // The scaled depth is truncated, not rounded: 0.5 * 16383 is 8191.5 and gives 8191.
        const Case cases[] = {{-3.0f, 0}, {0.0f, 0}, {0.5f, 8191}, {1.0f, 16383}, {7.0f, 16383}};
        for (const Case& c : cases)
            CHECK_EQUAL(c.depth, CalculateCasterSortDepth(worldToClip, Vector3f(0.0f, 0.0f, c.z)));

        // z / w, not z alone.
        worldToClip.m_Data[15] = 4.0f;
        // Element 15 scales w, so clip w is 4 and a z of 1 becomes depth 0.25.
        CHECK_EQUAL(uint32_t(0.25f * 16383.0f), CalculateCasterSortDepth(worldToClip, Vector3f(0.0f, 0.0f, 1.0f)));
    }

    TEST(SlotLimit_OneSlotPerDoublingFrom32_AtMostFour)
    {
        // The values come in pairs on either side of the limits 32, 64, 128 and 256.
        const size_t counts[] = {0, 31, 32, 63, 64, 127, 128, 255, 256, 100000};
        const int slots[] = {0, 0, 1, 1, 2, 2, 3, 3, 4, 4};
        for (size_t i = 0; i < sizeof(counts) / sizeof(counts[0]); ++i)
            CHECK_EQUAL(slots[i], CasterSortSlotLimit(counts[i]));
    }

    TEST(Sort_GroupsSingleSidedFirstThenHashThenMeshThenDepth)
    {
        // The caster index equals the position in this list, so the expected order can be read as
        // positions.
        std::vector<CompactCasterSortData> entries = {
            MakeCasterSortData(1, 10, 5, true, 0, 0),  MakeCasterSortData(2, 3, 5, false, 1, 0),
            MakeCasterSortData(1, 9, 5, false, 2, 0),  MakeCasterSortData(1, 2, 4, false, 3, 0),
            MakeCasterSortData(1, 1, 0, true, 4, 0),   MakeCasterSortData(1, 8, 5, false, 5, 0),
        };
        SortShadowCasters(entries.data(), entries.size());
        std::vector<uint32_t> order;
        for (const CompactCasterSortData& entry : entries)
            order.push_back(entry.casterIndex);
        // Hash 4; hash 5 mesh 1 by depth, then mesh 2; two-sided last.
        const std::vector<uint32_t> expected = {3, 5, 2, 1, 4, 0};
        // Casters 5 and 2 have depths 8 and 9. Caster 1 follows them despite its depth of 3,
        // because its mesh is 2. Caster 4 has the lowest hash, 0, but is two-sided.
        CHECK(order == expected);
    }

    TEST(Sort_MatchesStdSortOnRandomEntries_SmallAndLarge)
    {
        Rand random(0);
        // 31 entries get no job slot, 33 get one and 10000 get four.
        for (size_t count : {size_t(0), size_t(1), size_t(31), size_t(33), size_t(10000)})
        {
            std::vector<CompactCasterSortData> entries(count);
            for (size_t i = 0; i < count; ++i)
            {
                // Few distinct values, so equal keys and ties are common.
                entries[i] = MakeCasterSortData(random.Get() % 7, random.Get() % 50, random.Get() % 13,
                                                (random.Get() & 1) != 0, uint32_t(i), 0);
            }
            std::vector<CompactCasterSortData> expected = entries;
            std::sort(expected.begin(), expected.end(), CompactShadowCasterKeySorter());
            SortShadowCasters(entries.data(), entries.size());
            bool same = true;
            // Only the keys are compared, because std::sort leaves the order of equal entries open
            // and their caster indices may differ.
            for (size_t i = 0; i < count; ++i)
                same = same && entries[i].key0 == expected[i].key0 && entries[i].key1 == expected[i].key1;
            CHECK(same);
        }
    }
}
