/*
 * Runs a per-thread stack allocator on freshly started threads, which begin without a stack, and
 * checks what each sees before, during and after it owns one. A worker hands its stack over with
 * ThreadInitialize, allocates and frees, then calls ThreadCleanup, after which the stack must not
 * be touched. Workers leave their findings in captured locals or an atomic counter, and the CHECKs
 * run on the test's own thread.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Allocator/AllocatorTestHelpers.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Allocator/StackAllocator.h"
#include "Runtime/Allocator/TLSAllocator.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include <atomic>
#include <latch>
#include <thread>

namespace
{
    using allocatortest::kKilobyte;
    typedef TLSAllocator<StackAllocator> TempAllocator;

    const char* const kSingleInstanceMessage =
        "Only one instance of the TLS allocator is allowed because of TLS implementation";

    // The memory manager may already own the process's instance.
    TempAllocator* CreateTempAllocator()
    {
        if (TempAllocator::GetInstanceCount() > 0)
            ExpectLogMessageTriggeredByTest(LogType_Error, kSingleInstanceMessage);
        return new TempAllocator("TestTempAllocator");
    }

    StackAllocator* CreateThreadStack(size_t size)
    {
        // Created under the label ThreadCleanup frees it with; the thread that passes it to
        // ThreadInitialize does not delete it.
        return NORVO_NEW(StackAllocator, kMemManager)(size, "ALLOC_TEMP_THREAD");
    }

    // Threads of their own: the engine's threads may already have stacks.
    template<class Body>
    void RunOnNewThread(Body body)
    {
        std::thread thread(body);
        // Joining here lets a body capture locals by reference: they outlive the thread, and its
        // plain writes are visible once this returns.
        thread.join();
    }

    class TempAllocatorFixture
    {
    public:
        TempAllocatorFixture() : allocator(CreateTempAllocator()) {}
        ~TempAllocatorFixture() { delete allocator; }
        TempAllocator* allocator;
    };
}

SUITE(TLSAllocatorTests)
{
    TEST_FIXTURE(TempAllocatorFixture, TLSAllocator_ThreadWithoutStackDeclinesEverything)
    {
        int dummy = 0;
        // Each result starts as the opposite of what is expected, so one that is never stored
        // fails its check. dummy also serves as an address no stack owns.
        bool assigned = true, contains = true, freed = true;
        void* allocated = &dummy;
        void* reallocated = &dummy;
        RunOnNewThread([&] {
            assigned = allocator->IsAssigned();
            allocated = allocator->Allocate(64, 16);
            reallocated = allocator->Reallocate(nullptr, 64, 16);
            contains = allocator->Contains(&dummy);
            freed = allocator->TryDeallocate(&dummy);
            allocator->FrameMaintenance(false);
            allocator->ThreadCleanup();
        });
        CHECK(!assigned);
        CHECK(allocated == nullptr);
        CHECK(reallocated == nullptr);
        CHECK(!contains);
        CHECK(!freed);
    }

    TEST_FIXTURE(TempAllocatorFixture, TLSAllocator_EachThreadAllocatesFromItsOwnStack)
    {
        // Counts both workers and the test thread, which reads the statistics once both blocks
        // exist. statisticsRead then holds the workers back, so neither block is freed during the
        // reading.
        std::latch allocatedOnBoth(3);
        std::latch statisticsRead(1);
        std::atomic<int> misplaced(0);
        auto body = [&](size_t stackSize, size_t request) {
            allocator->ThreadInitialize(CreateThreadStack(stackSize));
            void* block = allocator->Allocate(request, 16);
            StackAllocator* own = allocator->GetCurrentAllocator();
            // The order matters: own is tested for null before IsInBlock is called on it.
            if (!allocator->IsAssigned() || own == nullptr || !own->IsInBlock(block) || !allocator->Contains(block) ||
                allocator->GetPtrSize(block) != request)
                ++misplaced;
            allocatedOnBoth.count_down();
            statisticsRead.wait();
            if (!allocator->TryDeallocate(block) || !own->IsEmpty())
                ++misplaced;
            allocator->ThreadCleanup();
            if (allocator->IsAssigned())
                ++misplaced;
        };
        std::thread first(body, 64 * kKilobyte, 1000);
        std::thread second(body, 128 * kKilobyte, 3000);
        allocatedOnBoth.arrive_and_wait();
        CHECK_EQUAL(192 * kKilobyte, allocator->GetReservedMemorySize());
        // 1000 + 3000 requested bytes. The entry headers are not in this sum but count as
        // bookkeeping, one for each stack's single block.
        CHECK_EQUAL(4000u, allocator->GetAllocatedMemorySize());
        CHECK_EQUAL(2 * StackAllocator::kEntryHeaderSize, allocator->GetBookKeepingMemorySize());
        statisticsRead.count_down();
        first.join();
        second.join();
        CHECK_EQUAL(0, misplaced.load());
        // Both stacks are destroyed and unlisted.
        CHECK_EQUAL(0u, allocator->GetReservedMemorySize());
    }

    TEST_FIXTURE(TempAllocatorFixture, TLSAllocator_ContainsAndUpkeepFollowTheCallingThreadsStack)
    {
        bool topContained = false, containedOnceEmpty = true, overflowContained = false;
        size_t grownSize = 0;
        RunOnNewThread([&] {
            allocator->ThreadInitialize(CreateThreadStack(64 * kKilobyte));
            void* block = allocator->Allocate(256, 16);
            topContained = allocator->Contains(block);
            allocator->Deallocate(block);
            containedOnceEmpty = allocator->Contains(block);

            // 100 KB cannot fit the 64 KB stack, yet the block must still count as the stack's
            // own.
            void* overflow = allocator->Allocate(100 * kKilobyte, 16);
            overflowContained = allocator->Contains(overflow);
            allocator->Deallocate(overflow);
            // Maintenance runs once the overflow block is freed. The stack is expected to grow
            // from 64 KB to 256 KB, which has to be read before the cleanup destroys it.
            allocator->FrameMaintenance(false);
            grownSize = allocator->GetCurrentAllocator()->GetBlockSize();
            allocator->ThreadCleanup();
        });
        CHECK(topContained);
        CHECK(!containedOnceEmpty);
        CHECK(overflowContained);
        CHECK_EQUAL(256 * kKilobyte, grownSize);
    }

    TEST(TLSAllocator_EveryFurtherInstanceLogsTheSingleInstanceError)
    {
        const int existing = TempAllocator::GetInstanceCount();
        // With no instance beforehand, this one logs nothing and just the second logs the error;
        // with one already there, both do.
        TempAllocator* first = CreateTempAllocator();
        ExpectLogMessageTriggeredByTest(LogType_Error, kSingleInstanceMessage);
        TempAllocator* second = new TempAllocator("SecondTempAllocator");
        CHECK_EQUAL(existing + 2, TempAllocator::GetInstanceCount());
        delete second;
        delete first;
        CHECK_EQUAL(existing, TempAllocator::GetInstanceCount());
    }
}
