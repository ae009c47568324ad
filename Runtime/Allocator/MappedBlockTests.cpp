/*
 * Checks mapped blocks from two sides: the memory manager's figures for kMemNetwork, and the
 * kernel's view of which pages are mapped. The figures are read before each step and compared as
 * differences, so blocks already held under the label do no harm, but another thread using it
 * meanwhile would upset the checks.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Allocator/MappedBlock.h"
#include "Runtime/Allocator/MemoryManager.h"
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace MappedBlockTestsDetail
{
    const size_t kPage = size_t(sysconf(_SC_PAGESIZE));

    size_t NetworkBytes()
    {
        return GetMemoryManager().GetAllocatedMemory(kMemNetwork);
    }
    size_t NetworkBlocks()
    {
        return GetMemoryManager().GetAllocCount(kMemNetwork);
    }

    // Whether any page of the range is still mapped in the process.
    bool AnyPageMapped(const void* block, size_t size)
    {
        std::vector<unsigned char> resident((size + kPage - 1) / kPage);
        for (size_t page = 0; page < resident.size(); ++page)
        {
            void* address = static_cast<char*>(const_cast<void*>(block)) + page * kPage;
            // mincore fails with ENOMEM for an unmapped page, and any other outcome counts as
            // mapped. Asking page by page matters, since a call over the whole range would fail at
            // the first hole and hide pages that remain.
            if (mincore(address, kPage, resident.data()) == 0 || errno != ENOMEM)
                return true;
        }
        return false;
    }
}

SUITE(MappedBlockTests)
{
    using namespace MappedBlockTestsDetail;

    // Each block is whole pages of its own, counted under its label at the
    // size asked for, and unmapped, its count gone, once freed.
    TEST(EachBlock_IsCountedUnderItsLabel_AndLeavesTheProcessWhenFreed)
    {
        // With 4096-byte pages these take 1, 1, 2, 257 and 4096 pages, so sizes on and just past a
        // page boundary are both tried.
        const size_t sizes[] = {1, 4096, 5000, (1u << 20) + 1, 16u << 20};
        for (size_t size : sizes)
        {
            const size_t bytesBefore = NetworkBytes();
            const size_t blocksBefore = NetworkBlocks();
            unsigned char* block = static_cast<unsigned char*>(MappedBlock::Allocate(size, kMemNetwork));
            REQUIRE CHECK(block != nullptr);
            CHECK_EQUAL(0u, reinterpret_cast<uintptr_t>(block) % kPage);
            std::memset(block, 0x5A, size);
            CHECK_EQUAL(bytesBefore + size, NetworkBytes());
            CHECK_EQUAL(blocksBefore + 1, NetworkBlocks());
            MappedBlock::Free(block, size, kMemNetwork);
            CHECK_EQUAL(bytesBefore, NetworkBytes());
            CHECK_EQUAL(blocksBefore, NetworkBlocks());
            // Only the address is used here; the block's memory is no longer touched.
            CHECK(!AnyPageMapped(block, size));
        }
    }

    // Growing and shrinking keep the bytes and move the count with the size;
    // the pages given up leave the process.
    TEST(Reallocate_KeepsTheBytes_AndMovesTheCount)
    {
        const size_t bytesBefore = NetworkBytes();
        // The first step starts from a null block and so allocates. The last one adds a single
        // byte, which with 4096-byte pages goes from 16 pages to 17.
        const size_t steps[] = {100, 300 * 1024, (9u << 20) + 12345, 16u << 20, 64 * 1024, 64 * 1024 + 1};
        unsigned char* block = nullptr;
        size_t size = 0;
        for (size_t next : steps)
        {
            unsigned char* moved = static_cast<unsigned char*>(MappedBlock::Reallocate(block, size, next, kMemNetwork));
            REQUIRE CHECK(moved != nullptr);
            const size_t kept = size < next ? size : next;
            // The stride of 997 lands at shifting offsets within the pages, so a misplaced page
            // shows without comparing each byte.
            for (size_t i = 0; i < kept; i += 997)
                CHECK_EQUAL(int(uint8_t(i * 31)), int(moved[i]));
            for (size_t i = 0; i < next; ++i)
                moved[i] = uint8_t(i * 31);
            CHECK_EQUAL(bytesBefore + next, NetworkBytes());
            // The tail can be checked only if the block stayed in place. From 16 MB down to 64 KB
            // it starts at offset 65536 and is 16711680 bytes long.
            if (next < size && moved == block)
                CHECK(!AnyPageMapped(moved + (next + kPage - 1) / kPage * kPage,
                                     size - (next + kPage - 1) / kPage * kPage));
            block = moved;
            size = next;
        }
        MappedBlock::Free(block, size, kMemNetwork);
        CHECK_EQUAL(bytesBefore, NetworkBytes());
    }

    // A size no mapping can hold is refused with null and counts nothing.
    TEST(ASizeTheSystemCannotMap_IsRefused)
    {
        const size_t bytesBefore = NetworkBytes();
        const size_t blocksBefore = NetworkBlocks();
        CHECK(MappedBlock::Allocate(size_t(1) << 62, kMemNetwork) == nullptr);
        void* block = MappedBlock::Allocate(100, kMemNetwork);
        REQUIRE CHECK(block != nullptr);
        CHECK(MappedBlock::Reallocate(block, 100, size_t(1) << 62, kMemNetwork) == nullptr);
        CHECK_EQUAL(bytesBefore + 100, NetworkBytes());
        // Writing the last byte shows that the refused Reallocate left the block mapped and
        // writable.
        static_cast<unsigned char*>(block)[99] = 1;
        MappedBlock::Free(block, 100, kMemNetwork);
        CHECK_EQUAL(bytesBefore, NetworkBytes());
        CHECK_EQUAL(blocksBefore, NetworkBlocks());
    }
}
