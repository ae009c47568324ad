/*
 * Checks the table of navigation areas: its default names and costs, lookup by name, range checks,
 * and how it reads stored tables that are short, renamed, byte-swapped or lacking the field. Small
 * structs with their own Transfer play the part of file contents, so a test can store tables the
 * class itself would not write. They are streamed or matched by name into the fixture's table,
 * whose names and costs are then compared. The last test writes a real table and reads it back.
 */
#include "Runtime/AI/Internal/NavMeshAreas.h"
#include "Runtime/Serialize/testing/ReadStoredFormSafely.h"
#include "Runtime/Serialize/testing/StreamedStoredForm.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"

#include <UnitTest++/UnitTest++.h>

#include <string>
#include <vector>

namespace
{
    typedef NavMeshAreas::NavMeshAreaData AreaData;

    // The stored form of a table: its areas array as a file holds it.
    struct StoredAreas
    {
        // A read that matches by name finds the array through this member's name, so it has to
        // stay the same as the field in the table.
        dynamic_array<AreaData> areas{kMemTempAlloc};

        DECLARE_SERIALIZE(NavMeshAreas)
    };

    template<class TransferFunction>
    void StoredAreas::Transfer(TransferFunction& transfer)
    {
        TRANSFER(areas);
    }

    // A stored form without the areas field.
    struct StoredWithoutAreas
    {
        // Gives the stored form some content, but no field that the table knows.
        int other = 7;

        DECLARE_SERIALIZE(NavMeshAreas)
    };

    template<class TransferFunction>
    void StoredWithoutAreas::Transfer(TransferFunction& transfer)
    {
        TRANSFER(other);
    }

    // The result is only as long as the list. Tests that need a full-length table have to resize
    // it afterwards.
    StoredAreas Stored(std::initializer_list<std::pair<const char*, float>> areas)
    {
        StoredAreas stored;
        for (const auto& area : areas)
        {
            AreaData data;
            data.name = area.first;
            data.cost = area.second;
            stored.areas.push_back(data);
        }
        return stored;
    }

    struct AreasFixture : TestFixtureBase
    {
        AreasFixture() : table(*NewTestObject<NavMeshAreas>(true)) {}

        // Takes a snapshot of the whole table, so a test can show that a refused write changed no
        // entry.
        std::vector<float> Costs() const
        {
            std::vector<float> costs;
            for (unsigned int i = 0; i < NavMeshAreas::kAreaCount; ++i)
                costs.push_back(table.GetArea(i).cost);
            return costs;
        }

        NavMeshAreas& table;
    };
}

