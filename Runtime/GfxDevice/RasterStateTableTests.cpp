/*
 * Exercises the raster state table through its public calls: sharing and counting of records,
 * freeing the record a device has current, and moving one table into another. Size shows when a
 * record is really gone.
 */
#include "Runtime/GfxDevice/RasterStateTable.h"
#include <UnitTest++/UnitTest++.h>
#include <utility>

namespace rasterstatetabletest
{
    // The other fields keep their defaults, so two results are equal exactly when both biases
    // match.
    GfxRasterState Biased(int32_t bias, float slope)
    {
        GfxRasterState state;
        state.depthBias = bias;
        state.slopeScaledDepthBias = slope;
        return state;
    }
}

SUITE(RasterStateTableTests)
{
    using rasterstatetabletest::Biased;

    TEST(EqualDescriptions_ShareARecordThatLivesUntilItsLastHolderLetsGo)
    {
        RasterStateTable table;
        const DeviceRasterState* current = nullptr;
        const DeviceRasterState* first = table.Acquire(Biased(1, 0.5f));
        // This comparison also takes a second hold on the record, which is why two releases are
        // needed below.
        CHECK(first == table.Acquire(Biased(1, 0.5f)));
        CHECK(first != table.Acquire(Biased(1, 0.75f)));
        CHECK_EQUAL(2u, table.Size());
        table.Release(first, current);
        CHECK_EQUAL(2u, table.Size());
        // The first release took the count from 2 to 1 and kept the record; this one frees it,
        // leaving only the 0.75 slope.
        table.Release(first, current);
        CHECK_EQUAL(1u, table.Size());
        // Gone: a second release of it, or a pointer never given, changes nothing.
        DeviceRasterState foreign;
        // The address is stale by now, which is fine because Release only looks it up.
        table.Release(first, current);
        table.Release(&foreign, current);
        CHECK_EQUAL(1u, table.Size());
        CHECK(current == nullptr);
    }

    TEST(FreeingTheCurrentRecord_LeavesCurrentOnACopyOfItsDescription)
    {
        struct Case
        {
            const char* what;
            bool releasedIsCurrent;
        } cases[] = {{"the current record", true}, {"another record", false}};
        for (const Case& c : cases)
        {
            RasterStateTable table;
            const DeviceRasterState* kept = table.Acquire(Biased(0, 0.0f));
            const DeviceRasterState* released = table.Acquire(Biased(3, 1.5f));
            const DeviceRasterState* current = c.releasedIsCurrent ? released : kept;
            table.Release(released, current);
            if (c.releasedIsCurrent)
            {
                // Current now points at the copy inside the table, so it can be read below
                // although the record is freed.
                CHECK(current != released && current != kept && current != nullptr);
                CHECK_EQUAL(3, current->sourceState.depthBias);
                CHECK_EQUAL(1.5f, current->sourceState.slopeScaledDepthBias);
                // A new record never takes the copy's place.
                CHECK(current != table.Acquire(Biased(3, 1.5f)));
            }
            else
                CHECK(current == kept);
            // In the first case the kept record and the one acquired again make 2; in the second
            // only the kept one remains.
            CHECK_EQUAL(c.releasedIsCurrent ? 2u : 1u, table.Size());
        }
    }

    TEST(MovedTable_TakesTheRecords_AndTheEmptiedOneFreesWhatTheTargetHeld)
    {
        RasterStateTable table;
        table.Acquire(Biased(1, 0.0f));
        RasterStateTable other;
        other.Acquire(Biased(2, 0.0f));
        other.Acquire(Biased(3, 0.0f));
        // The assignment swaps, so other now holds the bias 1 record and frees it when it is
        // destroyed.
        table = std::move(other);
        CHECK_EQUAL(2u, table.Size());
        const DeviceRasterState* current = nullptr;
        // The hold taken through other moved along with its record, so this one makes it 2 and
        // both releases below are needed. Bias 2 is what remains.
        const DeviceRasterState* three = table.Acquire(Biased(3, 0.0f));
        table.Release(three, current);
        table.Release(three, current);
        CHECK_EQUAL(1u, table.Size());
    }
}
