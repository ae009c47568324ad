/*
 * Checks the height map through its public calls, against numbers worked out by hand for small
 * square maps. HeightmapFixture gives the map a spacing of one in X and Z, and its SetRaw turns
 * integer samples into the normalised values SetHeights takes, so a test can state raw heights and
 * read back errors, ranges, normals or patches. The physics helpers swap the installed module for
 * the length of a scope. Locals are destroyed in reverse order, so such a helper is declared
 * before the map that works with it.
 */
#include <UnitTest++/UnitTest++.h>
#include "Platform/PhysicsSdk/Cooking.h"
#include "Runtime/Interfaces/IPhysics.h"
#include "Runtime/Terrain/Heightmap.h"
#include <cmath>
#include <limits>
#include <set>
#include <vector>

namespace
{
    // A map of `resolution` samples per side whose size gives scale.x and
    // scale.z of 1 and the given height scale.
    struct HeightmapFixture
    {
        explicit HeightmapFixture(int resolution = 33, float heightScale = 1.0f) : map(nullptr)
        {
            // SetResolution comes first because the size is taken from the width and height it
            // settled on, not from the request: a request of 64 gives 65 samples, hence a size of
            // 64 and a spacing of one.
            map.SetResolution(resolution);
            map.SetSize(Vector3f(float(map.GetWidth() - 1), heightScale, float(map.GetHeight() - 1)));
        }

        // Raw samples through the normalised setter, value(x, y) each.
        template<class Value>
        void SetRaw(Value value, bool delay = false)
        {
            const int w = map.GetWidth(), h = map.GetHeight();
            std::vector<float> heights(size_t(w) * h);
            // Input rows run along X (y * w + x), while the map stores y as the fast index.
            // Dividing by 32766 lets the setter's rounding return the same integer, so 1000 is
            // stored as 1000.
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    heights[size_t(y) * w + x] = float(value(x, y)) / 32766.0f;
            map.SetHeights(0, 0, w, h, heights.data(), delay);
        }

        Heightmap map;
    };

    struct RecordingPhysics : IPhysics
    {
        // The module in place is remembered before this one replaces it, and the destructor puts
        // it back, so later tests see the earlier state.
        RecordingPhysics() : saved(GetIPhysics()) { SetIPhysics(this); }
        ~RecordingPhysics() override { SetIPhysics(saved); }
        void CapsuleColliderSetHeight(Norvo::Component&, float) override {}
        void* CreateNxHeightField(const void* description) override
        {
            const auto* desc = static_cast<const physicssdk::HeightFieldDesc*>(description);
            rows = desc->rows;
            columns = desc->columns;
            // Copied, because the test looks at the samples after this call has returned and the
            // description belongs to the caller.
            samples.assign(desc->samples, desc->samples + size_t(desc->rows) * desc->columns);
            ++created;
            // The counter's address serves as the handle: it is non-null and belongs to this
            // object, so ReleaseHeightField can tell it from a foreign pointer. Successive fields
            // share the address, so only the totals are comparable.
            return &created;
        }
        void ReleaseHeightField(void* field) override
        {
            if (field == &created)
                ++released;
        }

        IPhysics* saved;
        uint32_t rows = 0, columns = 0;
        std::vector<int16_t> samples;
        int created = 0, released = 0;
    };

    struct NoPhysics
    {
        NoPhysics() : saved(GetIPhysics()) { SetIPhysics(nullptr); }
        ~NoPhysics() { SetIPhysics(saved); }
        IPhysics* saved;
    };

    struct CountingCollider : HeightmapCollider
    {
        CountingCollider() : node(this) {}
        void RecreateShapeFromHeightmap() override { ++recreated; }
        HeightmapColliderNode node;
        int recreated = 0;
    };
}

