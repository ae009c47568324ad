// Multi-block file data: 128 KiB through 1024-byte blocks in one piece and in
// random small pieces; block seams, blocks never written, Lock's three forms
// and shortening.
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Math/Random/Rand.h"
#include "Runtime/Utilities/dynamic_array.h"
#include "Runtime/VirtualFileSystem/MemoryFileSystem/MultiBlocksMemoryFileData.h"
#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
    // This is 128 blocks of 1024 bytes, more than the 64 table entries a new file starts with, so
    // the table has to grow.
    const uint64_t kDataSize = 131072;

    struct MultiBlocksMemoryFileDataTestsFixture
    {
        // Each 4-byte word holds its own offset, so no two words are alike and a misplaced or
        // swapped block fails the comparison.
        MultiBlocksMemoryFileDataTestsFixture() : data(kMemDynamicArray)
        {
            data.resize_uninitialized(kDataSize);
            for (uint32_t k = 0; k < kDataSize; k += 4)
                std::memcpy(&data[k], &k, 4);
        }

        // Blocks smaller than the default put many seams in the data. The caller gives the object
        // up with Release.
        static MultiBlocksMemoryFileData* NewFileData(uint32_t blockSize = 1024)
        {
            return NORVO_NEW(MultiBlocksMemoryFileData, kMemFile)(kMemFile, blockSize);
        }

        dynamic_array<uint8_t> data;
    };

    std::vector<uint8_t> ReadAll(const MemoryFileData& file)
    {
        std::vector<uint8_t> bytes(size_t(file.Size()));
        file.Read(0, bytes.size(), bytes.data());
        return bytes;
    }
}

