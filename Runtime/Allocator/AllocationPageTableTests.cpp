#include <UnitTest++/UnitTest++.h>
#include "Runtime/Allocator/AllocationPageTable.h"
#include <cstdint>

namespace
{
    // Addresses are only looked up, never read, so any value will do.
    const void* At(uintptr_t address) { return reinterpret_cast<const void*>(address); }

    size_t PathBytes()
    {
        size_t bytes = 0;
        for (size_t tableBytes : AllocationPageTable::kTableBytes)
            bytes += tableBytes;
        return bytes;
    }
}

SUITE(AllocationPageTableTests)
{
    TEST(TableSizes_CoverTheFourIndexRanges)
    {
        CHECK_EQUAL(4097u * 8, AllocationPageTable::kTableBytes[0]);
        CHECK_EQUAL(4097u * 8, AllocationPageTable::kTableBytes[1]);
        CHECK_EQUAL(2049u * 8, AllocationPageTable::kTableBytes[2]);
        CHECK_EQUAL(9u * 8, AllocationPageTable::kTableBytes[3]);
    }

    TEST(Contains_AnswersPerSixteenByteGranule)
    {
        AllocationPageTable table;
        const uintptr_t block = 0x7f1234567890;
        CHECK(table.Insert(At(block)));
        CHECK(table.Contains(At(block)));
        CHECK(table.Contains(At(block + 15)));  // same granule
        CHECK(!table.Contains(At(block + 16)));
        CHECK(!table.Contains(At(block - 16)));
        CHECK(!table.Contains(At(block | (uintptr_t(1) << 48))));
        CHECK(!table.Insert(At(uintptr_t(1) << 48)));
        table.Erase(At(block));
        CHECK(!table.Contains(At(block)));
    }

    TEST(Tables_AreMadePerLevelAndFreedWithTheirLastAddress)
    {
        const size_t* bytes = AllocationPageTable::kTableBytes;
        const uintptr_t base = 0x7f0000000000;
        // Each address differs from the base in the index of one level.
        struct { uintptr_t address; size_t tableBytesAfter; } steps[] = {
            {base, PathBytes()},
            {base + 0x10, PathBytes()},                                        // same leaf word
            {base + 0x400, PathBytes()},                                       // same leaf, other word
            {base + 0x2000, PathBytes() + bytes[3]},                           // new leaf
            {base + 0x1000000, PathBytes() + 2 * bytes[3] + bytes[2]},         // new third level
            {base + 0x1000000000, 2 * PathBytes() + 2 * bytes[3] + bytes[2] - bytes[0]},
        };
        AllocationPageTable table;
        for (auto& step : steps)
        {
            CHECK(table.Insert(At(step.address)));
            CHECK_EQUAL(step.tableBytesAfter, table.GetTableBytes());
        }
        for (auto& step : steps)
            CHECK(table.Contains(At(step.address)));
        // Inserting twice counts once: one erase clears it.
        CHECK(table.Insert(At(base)));
        table.Erase(At(base));
        CHECK(!table.Contains(At(base)));
        CHECK(table.Contains(At(base + 0x10)));
        for (auto& step : steps)
            table.Erase(At(step.address));
        CHECK_EQUAL(0u, table.GetTableBytes());
    }

    TEST(ErasingWithoutRelease_KeepsThePathForAReinsert)
    {
        AllocationPageTable table;
        const uintptr_t address = 0x7f00deadbee0;
        CHECK(table.Insert(At(address)));
        table.Erase(At(address), false);
        CHECK(!table.Contains(At(address)));
        CHECK_EQUAL(PathBytes(), table.GetTableBytes());
        CHECK(table.Insert(At(address)));
        table.Erase(At(address), false);
        table.ReleaseEmptyTables(At(address));
        CHECK_EQUAL(0u, table.GetTableBytes());
    }

    TEST(ReservedTables_ServeTheNextPathAndGoWithTheRoot)
    {
        AllocationPageTable table;
        const uintptr_t first = 0x7f0000000000;
        CHECK(table.Insert(At(first)));
        CHECK(table.ReserveTables());
        const size_t reserved = table.GetTableBytes();
        CHECK_EQUAL(2 * PathBytes() - AllocationPageTable::kTableBytes[0], reserved);
        CHECK(table.Insert(At(0x7e0000000000)));  // a fresh path below the root
        CHECK_EQUAL(reserved, table.GetTableBytes());
        table.Erase(At(first));
        table.Erase(At(0x7e0000000000));
        CHECK_EQUAL(0u, table.GetTableBytes());
    }
}