SUITE(NavMeshAreasTests)
{
    TEST_FIXTURE(AreasFixture, Reset_GivesTheThreeNamedAreasAndUnitCostsElsewhere)
    {
        CHECK_EQUAL("Walkable", table.GetArea(0).name);
        CHECK_EQUAL("Not Walkable", table.GetArea(1).name);
        CHECK_EQUAL("Jump", table.GetArea(2).name);
        CHECK_EQUAL(1.0F, table.GetAreaCost(0));
        CHECK_EQUAL(1.0F, table.GetAreaCost(1));
        CHECK_EQUAL(2.0F, table.GetAreaCost(2));
        // Areas without a name still have a cost of 1, but they are left out of the list of names
        // checked below.
        for (unsigned int i = 3; i < NavMeshAreas::kAreaCount; ++i)
        {
            CHECK(table.GetArea(i).name.empty());
            CHECK_EQUAL(1.0F, table.GetAreaCost(i));
        }
        CHECK(table.GetAreaNames() == std::vector<std::string>({"Walkable", "Not Walkable", "Jump"}));
    }

    TEST_FIXTURE(AreasFixture, GetAreaFromName_MatchesExactlyAndFallsBackForDefault)
    {
        const struct
        {
            const char* name;
            // Matching is by case and whole length. The empty name finds the first unnamed area,
            // which is 3 in a fresh table.
            int area;
        } cases[] = {{"Walkable", 0}, {"Jump", 2}, {"jump", -1}, {"Jum", -1}, {"", 3}};
        for (const auto& c : cases)
            CHECK_EQUAL(c.area, table.GetAreaFromName(c.name));

        // The expected message has to be announced before the call that logs it.
        ExpectLogMessageTriggeredByTest(LogType_Warning, NavMeshAreas::s_WarningUsingObsoleteAreaName);
        CHECK_EQUAL(0, table.GetAreaFromName("Default"));
    }

    TEST_FIXTURE(AreasFixture, GetAreaFromName_EmptyNameWithNoEmptyAreaAndStoredDefault)
    {
        StoredAreas stored;
        // Every slot gets a name, so an empty name has nothing to match, and "Default" sits at 5
        // to tell a real match from the fallback to area 0.
        for (int i = 0; i < NavMeshAreas::kAreaCount; ++i)
        {
            AreaData data;
            data.name = i == 5 ? std::string("Default") : "Area" + std::to_string(i);
            stored.areas.push_back(data);
        }
        ReadStoredFormStreamed<false>(stored, table);
        CHECK_EQUAL(-1, table.GetAreaFromName(""));
        // A real area of that name wins, without a warning.
        CHECK_EQUAL(5, table.GetAreaFromName("Default"));
    }

    TEST_FIXTURE(AreasFixture, SetAreaCost_StoresAnyValueInRangeAndRefusesPastTheTable)
    {
        table.SetAreaCost(31, 0.5F);
        CHECK_EQUAL(0.5F, table.GetAreaCost(31));
        // Negative costs are stored as given; only the index is checked.
        table.SetAreaCost(4, -3.0F);
        CHECK_EQUAL(-3.0F, table.GetAreaCost(4));

        const std::vector<float> before = Costs();
        // 32 is the first index past the table, and 0xFFFFFFFF is what -1 turns into as an
        // unsigned index. The setter and the getter each log their own error, so two are expected
        // in each round, and the refused read gives 0.
        for (unsigned int index : {32u, 0xFFFFFFFFu})
        {
            ExpectLogMessageTriggeredByTest(LogType_Error, "Index out of bounds");
            table.SetAreaCost(index, 5.0F);
            ExpectLogMessageTriggeredByTest(LogType_Error, "Index out of bounds");
            CHECK_EQUAL(0.0F, table.GetAreaCost(index));
        }
        CHECK(Costs() == before);
    }

    TEST_FIXTURE(AreasFixture, StoredDefaultArea_LoadsAsWalkableWithItsCost_InBothByteOrders)
    {
        // The byte order is a template argument, so a run-time flag has to choose between two
        // separate calls.
        for (bool swapped : {false, true})
        {
            StoredAreas stored = Stored({{"Default", 3.0F}, {"Not Walkable", 1.0F}, {"Jump", 4.0F}});
            // Pads the three named areas to a full table of 32.
            stored.areas.resize_initialized(NavMeshAreas::kAreaCount);
            if (swapped)
                ReadStoredFormStreamed<true>(stored, table);
            else
                ReadStoredFormStreamed<false>(stored, table);
            CHECK_EQUAL("Walkable", table.GetArea(0).name);
            CHECK_EQUAL(3.0F, table.GetAreaCost(0));
            CHECK_EQUAL(4.0F, table.GetAreaCost(2));
        }
    }

    TEST_FIXTURE(AreasFixture, ShortStoredTable_KeepsTheAreasPastItsEnd)
    {
        table.SetAreaCost(10, 6.0F);
        // Two stored areas replace only entries 0 and 1. "Jump" at 2 and the cost set at 10 must
        // survive the read.
        StoredAreas stored = Stored({{"Ground", 2.5F}, {"Water", 9.0F}});
        ReadStoredFormStreamed<false>(stored, table);
        CHECK_EQUAL("Ground", table.GetArea(0).name);
        CHECK_EQUAL(9.0F, table.GetAreaCost(1));
        CHECK_EQUAL("Jump", table.GetArea(2).name);
        CHECK_EQUAL(6.0F, table.GetAreaCost(10));
    }

    TEST_FIXTURE(AreasFixture, NameMatchingRead_WithoutAreasLeavesTheTable_WithAreasReadsThem)
    {
        table.SetAreaCost(7, 8.0F);
        StoredWithoutAreas without;
        // No field matches, so the read must leave the table as it was, changed cost included.
        ReadStoredFormSafely(without, "NavMeshAreas", table);
        CHECK_EQUAL(8.0F, table.GetAreaCost(7));
        CHECK_EQUAL("Jump", table.GetArea(2).name);

        StoredAreas stored = Stored({{"Ground", 2.5F}});
        ReadStoredFormSafely(stored, "NavMeshAreas", table);
        CHECK_EQUAL("Ground", table.GetArea(0).name);
        CHECK_EQUAL(2.5F, table.GetAreaCost(0));
    }

    TEST_FIXTURE(AreasFixture, WrittenTable_ReadsBackIntoAFreshTable)
    {
        table.SetAreaCost(20, 4.5F);
        NavMeshAreas& copy = *NewTestObject<NavMeshAreas>(true);
        // Makes sure the copy differs beforehand, so that 4.5 can only have come from the stored
        // bytes.
        copy.SetAreaCost(20, 1.0F);
        const dynamic_array<uint8_t> bytes = WriteStoredForm<false>(table);
        MemoryCacheReader source(bytes);
        StreamedBinaryRead<false> reader;
        CachedReader& cache = reader.Init(kNoTransferInstructionFlags, copy.GetMemoryLabel());
        cache.InitRead(source, 0, bytes.size());
        copy.VirtualRedirectTransfer(reader);
        // The reader must end exactly where the writer did; a difference would mean the two
        // disagree on the layout.
        CHECK_EQUAL(bytes.size(), cache.End());
        CHECK_EQUAL(4.5F, copy.GetAreaCost(20));
        CHECK_EQUAL("Jump", copy.GetArea(2).name);
    }
}
