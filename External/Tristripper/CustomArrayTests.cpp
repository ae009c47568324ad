/*
 * Checks how CustomArray grows, what Collapse returns and how empty or zero-sized arrays behave,
 * reading the block capacities through GetFirstBlock.
 */
#include "External/Tristripper/CustomArray.h"

#include <UnitTest++/UnitTest++.h>

#include <cstring>
#include <vector>

SUITE(CustomArrayTests)
{
    std::vector<size_t> Capacities(const CustomArray& array)
    {
        std::vector<size_t> capacities;
        for (const CustomArray::CustomCell* cell = array.GetFirstBlock(); cell != nullptr; cell = cell->next)
            capacities.push_back(cell->capacity);
        return capacities;
    }

    TEST(Blocks_DoubleWhenFull_AndCollapseKeepsOrder)
    {
        CustomArray array(4096);
        for (uint32_t i = 0; i < 1024; ++i)
            array.StoreU32(i);
        // 1024 values of 4 bytes fill the first block to its last byte, so a second block here
        // would mean that it grew too early.
        CHECK(Capacities(array) == std::vector<size_t>({4096}));

        array.StoreU32(1024).StoreU32(1025);
        CHECK(Capacities(array) == std::vector<size_t>({4096, 8192}));
        CHECK_EQUAL(1026u * 4, array.GetOffset());

        const uint32_t* values = static_cast<const uint32_t*>(array.Collapse());
        REQUIRE CHECK(values != nullptr);
        for (uint32_t i = 0; i < 1026; ++i)
            CHECK_EQUAL(i, values[i]);

        std::vector<uint32_t> destination(1026);
        CHECK(array.Collapse(destination.data()) == destination.data());
        CHECK_EQUAL(1025u, destination[1025]);
    }

    TEST(EmptyArray_CollapsesToNull)
    {
        CustomArray array(4096);
        CHECK(array.Collapse() == nullptr);
        CHECK_EQUAL(0u, array.GetOffset());
    }

    TEST(CheckArray_OpensABlockLargeEnoughForTheRequest)
    {
        CustomArray array(16);
        array.StoreU32(1);
        // 12 of the 16 bytes are free and doubling would give just 32, so the request itself has
        // to set the size of the new block.
        CHECK(array.CheckArray(100));
        std::vector<size_t> capacities = Capacities(array);
        REQUIRE CHECK_EQUAL(2u, capacities.size());
        CHECK(capacities[1] >= 100);

        // Room enough already: no new block.
        CHECK(array.CheckArray(100));
        // CheckArray marks nothing as used, so the repeated request finds the same free bytes.
        CHECK_EQUAL(2u, Capacities(array).size());
    }

    TEST(ZeroStartSize_StillStoresValues)
    {
        CustomArray array(0);
        // The blocks grow through 0, 4, 8, 16 and 32 bytes, so the ten values are spread over four
        // of them.
        for (uint32_t i = 0; i < 10; ++i)
            array.StoreU32(i * 3);
        const uint32_t* values = static_cast<const uint32_t*>(array.Collapse());
        REQUIRE CHECK(values != nullptr);
        for (uint32_t i = 0; i < 10; ++i)
            CHECK_EQUAL(i * 3, values[i]);
    }
}
