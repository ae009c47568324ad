#include <UnitTest++/UnitTest++.h>
#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <string>

namespace
{
    // Holds one fake block; records what was freed.
    class OneBlockAllocator : public BaseAllocator
    {
    public:
        OneBlockAllocator() : BaseAllocator("OneBlock") {}
        void* Allocate(size_t, int) override { return nullptr; }
        void* Reallocate(void*, size_t, int) override { return nullptr; }
        void Deallocate(void* block) override { freed = block; }
        bool Contains(const void* block) const override { return block == &owned; }
        size_t GetPtrSize(const void*) const override { return 0; }
        ProfilerAllocationHeader* GetProfilerHeader(const void*) const override { return nullptr; }
        size_t GetRequestedPtrSize(const void*) const override { return 0; }

        int owned = 0;
        void* freed = nullptr;
    };
}

SUITE(BaseAllocatorTests)
{
    TEST(IdentifiersCountUpAndCountersStartAtZero)
    {
        OneBlockAllocator first;
        OneBlockAllocator second;
        CHECK(first.GetAllocatorIdentifier() >= 1);
        CHECK_EQUAL(first.GetAllocatorIdentifier() + 1, second.GetAllocatorIdentifier());
        CHECK_EQUAL(0u, first.GetAllocatedMemorySize() + first.GetReservedMemorySize() + first.GetPeakAllocatedMemorySize() +
                            first.GetBookKeepingMemorySize() + first.GetNumberOfAllocations());
        CHECK_EQUAL("OneBlock", first.GetName());
    }

    TEST(TryDeallocateFreesOnlyWhatTheAllocatorContains)
    {
        OneBlockAllocator allocator;
        int foreign = 0;
        CHECK(!allocator.TryDeallocate(&foreign));
        CHECK_EQUAL((void*)nullptr, allocator.freed);
        CHECK(allocator.TryDeallocate(&allocator.owned));
        CHECK_EQUAL((void*)&allocator.owned, allocator.freed);
    }

    TEST(LogAllocationInfoLogsSizeAddressAndFrames)
    {
        logtest::LogCapture capture;
        BaseAllocator::LogAllocationInfo(reinterpret_cast<void*>(uintptr_t(0xabcd)), 100, nullptr, 0);
        void* frames[] = {reinterpret_cast<void*>(&BaseAllocator::LogAllocationInfo)};
        BaseAllocator::LogAllocationInfo(reinterpret_cast<void*>(uintptr_t(0x7f0012345678)), 3000000000u, frames, 1);

        std::vector<logtest::CapturedLine> lines = capture.Lines();
        CHECK_EQUAL(2u, lines.size());
        if (lines.size() != 2)
            return;
        CHECK_EQUAL(LogType_Log, lines[0].type);
        CHECK_EQUAL(0u, lines[0].text.find("Allocation of 100 bytes at 0000abcd"));
        // Wide sizes and addresses are printed whole; frames follow a line break.
        const std::string first = "Allocation of 3000000000 bytes at 7f0012345678\n";
        CHECK_EQUAL(0u, lines[1].text.find(first));
        CHECK(lines[1].text.size() > first.size() + 1);
    }
}
