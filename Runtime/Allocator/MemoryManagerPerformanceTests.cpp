// Times the allocators on a strictly last-in first-out pattern, on one thread
// and on eight, beside the C library's malloc. Registered in the performance
// list: the runner's timing is the measurement.
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Allocator/DynamicHeapAllocator.h"
#include "Runtime/Allocator/LowLevelAllocator.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Testing/MultiThreadedTestFixture.h"
#include "Runtime/Testing/PerformanceTestFixture.h"
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace MemoryManagerPerformanceTestsDetail
{
    template<MemLabelIdentifier Label>
    struct LabelAllocWrapper
    {
        void* Allocate(size_t size, int align)
        {
            return malloc_internal(size, align, MakeMemLabel(Label), kAllocateOptionNone, __FILE__, __LINE__);
        }
        void Free(void* block) { free_alloc_internal(block, MakeMemLabel(Label)); }
    };
    typedef LabelAllocWrapper<kMemTempAllocId> TempAllocWrapper;
    typedef LabelAllocWrapper<kMemTempJobAllocId> TempJobAllocWrapper;
    typedef LabelAllocWrapper<kMemTempOverflowId> TempOverflowAllocWrapper;
    typedef LabelAllocWrapper<kMemDefaultId> DefaultAllocWrapper;

    // Its own heap, not registered with the memory manager.
    class DynamicHeapAllocWrapper
    {
    public:
        DynamicHeapAllocWrapper() : m_Allocator(new DynamicHeapAllocator<LowLevelAllocator>(4 * 1024 * 1024, 1024, true, nullptr, "TestAlloc")) {}
        ~DynamicHeapAllocWrapper() { delete m_Allocator; }
        DynamicHeapAllocWrapper(const DynamicHeapAllocWrapper&) = delete;
        DynamicHeapAllocWrapper& operator=(const DynamicHeapAllocWrapper&) = delete;

        void* Allocate(size_t size, int align) { return m_Allocator->Allocate(size, align); }
        void Free(void* block) { m_Allocator->Deallocate(block); }

    private:
        BaseAllocator* m_Allocator;
    };

    struct MallocFreeAllocWrapper
    {
        void* Allocate(size_t size, int) { return malloc(size); }
        void Free(void* block) { free(block); }
    };

    const size_t kBlockSizes[16] = {134, 345, 763, 4768, 343, 245, 5643, 85335, 3453, 7843, 2346, 437, 3475, 289, 43743, 437};

    template<class Wrapper, int Iterations, int Allocations>
    void StackAllocPerformanceTest(Wrapper& wrapper)
    {
        GetMemoryManager().FrameMaintenance(false);
        void* blocks[Allocations];
        for (int iteration = 0; iteration < Iterations; ++iteration)
        {
            memset(blocks, 0, sizeof(blocks));
            void* outer128 = wrapper.Allocate(128, 16);
            void* outer54 = wrapper.Allocate(54, 16);
            void* outer158 = wrapper.Allocate(158, 16);
            for (int i = 0; i < Allocations; ++i)
            {
                blocks[i] = wrapper.Allocate(kBlockSizes[i % 16] + 4, 16);
                *static_cast<uint32_t*>(blocks[i]) = uint32_t(i);
            }
            for (int i = Allocations - 1; i >= 0; --i)
            {
                CHECK_EQUAL(uint32_t(i), *static_cast<uint32_t*>(blocks[i]));
                wrapper.Free(blocks[i]);
            }
            wrapper.Free(outer158);
            wrapper.Free(outer54);
            wrapper.Free(outer128);
        }
        GetMemoryManager().FrameMaintenance(false);
    }

    template<class Wrapper>
    void RunStackWorkload(Wrapper& wrapper)
    {
        StackAllocPerformanceTest<Wrapper, 50000, 50>(wrapper);
    }

    // Eight threads run the whole workload at once on one shared wrapper.
    template<class Wrapper>
    class BaseAllocThreadedStackPerformanceTestFixture : public MultiThreadedTestFixture
    {
    public:
        BaseAllocThreadedStackPerformanceTestFixture() : MultiThreadedTestFixture(8, GetStartProcessor()) {}
        void ThreadFunc(unsigned long) override { RunStackWorkload(m_Wrapper); }

    private:
        Wrapper m_Wrapper;
    };

    template<class Wrapper>
    void RunThreaded()
    {
        BaseAllocThreadedStackPerformanceTestFixture<Wrapper> fixture;
        fixture.Run();
    }
}

SUITE(MemoryManagerPerformance)
{
    using namespace MemoryManagerPerformanceTestsDetail;

    PERFORMANCE_TEST(MemoryManager_TempAllocStackPerformance)
    {
        TempAllocWrapper wrapper;
        RunStackWorkload(wrapper);
    }

    PERFORMANCE_TEST(MemoryManager_TempJobAllocStackPerformance)
    {
        TempJobAllocWrapper wrapper;
        RunStackWorkload(wrapper);
    }

    PERFORMANCE_TEST(MemoryManager_DynamicHeapAllocatorStackPerformance)
    {
        DynamicHeapAllocWrapper wrapper;
        RunStackWorkload(wrapper);
    }

    PERFORMANCE_TEST(MemoryManager_MallocFreeStackPerformance)
    {
        MallocFreeAllocWrapper wrapper;
        RunStackWorkload(wrapper);
    }

    PERFORMANCE_TEST(TempJobAllocThreadedStackPerformance) { RunThreaded<TempJobAllocWrapper>(); }
    PERFORMANCE_TEST(TempOverflowAllocThreadedStackPerformance) { RunThreaded<TempOverflowAllocWrapper>(); }
    PERFORMANCE_TEST(DefaultAllocThreadedStackPerformance) { RunThreaded<DefaultAllocWrapper>(); }
    PERFORMANCE_TEST(DynamicHeapAllocThreadedStackPerformance) { RunThreaded<DynamicHeapAllocWrapper>(); }
    PERFORMANCE_TEST(MallocFreeThreadedStackPerformance) { RunThreaded<MallocFreeAllocWrapper>(); }
}