SUITE(HeightmapTests)
{
    TEST(ResolutionForRequest_RoundsUpToPatchMultiplesWithinTheLimits)
    {
        struct Case
        {
            // The results fit whole runs of 17 in the request, rounded up to a power of two and
            // held between 2 and 2048 patches, with 16 steps a patch plus one sample. So 50 has 2
            // runs and gives 33, while 51 has 3, becomes 4 and gives 65.
            int request, resolution, levels;
        } cases[] = {{513, 513, 5}, {4097, 4097, 8}, {0, 33, 1}, {10, 33, 1}, {50, 33, 1}, {51, 65, 2}, {64, 65, 2},
                     {100000, 32769, 11}, {600, 1025, 6}, {-7, 33, 1}};
        for (const Case& c : cases)
        {
            // Starts at a value no case expects, so an output left unwritten fails the check.
            int levels = -1;
            CHECK_EQUAL(c.resolution, Heightmap::ResolutionForRequest(c.request, levels));
            CHECK_EQUAL(c.levels, levels);
        }
        CHECK_EQUAL(33, Heightmap::GetAdjustedSize(33));
        CHECK_EQUAL(129, Heightmap::GetAdjustedSize(129));
        CHECK_EQUAL(33, Heightmap::GetAdjustedSize(0));
    }

    TEST(SetResolution_AllocatesZeroedSamplesErrorsAndRanges)
    {
        HeightmapFixture f(65);
        // Filled first so that the zero checks mean something: 64 is adjusted to the 65 samples
        // the map already has, and the contents must be cleared even though the size stays the
        // same.
        f.SetRaw([](int x, int y) { return (x * 7 + y * 3) % 900; });
        f.map.SetResolution(64);
        CHECK_EQUAL(65, f.map.GetWidth());
        CHECK_EQUAL(65, f.map.GetHeight());
        CHECK_EQUAL(2, f.map.GetLevels());
        CHECK_EQUAL(65u * 65u, f.map.GetRawHeights().size());
        // 16 + 4 + 1 patches.
        CHECK_EQUAL(21, f.map.GetTotalPatchCount());
        CHECK_EQUAL(21u, f.map.GetPrecomputedErrors().size());
        // Two floats a patch, the minimum at 2 * index and the maximum after it.
        CHECK_EQUAL(42u, f.map.GetMinMaxPatchHeights().size());
        int nonZero = 0;
        for (int16_t h : f.map.GetRawHeights())
            nonZero += h != 0;
        for (float e : f.map.GetPrecomputedErrors())
            nonZero += e != 0.0f;
        for (float r : f.map.GetMinMaxPatchHeights())
            nonZero += r != 0.0f;
        CHECK_EQUAL(0, nonZero);
    }

    TEST(SetHeights_RoundsAndClampsNormalisedValues)
    {
        HeightmapFixture f;
        const float values[] = {1.0f, -0.2f, 1.5f, 0.5f};
        const int16_t expected[] = {32766, 0, 32766, 16383};
        // One row along X: input (i, 0) goes to sample (i, 0).
        f.map.SetHeights(3, 5, 4, 1, values, false);
        for (int i = 0; i < 4; ++i)
            CHECK_EQUAL(expected[i], f.map.GetRawHeight(3 + i, 5));
        float back[4];
        f.map.GetHeights(3, 5, 4, 1, back);
        CHECK_CLOSE(1.0f, back[0], 1e-6f);
        CHECK_CLOSE(16383.0f / 32766.0f, back[3], 1e-6f);
    }

    TEST(SetHeights_StoresColumnsAlongZAsTheFastIndex)
    {
        HeightmapFixture f;
        const float values[] = {0.25f, 0.75f};
        // Two rows of one column: (0, 0) and (0, 1) are samples (4, 6) and (4, 7).
        f.map.SetHeights(4, 6, 1, 2, values, false);
        // 0.25 * 32766 is 8191.5 and 0.75 * 32766 is 24574.5, so these two values also pin down
        // that halves round up.
        CHECK_EQUAL(8192, f.map.GetRawHeights()[6 + 4 * 33]);
        CHECK_EQUAL(24575, f.map.GetRawHeights()[7 + 4 * 33]);
        dynamic_array<int16_t> raw(kMemTempAlloc);
        f.map.ExtractRawHeightData(raw, 4, 6, 1, 2);
        REQUIRE CHECK_EQUAL(2u, raw.size());
        CHECK_EQUAL(8192, raw[0]);
        CHECK_EQUAL(24575, raw[1]);
    }

    TEST(SetHeights_Delayed_MarksTouchedPatchesUntilRecomputed)
    {
        HeightmapFixture f(65);
        const float spike = 0.5f;
        // A sample in the middle of level-0 patch (0, 0), far from patch (3, 3).
        f.map.SetHeights(5, 5, 1, 1, &spike, true);
        // An infinite error is the mark of a patch awaiting recomputation. The parents covering
        // the sample must carry it too, up to the single patch of level 2, while patch (3, 3),
        // samples 48 to 64, stays valid.
        std::set<int> infinite;
        for (size_t i = 0; i < f.map.GetPrecomputedErrors().size(); ++i)
        {
            if (std::isinf(f.map.GetPrecomputedErrors()[i]))
                infinite.insert(int(i));
        }
        CHECK(infinite.count(f.map.GetPatchIndex(0, 0, 0)) == 1);
        CHECK(infinite.count(f.map.GetPatchIndex(0, 0, 2)) == 1);
        CHECK(infinite.count(f.map.GetPatchIndex(3, 3, 0)) == 0);

        dynamic_array<int> recomputed(kMemTempAlloc);
        f.map.RecomputeInvalidPatches(recomputed);
        CHECK(std::set<int>(recomputed.begin(), recomputed.end()) == infinite);
        // The set above would hide a patch reported twice; comparing the sizes catches it.
        CHECK_EQUAL(infinite.size(), recomputed.size());
        CHECK(f.map.GetMaximumHeightError(0, 0, 2) > 0.0f);
        // The array still holds the first call's indices, so an empty result needs the call both
        // to clear its output and to find no infinite error left.
        f.map.RecomputeInvalidPatches(recomputed);
        CHECK(recomputed.empty());
    }

    TEST(ComputeMaximumHeightError_LinearSlopeHasNoErrorAtAnyLevel)
    {
        HeightmapFixture f(129, 50.0f);
        f.SetRaw([](int x, int) { return x * 100; });
        for (int level = 0; level <= f.map.GetLevels(); ++level)
        {
            const int perSide = 1 << (f.map.GetLevels() - level);
            // Walks one diagonal of each level's patches, which touches every column and row once.
            // Linear interpolation reproduces a slope exactly, so the tolerance only covers float
            // rounding.
            for (int p = 0; p < perSide; ++p)
                CHECK_CLOSE(0.0f, f.map.GetMaximumHeightError(p, perSide - 1 - p, level), 1e-4f);
        }
    }

    TEST(ComputeMaximumHeightError_SpikeAtOddSampleOfFlatPatch_IsTheSpikeHeight)
    {
        HeightmapFixture f(33, 600.0f);
        // Level 1 keeps every second sample, so x = 7 falls between two kept zeros and the whole
        // spike, about 18.3 units, is error. Level 0 keeps each sample and has none.
        f.SetRaw([](int x, int y) { return x == 7 && y == 4 ? 1000 : 0; });
        CHECK_CLOSE(1000.0f * 600.0f / 32766.0f, f.map.GetMaximumHeightError(0, 0, 1), 1e-3f);
        CHECK_EQUAL(0.0f, f.map.GetMaximumHeightError(0, 0, 0));
        // The coarse level-1 samples skip odd x: its range stays flat.
        CHECK_EQUAL(0.0f, f.map.GetMinMaxPatchHeights()[2 * f.map.GetPatchIndex(0, 0, 1) + 1]);
        CHECK_CLOSE(1000.0f / 32766.0f, f.map.GetMinMaxPatchHeights()[2 * f.map.GetPatchIndex(0, 0, 0) + 1], 1e-6f);
    }

    TEST(GetBounds_FlatPatchHasTheMinimumVerticalExtent)
    {
        HeightmapFixture f(33, 10.0f);
        // Patch (1, 0) spans samples 16 to 32 in X and 0 to 16 in Z, which puts its centre at 24
        // and 8. The small vertical extent keeps a flat box from having no height.
        const AABB box = f.map.GetBounds(1, 0, 0);
        CHECK_CLOSE(0.0001f, box.m_Extent.y, 1e-9f);
        CHECK_CLOSE(24.0f, box.m_Center.x, 1e-5f);
        CHECK_CLOSE(8.0f, box.m_Center.z, 1e-5f);
        CHECK_CLOSE(16.0f, f.map.GetBounds().m_Extent.x, 1e-5f);
    }

    TEST(Normals_FlatAndOneScalePerSampleSlope)
    {
        HeightmapFixture flat(33, 5.0f);
        const Vector3f up = flat.map.GetInterpolatedNormal(0.4f, 0.6f);
        CHECK_CLOSE(1.0f, up.y, 1e-6f);
        CHECK_CLOSE(0.0f, flat.map.GetSteepness(0.4f, 0.6f), 1e-3f);

        // Raw x with a height scale of 32766 rises one unit (= scale.x) a sample.
        HeightmapFixture slope(33, 32766.0f);
        // A rise of one over a run of one makes the normal (-1, 1, 0) / sqrt(2) and the steepness
        // 45 degrees. The points tested lie away from the border, where samples beyond the edge
        // would flatten the slope.
        slope.SetRaw([](int x, int) { return x; });
        const Vector3f n = slope.map.CalculateNormalSobel(10, 12);
        CHECK_CLOSE(-1.0f / std::sqrt(2.0f), n.x, 1e-5f);
        CHECK_CLOSE(1.0f / std::sqrt(2.0f), n.y, 1e-5f);
        CHECK_CLOSE(0.0f, n.z, 1e-6f);
        CHECK_CLOSE(45.0f, slope.map.GetSteepness(0.5f, 0.5f), 1e-2f);
    }

    TEST(GetInterpolatedHeight_CornersAndTheDiagonalSplit)
    {
        HeightmapFixture f(33, 32766.0f);
        f.SetRaw([](int x, int y) {
            if (x == 1 && y == 0)
                return 100;
            if (x == 0 && y == 1)
                return 40;
            if (x == 1 && y == 1)
                return 60;
            return x == 32 && y == 32 ? 77 : 0;
        });
        CHECK_EQUAL(0.0f, f.map.GetInterpolatedHeight(0.0f, 0.0f));
        // The last sample has no cell beyond it, so u = v = 1 must still give its own height.
        CHECK_CLOSE(77.0f, f.map.GetInterpolatedHeight(1.0f, 1.0f), 1e-4f);
        // The expected heights are 65 and 35. Bilinear blending of the same four corners would
        // give 70 and 40, so the two checks tell the triangle split from it.
        const float cell = 1.0f / 32.0f;
        // X fraction above the Z fraction: the triangle through (1, 0);
        // otherwise the one through (0, 1).
        CHECK_CLOSE(75.0f + 0.25f * (60.0f - 100.0f), f.map.GetInterpolatedHeight(0.75f * cell, 0.25f * cell), 1e-3f);
        CHECK_CLOSE(0.25f * (60.0f - 40.0f) + 0.75f * 40.0f, f.map.GetInterpolatedHeight(0.25f * cell, 0.75f * cell), 1e-3f);
    }

    TEST(GetPatchRegion_WalksTheLevels)
    {
        HeightmapFixture f(65);
        struct Case
        {
            // At 65 samples, level 0 holds indices 0 to 15, level 1 holds 16 to 19 and level 2
            // holds 20. Within a level px is the fast index: 6 is 1 * 4 + 2, and 19 is 16 + 1 * 2
            // + 1.
            int index, px, py, n;
        } cases[] = {{0, 0, 0, 4}, {6, 2, 1, 4}, {16, 0, 0, 2}, {19, 1, 1, 2}, {20, 0, 0, 1}};
        for (const Case& c : cases)
        {
            int px = -1, py = -1, n = -1;
            f.map.GetPatchRegion(c.index, px, py, n);
            CHECK_EQUAL(c.px, px);
            CHECK_EQUAL(c.py, py);
            CHECK_EQUAL(c.n, n);
        }
        int untouched = -5, py = -5, n = -5;
        // One past the last patch: the outputs must keep what the caller put in them.
        f.map.GetPatchRegion(21, untouched, py, n);
        CHECK_EQUAL(-5, untouched);
    }

    TEST(Physics_FieldFollowsTheMapAndCollidersRebuild)
    {
        {
            NoPhysics scope;
            HeightmapFixture none;
            CHECK(none.map.GetPxHeightField() == nullptr);
        }
        RecordingPhysics physics;
        HeightmapFixture f;
        CountingCollider collider;
        f.map.AddCollider(collider.node);
        f.map.AwakeFromLoad();
        // A total of one also shows that sizing the map in the fixture built no field; the first
        // comes from AwakeFromLoad.
        CHECK_EQUAL(1, physics.created);
        CHECK_EQUAL(1, collider.recreated);
        CHECK_EQUAL(33u, physics.rows);
        CHECK_EQUAL(33u, physics.columns);

        const float high = 1.0f;
        f.map.SetHeights(2, 9, 1, 1, &high, false);
        CHECK_EQUAL(2, physics.created);
        // A height change replaces the field, so the old one has to be released as the new one is
        // made.
        CHECK_EQUAL(1, physics.released);
        CHECK_EQUAL(32766, physics.samples[2 * 33 + 9]);
        CHECK_EQUAL(2, collider.recreated);

        // The thickness is 1 from the start, so setting it again must not disturb the collider;
        // only a real change does.
        f.map.SetThickness(1.0f);
        CHECK_EQUAL(2, collider.recreated);
        f.map.SetThickness(3.0f);
        CHECK_EQUAL(3, collider.recreated);
        f.map.CleanupPhysics();
        CHECK_EQUAL(physics.created, physics.released);
    }

    TEST(Destruction_DetachesTheColliders)
    {
        CountingCollider collider;
        {
            // The map dies before the collider here, so its destructor has to unlink the node,
            // which would otherwise still point into a list that is gone.
            Heightmap map(nullptr);
            map.AddCollider(collider.node);
            CHECK(collider.node.IsInList());
        }
        CHECK(!collider.node.IsInList());
    }
}
