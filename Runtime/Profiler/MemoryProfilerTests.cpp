/*
 * Checks which memory the profiler counts as related to an allocation root when STL containers
 * allocate inside one another. Both tests build vectors by hand in raw blocks and make them
 * allocate while a chosen root is pushed. The first compares the reported size with a sum of
 * capacities; the second frees the root before the memory that was taken under it.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Allocator/STLAllocator.h"
#include "Runtime/Profiler/MemoryProfiler.h"
#include <new>
#include <vector>

namespace
{
    typedef std::vector<int, stl_allocator<int, kMemDefaultId, 16> > InnerVector;
    typedef std::vector<InnerVector, stl_allocator<InnerVector, kMemDefaultId, 16> > OuterVector;

    int32_t CapacityBytes(const InnerVector& inner) { return int32_t(inner.capacity() * sizeof(int)); }
}

SUITE(MemoryProfilerTests)
{
    TEST(GetRelatedMemorySize_AllocationsFromInsideStlAreAccountedFor)
    {
        MemoryProfiler* profiler = MemoryProfiler::s_MemoryProfiler;
        REQUIRE CHECK(profiler != nullptr);
        void* block = operator new(sizeof(OuterVector), kMemDefault, 16, "", "", __FILE__, __LINE__);
        OuterVector* outer = block ? new (block) OuterVector() : nullptr;
        pop_allocation_root();
        REQUIRE CHECK(outer != nullptr);

        InnerVector prototype;
        outer->resize(10, prototype);
        // Capacity, not size, is what a vector has really allocated, so the sum holds whatever
        // growth the library picks. The outer object's own bytes count as well, because its block
        // is the root.
        int32_t expected = int32_t(outer->capacity() * sizeof(InnerVector)) + int32_t(sizeof(OuterVector));
        for (InnerVector& inner : *outer)
        {
            // Inner allocators recorded no root: the pushed one is charged.
            const bool pushed = push_allocation_root(block, nullptr, false);
            inner.resize(10, 0);
            if (pushed)
                pop_allocation_root();
            expected += CapacityBytes(inner);
        }
        CHECK_EQUAL(expected, int32_t(profiler->GetRelatedMemorySize(block)));

        // Placement new needs an explicit destructor call; it must come first, as it releases the
        // inner arrays through the outer vector's storage.
        outer->~OuterVector();
        free_alloc_internal(block, kMemDefault);
    }

    TEST(DoesNotCrashIfAllocOwnerDisappearsBeforeNestedAllocationsFromStl)
    {
        void* owner = operator new(4, kMemDefault, 16, "", "", __FILE__, __LINE__);
        pop_allocation_root();
        REQUIRE CHECK(owner != nullptr);
        const bool pushed = push_allocation_root(owner, nullptr, false);

        void* storage = operator new(sizeof(InnerVector), kMemDefault, 16, __FILE__, __LINE__);
        REQUIRE CHECK(storage != nullptr);
        InnerVector* inner = new (storage) InnerVector();
        inner->resize(10, 0);

        // The array taken while owner was pushed is still alive here, so the destructor below
        // releases it after its root has gone.
        free_alloc_internal(owner, kMemDefault);
        inner->~InnerVector();
        free_alloc_internal(storage, kMemDefault);
        if (pushed)
            pop_allocation_root();
    }
}
