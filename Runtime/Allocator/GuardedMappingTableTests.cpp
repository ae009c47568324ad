#include <UnitTest++/UnitTest++.h>
#include "Runtime/Allocator/GuardedMappingTable.h"
#include <cstdint>
#include <map>
#include <random>

SUITE(GuardedMappingTableTests)
{
    TEST(RandomInsertsAndErases_MatchAReferenceMap)
    {
        GuardedMappingTable table;
        std::map<uintptr_t, size_t> reference;
        std::mt19937 random(7);
        for (int step = 0; step < 20000; ++step)
        {
            // Few distinct keys, so that probe runs collide and erases shift.
            uintptr_t key = 0x7f0000000000 + 16 * (random() % 600);
            const void* block = reinterpret_cast<const void*>(key);
            GuardedMappingTable::Mapping found{};
            if (random() % 2 == 0)
            {
                size_t size = random();
                CHECK(table.Insert(block, GuardedMappingTable::Mapping{reinterpret_cast<void*>(key - 4096), size}));
                reference[key] = size;
            }
            else
            {
                bool erased = table.Erase(block, &found);
                CHECK_EQUAL(reference.count(key) == 1, erased);
                if (erased)
                {
                    CHECK_EQUAL(reference[key], found.size);
                    CHECK(found.start == reinterpret_cast<void*>(key - 4096));
                }
                reference.erase(key);
            }
        }
        CHECK_EQUAL(reference.size(), table.GetCount());
        for (uintptr_t key = 0x7f0000000000; key < 0x7f0000000000 + 16 * 600; key += 16)
        {
            GuardedMappingTable::Mapping found{};
            bool present = table.Find(reinterpret_cast<const void*>(key), &found);
            CHECK_EQUAL(reference.count(key) == 1, present);
            if (present)
                CHECK_EQUAL(reference[key], found.size);
        }
        CHECK(!table.Find(nullptr, nullptr));
        CHECK(!table.Insert(nullptr, GuardedMappingTable::Mapping{}));
    }
}