SUITE(MultiBlocksMemoryFileDataTests)
{
    TEST_FIXTURE(MultiBlocksMemoryFileDataTestsFixture, Write_DataWithSmallChunks_ReturnsTrueAndCorrectActualSize)
    {
        MultiBlocksMemoryFileData* file = NewFileData();
        Rand random(0);
        for (uint64_t position = 0; position < kDataSize;)
        {
            // With 0 to 4095 bytes, one write can touch up to five blocks: 1 byte, three full
            // blocks and 1022 bytes. Zero stores nothing, and the loop draws again.
            uint64_t n = random.Get() & 0xFFF;
            if (n > kDataSize - position)
                n = kDataSize - position;
            const uint64_t written = file->Write(position, n, &data[position]);
            CHECK_EQUAL(n, written);
            position += written;
        }
        CHECK_EQUAL(kDataSize, file->Size());
        file->Release();
    }

    TEST_FIXTURE(MultiBlocksMemoryFileDataTestsFixture, Read_DataInSmallChunks_ReturnsTrueAndMatchesTestData)
    {
        MultiBlocksMemoryFileData* file = NewFileData();
        CHECK_EQUAL(kDataSize, file->Write(0, kDataSize, data.data()));
        dynamic_array<uint8_t> read(kDataSize, kMemTempAlloc);
        Rand random(0);
        uint64_t position = 0;
        while (position < kDataSize)
        {
            // Not lowered to what is left: the last read reaches past the end.
            const uint64_t n = random.Get() & 0xFFF;
            // Read stops at the file's length, which equals the array's size, so the last call
            // puts nothing past the end of read.
            position += file->Read(position, n, &read[position]);
        }
        CHECK_EQUAL(kDataSize, position);
        CHECK_EQUAL(0, std::memcmp(read.data(), data.data(), kDataSize));
        file->Release();
    }

    TEST_FIXTURE(MultiBlocksMemoryFileDataTestsFixture, Read_AllData_ReturnsTrueAndMatchesTestData)
    {
        MultiBlocksMemoryFileData* file = NewFileData();
        dynamic_array<uint8_t> read(kDataSize, kMemTempAlloc);
        CHECK_EQUAL(kDataSize, file->Write(0, kDataSize, data.data()));
        CHECK_EQUAL(kDataSize, file->Read(0, kDataSize, read.data()));
        CHECK_EQUAL(0, std::memcmp(read.data(), data.data(), kDataSize));
        file->Release();
    }

    TEST(Write_AcrossTheBlockSeam_AndBlocksNeverWrittenReadAsZeros)
    {
        MultiBlocksMemoryFileData file(kMemTempAlloc);
        const uint8_t bytes[4] = {1, 2, 3, 4};
        // 8190 and 8191 in block 0, 8192 and 8193 in block 1.
        CHECK_EQUAL(4u, file.Write(8190, 4, bytes));
        // Three blocks further on: blocks 2 to 4 are never written.
        CHECK_EQUAL(4u, file.Write(5 * 8192 + 10, 4, bytes));
        // That is 40974 bytes: the length ends at the last byte written, not at the end of its
        // block.
        CHECK_EQUAL(5 * 8192 + 14u, file.Size());
        std::vector<uint8_t> all = ReadAll(file);
        CHECK_ARRAY_EQUAL(bytes, &all[8190], 4);
        CHECK_ARRAY_EQUAL(bytes, &all[5 * 8192 + 10], 4);
        size_t nonZero = 0;
        for (uint8_t b : all)
            nonZero += b != 0;
        // The two writes of four non-zero bytes account for all 8, so the unwritten parts of
        // blocks 0, 1 and 5 and the whole of blocks 2 to 4 are zeros.
        CHECK_EQUAL(8u, nonZero);
    }

    TEST(Lock_HandsOutACopyTheFirstBlockOrNull_ByLength)
    {
        struct Case
        {
            uint64_t length;
            bool expectNull;
            bool expectInPlace;   // writes through the pointer reach the data
        };
        // With the default 8192-byte blocks, 9000 bytes need two blocks and get a copy, 100 fit in
        // the first block, and 0 has nothing to point at.
        const Case cases[] = {{9000, false, false}, {100, false, true}, {0, true, false}};
        for (const Case& c : cases)
        {
            MultiBlocksMemoryFileData file(kMemTempAlloc);
            std::vector<uint8_t> content(size_t(c.length));
            for (size_t i = 0; i < content.size(); ++i)
                content[i] = uint8_t(i * 7 + 1);
            file.Write(0, c.length, content.data());

            // Starts non-null so that the null expected for an empty file must come from Lock.
            void* pointer = reinterpret_cast<void*>(1);
            CHECK(file.Lock(&pointer));
            CHECK_EQUAL(c.expectNull, pointer == nullptr);
            if (pointer != nullptr)
            {
                CHECK_EQUAL(0, std::memcmp(pointer, content.data(), content.size()));
                // content[0] is 1, so 0xEE shows whether the change reached the file or just the
                // copy.
                static_cast<uint8_t*>(pointer)[0] = 0xEE;
            }
            // Needed for the null pointer too, because Lock keeps the mutex whenever it succeeds.
            file.Unlock(pointer);
            uint8_t first = 0;
            file.Read(0, 1, &first);
            if (!c.expectNull)
                CHECK_EQUAL(c.expectInPlace ? 0xEE : content[0], first);
        }
    }

    TEST(SetLength_ShorterKeepsTheBytesBelow_LongerAddsZeros)
    {
        MultiBlocksMemoryFileData file(kMemTempAlloc);
        std::vector<uint8_t> content(10000, 0xAB);
        file.Write(0, content.size(), content.data());
        // Frees block 1 but keeps block 0, with old 0xAB bytes from 100 to 8191.
        file.SetLength(100);
        CHECK_EQUAL(100u, file.Size());
        // Those leftovers must be cleared as the length passes over them, and block 1 comes back
        // unwritten.
        file.SetLength(9000);
        std::vector<uint8_t> all = ReadAll(file);
        CHECK_EQUAL(9000u, all.size());
        // Exactly 100 in the whole file, together with 100 in its first 100 bytes, means nothing
        // stale is left above.
        CHECK_EQUAL(100, int(std::count(all.begin(), all.end(), uint8_t(0xAB))));
        CHECK(std::count(all.begin(), all.begin() + 100, uint8_t(0xAB)) == 100);
    }

    TEST(Read_AtOrPastTheEnd_CopiesNothing)
    {
        MultiBlocksMemoryFileData file(kMemTempAlloc);
        const uint8_t bytes[3] = {5, 6, 7};
        file.Write(0, 3, bytes);
        uint8_t out[8] = {};
        CHECK_EQUAL(0u, file.Read(3, 8, out));
        CHECK_EQUAL(0u, file.Read(~0ull, 8, out));
        CHECK_EQUAL(1u, file.Read(2, 8, out));
        CHECK_EQUAL(7, out[0]);
        // An end that would pass 64 bits stores nothing.
        CHECK_EQUAL(0u, file.Write(~0ull - 1, 3, bytes));
        // The refused write would have ended at 2^64 - 2 + 3, which wraps to 1; the length must
        // not change.
        CHECK_EQUAL(3u, file.Size());
    }
}
