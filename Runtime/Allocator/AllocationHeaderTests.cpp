#include <UnitTest++/UnitTest++.h>
#include "Runtime/Allocator/AllocationHeader.h"
#include <cstdint>

SUITE(AllocationHeaderTests)
{
    // The bucket allocator's block spacing and the allocators' size margins
    // assume a 16-byte header whose owner word sits right before the block.
    TEST(AllocationHeaderStructsHaveCorrectSize)
    {
        CHECK_EQUAL(size_t(16), sizeof(AllocationHeader));
        CHECK_EQUAL(sizeof(AllocationHeader), AllocationHeader::kHeaderSize);
        alignas(16) unsigned char raw[64];
        void* block = AllocationHeader::Init(raw, 8, 16);
        CHECK_EQUAL((void*)(static_cast<unsigned char*>(block) - 8), (void*)AllocationHeader::GetProfilerHeader(block));
        CHECK_EQUAL(size_t(8 + 16 + 15), AllocationHeader::CalculateNeededAllocationSize(8, 16));
    }

    TEST(AllocationHeader_PaddingAlignsTheBlockAndReadsBack)
    {
        alignas(64) unsigned char raw[256];
        struct { size_t offset; int align; size_t padding; } cases[] = {
            {0, 16, 0}, {8, 16, 8}, {0, 32, 16}, {16, 32, 0}, {4, 64, 44},
        };
        for (auto& c : cases)
        {
            void* block = AllocationHeader::Init(raw + c.offset, 100, c.align);
            CHECK_EQUAL(0u, reinterpret_cast<uintptr_t>(block) % c.align);
            AllocationHeader* header = AllocationHeader::GetHeader(block);
            CHECK_EQUAL(c.padding, header->GetPadding());
            CHECK_EQUAL((void*)(raw + c.offset), header->GetAllocationPtr());
            CHECK_EQUAL(100u, header->GetRequestedSize());
            CHECK(header->GetProfilerHeader()->rootReference == nullptr);
            CHECK(c.offset + c.padding + AllocationHeader::kHeaderSize + 100 <=
                  c.offset + AllocationHeader::CalculateNeededAllocationSize(100, c.align));
            for (size_t i = 0; i + 8 < c.padding; ++i)
                CHECK_EQUAL((int)AllocationHeader::kPaddingByte, (int)raw[c.offset + i]);
        }
    }

    TEST(AllocationHeader_SizesPastThirtyTwoBitsSurvive)
    {
        alignas(16) unsigned char raw[64];
        const size_t huge = (size_t(1) << 33) + 12345;
        void* block = AllocationHeader::Init(raw, huge, 16);
        CHECK_EQUAL(huge, AllocationHeader::GetHeader(block)->GetRequestedSize());
        CHECK(!AllocationHeader::GetHeader(block)->HasPadding());
    }
}
