/*
 * Exercises the plane cache through its public calls: which positions and directions share an
 * entry, how extreme and NaN coordinates are mapped, what overwriting and missing do, how the
 * table grows, and which memory label it uses. Small helpers store a plane that is recognised by
 * its distance alone and read that distance back, with NaN standing for a miss. Each test that
 * stores anything builds its own cache, so no entries carry over between tests.
 */
#include "Runtime/Geometry/PlaneColliderCache.h"

#include "Runtime/Allocator/MemoryManager.h"

#include <UnitTest++/UnitTest++.h>

#include <climits>
#include <cmath>
#include <limits>

SUITE(PlaneColliderCacheTests)
{
    const float kCellSize = 1.0F;
    const float kNaN = std::numeric_limits<float>::quiet_NaN();
    const float kInf = std::numeric_limits<float>::infinity();

    Plane MakePlane(float d) { return Plane(Vector3f(0.0F, 1.0F, 0.0F), d); }

    bool Stores(PlaneColliderCache_dense_hashmap& cache, const Vector3f& position, const Vector3f& direction, float d)
    {
        return cache.Replace(position, direction, MakePlane(d), 1, 2, kCellSize);
    }

    // The plane distance found for the key, or NaN when there is none.
    float FoundDistance(const PlaneColliderCache_dense_hashmap& cache, const Vector3f& position, const Vector3f& direction)
    {
        Plane plane;
        int32_t value1 = 0;
        int32_t value2 = 0;
        // NaN never equals anything, so tests for a miss must use isnan rather than CHECK_EQUAL.
        if (!cache.Find(position, direction, plane, value1, value2, kCellSize))
            return kNaN;
        return plane.distance;
    }

    TEST(SameCellAndDirection_ShareOneEntry_OppositeXDirectionsUseTwo)
    {
        PlaneColliderCache_dense_hashmap cache;
        const Vector3f a(0.2F, 0.5F, 0.5F);
        const Vector3f b(0.7F, 0.5F, 0.5F); // 0.5 cells apart in x, same cell
        CHECK(Stores(cache, a, Vector3f(1, 0, 0), 1.0F));
        // The direction differs from the stored one, but its largest part is still +x, so both
        // have index 0.
        CHECK_EQUAL(1.0F, FoundDistance(cache, b, Vector3f(3, 1, -1)));

        CHECK(Stores(cache, b, Vector3f(1, 0, 0), 2.0F));
        // The second store hit the same key, so it replaced distance 1 with 2 instead of adding an
        // entry.
        CHECK_EQUAL(1u, cache.GetEntryCount());

        CHECK(Stores(cache, b, Vector3f(-1, 0, 0), 3.0F));
        CHECK_EQUAL(2u, cache.GetEntryCount());
        CHECK_EQUAL(2.0F, FoundDistance(cache, a, Vector3f(1, 0, 0)));
        CHECK_EQUAL(3.0F, FoundDistance(cache, a, Vector3f(-1, 0, 0)));
    }

    TEST(CellsAreFourTimesTallerThanWide)
    {
        PlaneColliderCache_dense_hashmap cache;
        const Vector3f up(0, 1, 0);
        CHECK(Stores(cache, Vector3f(0.1F, 0.1F, 0.1F), up, 1.0F));
        // With a cell size of 1 the height is divided by 4: 3.9 gives 0.975 and stays in cell 0,
        // while 4.1 gives 1.025 and falls in cell 1. On x and z, 3.9 is already cell 3.
        CHECK_EQUAL(1.0F, FoundDistance(cache, Vector3f(0.1F, 3.9F, 0.1F), up));
        CHECK(std::isnan(FoundDistance(cache, Vector3f(0.1F, 4.1F, 0.1F), up)));
        CHECK(std::isnan(FoundDistance(cache, Vector3f(3.9F, 0.1F, 0.1F), up)));
        CHECK(std::isnan(FoundDistance(cache, Vector3f(0.1F, 0.1F, 3.9F), up)));
    }

    TEST(CalculateDirectionIndex_PicksLargestAxisAndSign_TiesGoToXThenY)
    {
        struct Case
        {
            Vector3f direction;
            int index;
        };
        // The cases cover both signs of each axis, ties between axes, and the two inputs without a
        // dominant axis: the zero vector, which gives 1, and NaN, which gives 5.
        const Case cases[] = {
            {Vector3f(2, 1, -1), 0}, {Vector3f(-2, 1, 1), 1}, {Vector3f(0, 0, 0), 1}, {Vector3f(1, 1, 1), 0},
            {Vector3f(-1, 1, 1), 1}, {Vector3f(0, 3, 3), 2}, {Vector3f(0, -3, 3), 3}, {Vector3f(0, 1, 2), 4},
            {Vector3f(0, 1, -2), 5}, {Vector3f(kNaN, kNaN, kNaN), 5}};
        for (const Case& c : cases)
            CHECK_EQUAL(c.index, PlaneColliderCache_dense_hashmap::CalculateDirectionIndex(c.direction));
    }

    TEST(CalculateCell_OutOfRangeAndNaN_GiveMostNegativeIndex)
    {
        struct Case
        {
            float coordinate;
            int32_t cell;
        };
        // The values sit on both sides of each int32 limit. Floats near 2^31 are 128 apart below
        // it and 256 apart above it, so 2147483520 and -2147483904 are the closest neighbours of
        // the limits. The -0.5 case shows that rounding goes down, not toward zero.
        const Case cases[] = {
            {0.5F, 0},
            {-0.5F, -1},
            {-3.0F, -3},
            {2147483520.0F, 2147483520},  // largest float below 2^31
            {-2147483648.0F, INT32_MIN},  // exactly representable
            {2147483648.0F, INT32_MIN},
            {-2147483904.0F, INT32_MIN},
            {1e30F, INT32_MIN},
            {-1e30F, INT32_MIN},
            {kInf, INT32_MIN},
            {-kInf, INT32_MIN},
            {kNaN, INT32_MIN}};
        for (const Case& c : cases)
        {
            int32_t cell[3];
            // Multiplying y by 4 cancels the fourfold cell height, so one expected index serves
            // all three axes. The factor is a power of two, so the product is exact and the limits
            // are still hit precisely.
            PlaneColliderCache_dense_hashmap::CalculateCell(Vector3f(c.coordinate, 4.0F * c.coordinate, c.coordinate), 1.0F, cell);
            CHECK_EQUAL(c.cell, cell[0]);
            CHECK_EQUAL(c.cell, cell[1]);
            CHECK_EQUAL(c.cell, cell[2]);
        }
    }

    TEST(NaNPosition_WithDirectionZero_IsTheEmptyKeyAndNotStored)
    {
        PlaneColliderCache_dense_hashmap cache;
        const Vector3f nanPosition(kNaN, kNaN, kNaN);
        CHECK_EQUAL(PlaneColliderCache_dense_hashmap::GetEmptyKey(),
                    PlaneColliderCache_dense_hashmap::CalculateKey(nanPosition, Vector3f(1, 0, 0), kCellSize));
        // Replace has to refuse this key, because the map uses it to mark free buckets.
        CHECK(!Stores(cache, nanPosition, Vector3f(1, 0, 0), 1.0F));
        CHECK_EQUAL(0u, cache.GetEntryCount());
        CHECK(std::isnan(FoundDistance(cache, nanPosition, Vector3f(1, 0, 0))));

        // Other directions of the extreme cell are ordinary keys, shared by
        // every out-of-range position.
        CHECK(Stores(cache, nanPosition, Vector3f(-1, 0, 0), 2.0F));
        // 1e30, minus infinity and NaN each become the most negative index, so this position lands
        // in the same cell as the all-NaN one.
        CHECK_EQUAL(2.0F, FoundDistance(cache, Vector3f(1e30F, -kInf, kNaN), Vector3f(-1, 0, 0)));
    }

    TEST(OriginCellWithDirectionZero_IsAnOrdinaryKey)
    {
        PlaneColliderCache_dense_hashmap cache;
        CHECK(Stores(cache, Vector3f(0, 0, 0), Vector3f(1, 0, 0), 4.0F));
        // All three coordinates still floor to 0, so this is the cell that was just stored.
        CHECK_EQUAL(4.0F, FoundDistance(cache, Vector3f(0.5F, 0.5F, 0.5F), Vector3f(1, 0, 0)));
    }

    TEST(Replace_ExistingKey_KeepsCountAndOverwritesPlaneAndValues)
    {
        PlaneColliderCache_dense_hashmap cache;
        const Vector3f position(5.5F, -2.0F, 7.25F);
        const Vector3f direction(0, 0, -1);
        CHECK(cache.Replace(position, direction, Plane(Vector3f(1, 0, 0), 1.0F), 10, 20, kCellSize));
        CHECK(cache.Replace(position, direction, Plane(Vector3f(0, 0, 1), -3.0F), 11, 21, kCellSize));
        // Both calls use one key, so the second must overwrite. A second entry would raise the
        // count to 2.
        CHECK_EQUAL(1u, cache.GetEntryCount());

        Plane plane;
        int32_t value1 = 0;
        int32_t value2 = 0;
        CHECK(cache.Find(position, direction, plane, value1, value2, kCellSize));
        CHECK(plane == Plane(Vector3f(0, 0, 1), -3.0F));
        CHECK_EQUAL(11, value1);
        CHECK_EQUAL(21, value2);
    }

    TEST(Find_WithoutEntry_LeavesOutputsUntouched)
    {
        PlaneColliderCache_dense_hashmap cache;
        // The outputs start with distinctive values, so that a write on a miss, even of zeros,
        // would show up below.
        Plane plane(Vector3f(1, 2, 3), 4.0F);
        int32_t value1 = 7;
        int32_t value2 = 8;
        CHECK(!cache.Find(Vector3f(1, 1, 1), Vector3f(0, 1, 0), plane, value1, value2, kCellSize));
        CHECK(plane == Plane(Vector3f(1, 2, 3), 4.0F));
        CHECK_EQUAL(7, value1);
        CHECK_EQUAL(8, value2);
    }

    Vector3f TravelOfDirectionIndex(int index)
    {
        Vector3f travel;
        // Reverses CalculateDirectionIndex: half the index picks the axis, and an even index means
        // positive. Index 3 gives axis 1 and -1, which is travel along -y.
        travel[index / 2] = index % 2 == 0 ? 1.0F : -1.0F;
        return travel;
    }

    TEST(ThousandsOfKeys_GrowTheTableByDoublingFrom32Buckets_AndAllAreFound)
    {
        // Cell (x, 0, z) for x, z below kSide, in all six directions.
        const int kSide = 32;
        // The grid makes 32 * 32 * 6 = 6144 entries, fewer than the 16384 one generation may hold.
        // No turnover happens, so the entry count must equal the number stored.
        const float kWideCell = 2.0F;
        PlaneColliderCache_dense_hashmap cache;
        CHECK_EQUAL(32u, cache.GetBucketCount());

        int stored = 0;
        size_t buckets = cache.GetBucketCount();
        for (int x = 0; x < kSide; ++x)
            for (int z = 0; z < kSide; ++z)
                for (int direction = 0; direction < 6; ++direction)
                {
                    const Vector3f position(x * kWideCell + 0.5F, 0.5F, z * kWideCell + 0.5F);
                    CHECK(cache.Replace(position, TravelOfDirectionIndex(direction), MakePlane((float)stored), stored, -stored, kWideCell));
                    ++stored;
                    // The table may be at most half full: 16 entries still fit in 32 buckets, and
                    // the 17th forces 64.
                    if (stored == 16)
                        CHECK_EQUAL(32u, cache.GetBucketCount());
                    if (stored == 17)
                        CHECK_EQUAL(64u, cache.GetBucketCount());
                    // Checking after every insert catches a growth step that is not a doubling,
                    // which the final size alone could not show.
                    if (cache.GetBucketCount() != buckets)
                    {
                        CHECK_EQUAL(2 * buckets, cache.GetBucketCount());
                        buckets = cache.GetBucketCount();
                    }
                }
        CHECK_EQUAL((size_t)stored, cache.GetEntryCount());
        CHECK(cache.GetEntryCount() <= cache.GetBucketCount() / 2);

        // Counts up in the same loop order as stored did above, so it equals the number saved with
        // each key. Changing the order of one set of loops means changing the other.
        int expected = 0;
        int misses = 0;
        for (int x = 0; x < kSide; ++x)
            for (int z = 0; z < kSide; ++z)
                for (int direction = 0; direction < 6; ++direction, ++expected)
                {
                    // Another point of the same cell: 8 units tall, 2 wide.
                    const Vector3f position(x * kWideCell + 1.9F, 7.9F, z * kWideCell + 0.1F);
                    Plane plane;
                    int32_t value1 = -1;
                    int32_t value2 = -1;
                    bool found = cache.Find(position, TravelOfDirectionIndex(direction), plane, value1, value2, kWideCell);
                    // The plane distance and both values were derived from the same counter, so a
                    // mix-up between entries shows in any of them. Misses are totalled to give one
                    // check instead of thousands.
                    if (!found || plane.distance != (float)expected || value1 != expected || value2 != -expected)
                        ++misses;
                }
        CHECK_EQUAL(0, misses);
    }

    TEST(Memory_IsTakenUnderTheSTLLabel)
    {
        // Read before the cache exists and again after the inner scope has destroyed it, so the
        // last check proves that everything taken was given back.
        const size_t before = GetMemoryManager().GetAllocatedMemory(kMemSTL);
        {
            PlaneColliderCache_dense_hashmap cache;
            // A new cache already holds its 32 starting buckets, so memory must rise before
            // anything is stored.
            CHECK(GetMemoryManager().GetAllocatedMemory(kMemSTL) >= before + 32 * sizeof(std::pair<uint64_t, PlaneData>));
        }
        CHECK_EQUAL(before, GetMemoryManager().GetAllocatedMemory(kMemSTL));
    }
}
