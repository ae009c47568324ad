/*
 * Runs memset32 at four start offsets with counts 0 to 11, checking the filled bytes and the guard
 * bytes around them.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Allocator/Memset32.h"
#include <cstring>

SUITE(Memset32Tests)
{
    TEST(Fill_RepeatsThePatternAndEndsWithItsFirstBytes)
    {
        const unsigned char pattern[4] = {0x78, 0x56, 0x34, 0x12};  // 0x12345678 in memory order
        for (size_t offset = 0; offset < 4; ++offset)
        {
            for (unsigned long long count = 0; count <= 11; ++count)
            {
                // Covers the furthest byte looked at: offset 3 plus count 11 puts the guard at
                // index 14.
                unsigned char buffer[32];
                memset(buffer, 0xEE, sizeof(buffer));
                memset32(buffer + offset, 0x12345678u, count);
                bool filled = true;
                for (size_t i = 0; i < count; ++i)
                    filled = filled && buffer[offset + i] == pattern[i % 4];
                CHECK(filled);
                CHECK(buffer[offset + count] == 0xEE);
                if (offset > 0)
                    CHECK(buffer[offset - 1] == 0xEE);
            }
        }
    }
}
