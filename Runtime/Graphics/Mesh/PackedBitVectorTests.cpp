#include <UnitTest++/UnitTest++.h>
#include "Runtime/Graphics/Mesh/PackedBitVector.h"
#include <cmath>
#include <limits>
#include <vector>

namespace
{
    std::vector<uint32_t> Fields(const PackedIntVector& vector)
    {
        std::vector<uint32_t> out(vector.m_NumItems);
        if (!out.empty())
            vector.UnpackInts(out.data());
        return out;
    }
}

SUITE(PackedBitVectorTests)
{
    TEST(Ints_UseJustEnoughBits_LeastSignificantFirst)
    {
        struct Case
        {
            std::vector<uint32_t> values;
            int bits;
            std::vector<uint8_t> bytes;
        };
        const Case cases[] = {
            {{0, 1, 2, 3}, 2, {0xE4}},
            {{0, 0, 0}, 0, {}},
            {{31, 1}, 5, {0x3F, 0x00}},
            {{65535}, 16, {0xFF, 0xFF}},
            {{0xFFFFFFFFu, 7}, 32, {0xFF, 0xFF, 0xFF, 0xFF, 7, 0, 0, 0}},
        };
        for (const Case& c : cases)
        {
            PackedIntVector vector;
            vector.PackInts(c.values.data(), c.values.size());
            CHECK_EQUAL(c.bits, int(vector.m_BitSize));
            CHECK(c.bytes == std::vector<uint8_t>(vector.m_Data.begin(), vector.m_Data.end()));
            CHECK(c.values == Fields(vector));
        }
        // The 16-bit form.
        const uint16_t shorts[3] = {5, 0, 9};
        PackedIntVector vector;
        vector.PackInts(shorts, 3);
        uint16_t back[3] = {};
        CHECK(vector.UnpackInts(back));
        CHECK_EQUAL(9, back[2]);
    }

    TEST(Floats_QuantiseBetweenTheirExtremes)
    {
        const float values[3] = {0, 0.5F, 1};
        PackedFloatVector vector;
        vector.PackFloats(values, 1, 4, 3, 8, false);
        CHECK_EQUAL(8, int(vector.m_BitSize));
        CHECK(std::vector<uint8_t>({0, 128, 255}) == std::vector<uint8_t>(vector.m_Data.begin(), vector.m_Data.end()));
        float back[3] = {};
        CHECK(vector.UnpackFloats(back, 1, 4));
        CHECK_EQUAL(0.0F, back[0]);
        CHECK_EQUAL(float(128.0 / 255.0), back[1]);
        CHECK_EQUAL(1.0F, back[2]);

        // Chunks out of an interleaved array, read back from an offset.
        const float interleaved[3][3] = {{1, 2, 99}, {3, 4, 99}, {5, 6, 99}};
        PackedFloatVector chunks;
        chunks.PackFloats(&interleaved[0][0], 2, 12, 3, 16, false);
        CHECK_EQUAL(6u, chunks.m_NumItems);
        float pair[2] = {};
        CHECK(chunks.UnpackFloats(pair, 2, 8, 2, 1));
        CHECK_CLOSE(3.0F, pair[0], 1e-3F);
        CHECK_CLOSE(4.0F, pair[1], 1e-3F);
    }

    TEST(Floats_EdgeCasesOfTheWidth)
    {
        struct Case
        {
            std::vector<float> values;
            int bitSize;
            bool adjust;
            int storedBits;
            size_t bytes;
        };
        const Case cases[] = {
            {{2, 2, 2}, 8, false, 0, 0},   // all equal: nothing stored
            {{0, 4}, 8, true, 10, 3},      // range 4 adds two bits
            {{0, 1}, 8, true, 8, 2},       // range 1 leaves the width
            {{0, 0.5F}, 8, true, 7, 2},    // range 0.5 takes one away
            {{0, 1}, 40, false, 32, 8},    // at most 32 bits
        };
        for (const Case& c : cases)
        {
            PackedFloatVector vector;
            vector.PackFloats(c.values.data(), 1, 4, int(c.values.size()), c.bitSize, c.adjust);
            CHECK_EQUAL(c.storedBits, int(vector.m_BitSize));
            CHECK_EQUAL(c.bytes, vector.m_Data.size());
            std::vector<float> back(c.values.size());
            CHECK(vector.UnpackFloats(back.data(), 1, 4));
            CHECK_CLOSE(c.values.back(), back.back(), 1e-5F);
        }
        PackedFloatVector empty;
        empty.PackFloats(nullptr, 1, 4, 0, 8, false);
        CHECK_EQUAL(0u, empty.m_NumItems);
        CHECK_EQUAL(-std::numeric_limits<float>::infinity(), empty.m_Range);
        CHECK_EQUAL(std::numeric_limits<float>::infinity(), empty.m_Start);
        CHECK_EQUAL(8, int(empty.m_BitSize));
        CHECK(empty.m_Data.empty());
    }

    TEST(Floats_NonFiniteValues_PackAsTheEndsOfTheRangeOrItsStart)
    {
        const float nan = std::numeric_limits<float>::quiet_NaN();
        const float inf = std::numeric_limits<float>::infinity();
        struct Case
        {
            std::vector<float> values;
            std::vector<float> back;
        };
        const Case cases[] = {
            {{1, nan, inf, -inf, 2}, {1, 1, 2, 1, 2}},
            {{nan, nan}, {0, 0}},
            {{inf, -inf, 3}, {3, 3, 3}},
        };
        for (const Case& c : cases)
        {
            PackedFloatVector vector;
            vector.PackFloats(c.values.data(), 1, 4, int(c.values.size()), 8, true);
            CHECK(vector.IsValid());
            std::vector<float> back(c.values.size(), -1.0F);
            CHECK(vector.UnpackFloats(back.data(), 1, 4));
            CHECK(c.back == back);
        }
    }

    // The values run from the start to start + range; a stored start or end
    // that is no float (NaN, infinite, past the largest float) is refused
    // rather than converted.
    TEST(StoredFloatFields_WhoseValuesAreNoFloats_AreRefused)
    {
        const float nan = std::numeric_limits<float>::quiet_NaN();
        const float inf = std::numeric_limits<float>::infinity();
        const float largest = std::numeric_limits<float>::max();
        struct Case
        {
            float start;
            float range;
            uint8_t bits;
            bool valid;
        };
        const Case cases[] = {
            {nan, 1, 8, false},
            {0, nan, 8, false},
            {inf, 0, 0, false},
            {0, -inf, 8, false},
            {largest, largest, 8, false},
            {-largest, -largest, 8, false},
            {1e20F, 1e20F, 8, true},
            {largest, nan, 0, true},   // width 0: every value is the start
            {-largest, 2 * 1e38F, 8, true},
        };
        for (const Case& c : cases)
        {
            PackedFloatVector vector;
            vector.m_NumItems = 2;
            vector.m_BitSize = c.bits;
            vector.m_Start = c.start;
            vector.m_Range = c.range;
            vector.m_Data.resize_initialized(c.bits == 0 ? 0 : 2, 0xFF);
            CHECK_EQUAL(c.valid, vector.IsValid());
            float back[2] = {7, 7};
            CHECK_EQUAL(c.valid, vector.UnpackFloats(back, 1, 4));
            CHECK(c.valid || back[0] == 7.0F);
        }
        // No items: the fields say nothing, as the writer leaves them for none.
        PackedFloatVector empty;
        empty.PackFloats(nullptr, 1, 4, 0, 8, false);
        CHECK(empty.IsValid());
    }

    TEST(Quaternions_StoreTheSmallestThree)
    {
        const float identity[4] = {0, 0, 0, 1};
        PackedQuatVector vector;
        vector.PackQuats(identity, 1);
        CHECK_EQUAL(4u, vector.m_Data.size());
        uint32_t word = 0;
        memcpy(&word, vector.m_Data.data(), 4);
        CHECK_EQUAL(3u, word & 7);
        CHECK_EQUAL(255u, (word >> 3) & 0x1FF);
        CHECK_EQUAL(511u, (word >> 12) & 0x3FF);
        CHECK_EQUAL(511u, (word >> 22) & 0x3FF);
        float back[4] = {};
        CHECK(vector.UnpackQuats(back));
        CHECK_EQUAL(float(255.0 / 255.5 - 1.0), back[0]);
        CHECK_EQUAL(float(511.0 / 511.5 - 1.0), back[1]);
        CHECK(back[0] < 0.0F);
        CHECK_CLOSE(1.0F, back[3], 1e-5F);

        const float negative[4] = {0.1F, -0.9F, 0.3F, 0.2F};
        PackedQuatVector flipped;
        flipped.PackQuats(negative, 1);
        CHECK(flipped.UnpackQuats(back));
        CHECK(back[1] < -0.85F);
        CHECK_CLOSE(0.3F, back[2], 0.01F);
    }

    TEST(StoredFields_ThatPromiseMoreThanTheirBytes_AreRefused)
    {
        struct Case
        {
            uint32_t items;
            uint8_t bits;
            size_t bytes;
            bool valid;
        };
        const Case cases[] = {
            {4, 2, 1, true},
            {5, 2, 1, false},
            {3, 33, 100, false},
            {0xFFFFFFFFu, 32, 8, false},  // the byte count needs 64 bits
            {1000, 0, 0, true},
        };
        for (const Case& c : cases)
        {
            PackedIntVector ints;
            ints.m_NumItems = c.items;
            ints.m_BitSize = c.bits;
            ints.m_Data.resize_initialized(c.bytes, 0xFF);
            CHECK_EQUAL(c.valid, ints.IsValid());
            PackedFloatVector floats;
            floats.m_NumItems = c.items;
            floats.m_BitSize = c.bits;
            floats.m_Data.resize_initialized(c.bytes, 0xFF);
            CHECK_EQUAL(c.valid, floats.IsValid());
        }
        PackedIntVector shortData;
        shortData.m_NumItems = 5;
        shortData.m_BitSize = 2;
        shortData.m_Data.resize_initialized(1, 0);
        uint32_t out[5] = {7, 7, 7, 7, 7};
        CHECK(!shortData.UnpackInts(out));
        CHECK_EQUAL(7u, out[0]);

        // Asking for more floats than stored is refused as well.
        const float values[2] = {0, 1};
        PackedFloatVector floats;
        floats.PackFloats(values, 1, 4, 2, 8, false);
        float back[4];
        CHECK(!floats.UnpackFloats(back, 1, 4, 1, 2));
        PackedQuatVector quats;
        quats.m_NumItems = 2;
        quats.m_Data.resize_initialized(4, 0);
        CHECK(!quats.UnpackQuats(back));
    }
}
