/*
 * Checks the coverage map behind a terrain's details: how a resolution is split into patches, how
 * cell values are limited and read back, and how rectangles that leave the map behave. The fixture
 * gives each test its own terrain and helpers that write or read a single cell. Tests that write
 * coverage register prototypes and set a resolution first, because a layer index must name a
 * prototype and setting the resolution drops the coverage already there. Expected errors are
 * announced before the call that logs them.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include <vector>

namespace
{
    struct DetailFixture : TestFixtureBase
    {
        DetailFixture() : data(*NewTestObject<TerrainData>(true)), details(data.GetDetailDatabase()) {}

        // Registers default prototypes without texture or mesh. Only their number matters to
        // coverage: layers 0 to count - 1 become valid.
        void Prototypes(int count)
        {
            dynamic_array<DetailPrototype> prototypes(kMemTempAlloc);
            prototypes.resize_initialized(size_t(count));
            details.SetDetailPrototypes(prototypes);
        }

        void Set(int x, int y, int layer, int value) { details.SetLayer(x, y, 1, 1, layer, &value); }

        // Returns 0 both for an empty cell and where GetLayer writes nothing, so tests that must
        // tell the two apart call GetLayer themselves with a marker value.
        int Get(int x, int y, int layer)
        {
            int value = 0;
            details.GetLayer(x, y, 1, 1, layer, &value);
            return value;
        }

        // The first call passes null to learn the count, the second fills a buffer of that size.
        // An error reported by GetSupportedLayers would therefore be logged twice through this
        // helper.
        std::vector<int> Supported(int x, int y, int width, int height)
        {
            std::vector<int> out(size_t(details.GetSupportedLayers(x, y, width, height, nullptr)));
            details.GetSupportedLayers(x, y, width, height, out.data());
            return out;
        }

        // Must stay declared before details: members are initialised in declaration order, and
        // details is obtained from data.
        TerrainData& data;
        DetailDatabase& details;
    };
}

SUITE(DetailDatabaseTests)
{
    TEST_FIXTURE(DetailFixture, SetDetailResolution_DividesByTheGivenValueThenLimits)
    {
        struct Case
        {
            // The patch count comes from the value as given, the samples are limited afterwards.
            // For {1024, 4} that is 1024 / 4 = 256 patches, then 4 is raised to 8 samples, so the
            // width becomes 256 * 8 = 2048 rather than 1024.
            int resolution, perPatch, patchCount, samples, width;
        } cases[] = {{1024, 16, 64, 16, 1024}, {1024, 4, 256, 8, 2048}, {100, 300, 0, 300, 0}, {100, 10, 10, 10, 100},
                     {64, 5000, 0, 1000, 0}, {64, 0, 0, 8, 0}, {64, -4, 0, 8, 0}};
        for (const Case& c : cases)
        {
            details.SetDetailResolution(c.resolution, c.perPatch);
            CHECK_EQUAL(c.patchCount, details.GetPatchCount());
            CHECK_EQUAL(c.samples, details.GetPatchSamples());
            CHECK_EQUAL(c.width, details.GetWidth());
            CHECK_EQUAL(size_t(c.patchCount) * c.patchCount, details.GetPatches().size());
        }
    }

    TEST_FIXTURE(DetailFixture, SetDetailResolution_LargestMapIsAcceptedAndOneMorePatchRowIsRefused)
    {
        // 1024 patches a side is the most; the per-side limit of 10000 alone
        // would ask for 10^8 patch records.
        details.SetDetailResolution(1024 * 8, 8);
        REQUIRE CHECK_EQUAL(1024, details.GetPatchCount());
        CHECK_EQUAL(size_t(1024) * 1024, details.GetPatches().size());
        CHECK_EQUAL(8192, details.GetWidth());
        Prototypes(1);
        // The very last cell: 8191 = 1023 * 8 + 7, sample 7 of patch 1023 on both axes.
        Set(8191, 8191, 0, 9);
        CHECK_EQUAL(9, Get(8191, 8191, 0));
        CHECK(!details.IsPatchEmpty(1023, 1023));

        struct Case
        {
            // The first case is one patch a side too many: 1025 * 1025 = 1050625, which is 2049
            // over the limit. It also follows an accepted map, so the checks show that the old
            // patches are dropped.
            int resolution, perPatch;
        } refused[] = {{1025 * 8, 8}, {10000 * 16, 16}, {2147483647, 8}};
        for (const Case& c : refused)
        {
            ExpectLogMessageTriggeredByTest(LogType_Error, "more than 1048576; the terrain keeps no detail patches");
            details.SetDetailResolution(c.resolution, c.perPatch);
            CHECK_EQUAL(0, details.GetPatchCount());
            CHECK(details.GetPatches().empty());
            CHECK_EQUAL(0, details.GetWidth());
        }
    }

    TEST_FIXTURE(DetailFixture, Rectangles_ReachingPastTheIntRangeTouchOnlyTheMap)
    {
        Prototypes(1);
        details.SetDetailResolution(16, 8);
        Set(15, 0, 0, 6);
        // xBase + width overflows a 32-bit sum; only in-map cells count.
        CHECK(Supported(15, 0, 2147483647, 1) == std::vector<int>({0}));
        // Covers columns -2147483647 to -1, ending just before the map's first column.
        CHECK(Supported(-2147483647, 0, 2147483647, 1).empty());
        int cell = -1;
        details.GetLayer(-2147483647, 0, 1, 1, 0, &cell);
        CHECK_EQUAL(-1, cell);
    }

    TEST_FIXTURE(DetailFixture, ZeroResolution_EveryCoverageCallReportsIt)
    {
        // With a prototype present, layer 0 is a valid index, so the resolution is the only thing
        // left to report.
        Prototypes(1);
        details.SetDetailResolution(100, 300);
        for (int call = 0; call < 3; ++call)
            ExpectLogMessageTriggeredByTest(LogType_Error, "Terrain has zero detail resolution");
        // Called directly, since Supported() would call it twice and use up two of the three
        // expected messages.
        CHECK_EQUAL(0, details.GetSupportedLayers(0, 0, 4, 4, nullptr));
        Set(0, 0, 0, 3);
        int untouched = 7;
        details.GetLayer(0, 0, 1, 1, 0, &untouched);
        CHECK_EQUAL(7, untouched);
    }

    TEST_FIXTURE(DetailFixture, SetLayer_LimitsValuesAndKeepsOnlyLayersWithCoverage)
    {
        Prototypes(3);
        details.SetDetailResolution(32, 8);
        struct Case
        {
            int written, stored;
        } cases[] = {{300, 255}, {-5, 0}, {17, 17}};
        for (const Case& c : cases)
        {
            // Keeps one instance in the patch, so the layer survives the case that stores 0 in the
            // neighbouring cell.
            Set(9, 9, 2, 1);
            Set(10, 9, 2, c.written);
            CHECK_EQUAL(c.stored, Get(10, 9, 2));
        }
        const DetailPatch& patch = details.GetPatches()[1 + 1 * 4];
        // REQUIRE ends the test on a failure, so the next check cannot index an empty layer list.
        REQUIRE CHECK_EQUAL(1u, patch.layerIndices.size());
        CHECK_EQUAL(2, patch.layerIndices[0]);
        CHECK_EQUAL(64u, patch.numberOfObjects.size());
        CHECK(!details.IsPatchDirty(1, 1));

        // Zeroing every cell takes the layer out; zeros into a patch without
        // the layer add nothing.
        Set(9, 9, 2, 0);
        // This cell still held 17 from the last case. Clearing it removes the layer's last
        // instance, and with it the layer.
        Set(10, 9, 2, 0);
        CHECK(details.IsPatchEmpty(1, 1));
        Set(0, 0, 1, 0);
        CHECK(details.IsPatchEmpty(0, 0));

        // Three prototypes make 0 to 2 valid, so 3 is the first index refused.
        ExpectLogMessageTriggeredByTest(LogType_Error, "Detail index out of bounds in DetailDatabase.SetLayers");
        Set(0, 0, 3, 1);
        CHECK(details.IsPatchEmpty(0, 0));
    }

    TEST_FIXTURE(DetailFixture, GetLayer_ReadsRectanglesAcrossPatchesRowMajor)
    {
        Prototypes(2);
        details.SetDetailResolution(32, 8);
        std::vector<int> values(6 * 3);
        for (size_t i = 0; i < values.size(); ++i)
            values[i] = int(i) + 1;
        // Columns 6..11 straddle patches 0 and 1; rows 7..9 patches 0 and 1.
        details.SetLayer(6, 7, 6, 3, 1, values.data());
        std::vector<int> back(values.size(), 0);
        details.GetLayer(6, 7, 6, 3, 1, back.data());
        CHECK(back == values);
        // Entry 2 + 1 * 6 = 8 holds 9 and belongs to cell (6 + 2, 7 + 1) = (8, 8), the first cell
        // of patch (1, 1). Mixed-up rows and columns would show here.
        CHECK_EQUAL(values[2 + 1 * 6], Get(8, 8, 1));
        // Four patches hold the layer, yet it is listed once.
        CHECK(Supported(0, 0, 32, 32) == std::vector<int>({1}));
        CHECK(Supported(16, 16, 8, 8).empty());
    }

    TEST_FIXTURE(DetailFixture, GetSupportedLayers_EdgesOfTheMap)
    {
        Prototypes(4);
        details.SetDetailResolution(16, 8);
        Set(15, 15, 3, 2);
        Set(0, 0, 1, 2);
        // Starting at the last cell of the last patch.
        CHECK(Supported(15, 15, 1, 1) == std::vector<int>({3}));
        // Wholly left of and below the map.
        CHECK(Supported(-20, 4, 5, 5).empty());
        CHECK(Supported(4, -20, 5, 5).empty());
        CHECK(Supported(0, 0, 16, 16) == std::vector<int>({1, 3}));
        // A rectangle from beyond the last cell touches nothing outside the buffer.
        int cell = -1;
        // The marker -1 proves that nothing was written; a 0 would mean the cell had been treated
        // as part of the map.
        details.GetLayer(20, 20, 1, 1, 3, &cell);
        CHECK_EQUAL(-1, cell);
    }

    TEST_FIXTURE(DetailFixture, ValidateDetails_RemovesLayersOfMissingPrototypesOncePerIndex)
    {
        Prototypes(6);
        details.SetDetailResolution(16, 8);
        // Layer 5 goes into patches (0, 0) and (1, 0), so two removals that give a single message
        // show that logging is per index, not per patch.
        Set(1, 1, 5, 4);
        Set(9, 1, 5, 4);
        Set(9, 1, 0, 4);
        Prototypes(3);
        ExpectLogMessageTriggeredByTest(LogType_Error, "Detail removed: invalid detail layer 5");
        details.ValidateDetails();
        CHECK(details.IsPatchEmpty(0, 0));
        // This patch also has layer 0, which still names a prototype and must outlive the removal
        // of layer 5.
        CHECK(!details.IsPatchEmpty(1, 0));
        CHECK_EQUAL(4, Get(9, 1, 0));
        CHECK(Supported(0, 0, 16, 16) == std::vector<int>({0}));
    }
}
