#include <UnitTest++/UnitTest++.h>
#include "Runtime/Allocator/BucketAllocator.h"
#include "Runtime/Allocator/DynamicHeapAllocatorImpl.h"
#include "Runtime/Allocator/LowLevelAllocator.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Allocator/StackAllocator.h"
#include "Runtime/Allocator/ThreadsafeLinearAllocator.h"
#include <cstring>
#include <functional>
#include <memory>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define NORVO_POISONING_TESTS 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define NORVO_POISONING_TESTS 1
#endif

#if NORVO_POISONING_TESTS
#include <sanitizer/asan_interface.h>

// What clang emits after placing the cookie of a new[] array; the sanitizer
// runtime of gcc has it too, although gcc never calls it.
extern "C" void __asan_poison_cxx_array_cookie(uintptr_t cookie);

namespace
{
    const size_t kPoisonTestBlock = 48;

    struct PoisoningCase
    {
        const char* name;
        std::function<BaseAllocator*()> make;
        // The linear allocator carves a block again only once all of it is free,
        // and poisons nothing freed.
        bool reusesAtOnce;
    };

    BaseAllocator* MakePoisoningTestHeap()
    {
        return NORVO_NEW(DynamicHeapAllocator<LowLevelAllocator>, kMemDefault)(4 * 1024 * 1024, 0, false, nullptr, "PoisonTestHeap");
    }

    const PoisoningCase kPoisoningCases[] = {
        {"dynamic heap", MakePoisoningTestHeap, true},
        {"bucket", [] { return static_cast<BaseAllocator*>(NORVO_NEW(BucketAllocator, kMemDefault)("PoisonTestBuckets", 16, 4, 1024 * 1024, 1)); }, true},
        {"stack", [] { return static_cast<BaseAllocator*>(NORVO_NEW(StackAllocator, kMemDefault)(64 * 1024, "PoisonTestStack")); }, true},
        {"linear", [] { return static_cast<BaseAllocator*>(NORVO_NEW(ThreadsafeLinearAllocator, kMemDefault)(64 * 1024, 2, "PoisonTestLinear")); }, false},
    };

    struct AllocatorDeleter
    {
        void operator()(BaseAllocator* allocator) const { NORVO_DELETE(allocator, kMemDefault); }
    };
}

SUITE(AllocatorPoisoningTests)
{
    // A block whose earlier user was a new[] array: the cookie's poison must
    // not survive into the next block handed out there.
    TEST(ReusedBlock_IsWhollyAddressable_AfterAnArrayCookieWasPoisonedInIt)
    {
        for (const PoisoningCase& c : kPoisoningCases)
        {
            std::unique_ptr<BaseAllocator, AllocatorDeleter> allocator(c.make());
            // Keeps the heap's pool alive and is below the stack's top.
            void* neighbour = allocator->Allocate(kPoisonTestBlock, 16);
            char* first = static_cast<char*>(allocator->Allocate(kPoisonTestBlock, 16));
            REQUIRE CHECK(first != nullptr && neighbour != nullptr);
            __asan_poison_cxx_array_cookie(reinterpret_cast<uintptr_t>(first + 16));
            allocator->Deallocate(first);

            char* second = static_cast<char*>(allocator->Allocate(kPoisonTestBlock, 16));
            REQUIRE CHECK(second != nullptr);
            if (c.reusesAtOnce)
                CHECK_EQUAL((void*)first, (void*)second);
            if (__asan_region_is_poisoned(second, kPoisonTestBlock) != nullptr)
                CHECK_EQUAL("addressable", c.name);
            memset(second, 0xAB, kPoisonTestBlock);
            allocator->Deallocate(second);
            allocator->Deallocate(neighbour);
        }
    }

    TEST(FreedBlock_IsPoisoned)
    {
        for (const PoisoningCase& c : kPoisoningCases)
        {
            if (!c.reusesAtOnce)
                continue;
            std::unique_ptr<BaseAllocator, AllocatorDeleter> allocator(c.make());
            // A live neighbour keeps the block's memory with its allocator.
            void* neighbour = allocator->Allocate(kPoisonTestBlock, 16);
            char* block = static_cast<char*>(allocator->Allocate(kPoisonTestBlock, 16));
            REQUIRE CHECK(block != nullptr && neighbour != nullptr);
            CHECK(__asan_region_is_poisoned(block, kPoisonTestBlock) == nullptr);
            allocator->Deallocate(block);
            if (!__asan_address_is_poisoned(block + kPoisonTestBlock / 2))
                CHECK_EQUAL("poisoned", c.name);
            allocator->Deallocate(neighbour);
        }
    }

    // The whole road as clang compiles it: an array with a destructor carries
    // a cookie in front of its elements.
    TEST(GlobalNewArray_WithCookie_LeavesNoPoisonForTheNextBlock)
    {
        struct WithDestructor
        {
            ~WithDestructor() { value = 0; }
            int value = 1;
        };
        for (int round = 0; round < 64; ++round)
        {
            WithDestructor* array = new WithDestructor[5];
            delete[] array;
            char* plain = new char[64];
            CHECK(__asan_region_is_poisoned(plain, 64) == nullptr);
            memset(plain, round, 64);
            delete[] plain;
        }
    }
}
#else
#include "Runtime/Testing/TestSkip.h"

// A tree without the address sanitizer has no poison to read: the suite names
// itself skipped rather than vanish from the run.
SUITE(AllocatorPoisoningTests)
{
    TEST(Poisoning_NeedsTheAddressSanitizer)
    {
        NORVO_SKIP_TEST_UNLESS(false, "this tree is built without the address sanitizer");
    }
}
#endif
