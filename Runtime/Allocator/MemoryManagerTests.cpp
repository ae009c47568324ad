#include <UnitTest++/UnitTest++.h>
#include "Runtime/Allocator/AllocationHeader.h"
#include "Runtime/Allocator/DynamicHeapAllocator.h"
#include "Runtime/Allocator/ExternalGfxAllocations.h"
#include "Runtime/Allocator/LiveBlockSet.h"
#include "Runtime/Allocator/LowLevelAllocator.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Allocator/BlocksBeforeActivation.h"
#include "Runtime/Allocator/BucketAllocator.h"
#include "Runtime/Allocator/NorvoDefaultAllocator.h"
#include "Runtime/Allocator/ScopedLogCapture.h"
#include "Runtime/Profiler/AllocationRootReference.h"
#include "Runtime/Profiler/MemoryProfiler.h"
#include "Runtime/Testing/MultiThreadedTestFixture.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace
{
    const size_t kMegabyte = 1024 * 1024;

    struct TestStruct
    {
        TestStruct() : payload(NORVO_MALLOC_ALIGNED(kMemDefault, kMegabyte, 16)) {}
        ~TestStruct() { NORVO_FREE(kMemDefault, payload); }
        void* payload;
    };

    struct VirtualTestStructA
    {
        VirtualTestStructA() : payloadA(NORVO_MALLOC_ALIGNED(kMemDefault, kMegabyte, 16)) {}
        virtual ~VirtualTestStructA() { NORVO_FREE(kMemDefault, payloadA); }
        void* payloadA;
    };

    struct VirtualTestStructB : VirtualTestStructA
    {
        VirtualTestStructB() : payloadB(NORVO_MALLOC_ALIGNED(kMemDefault, kMegabyte, 16)) {}
        ~VirtualTestStructB() override { NORVO_FREE(kMemDefault, payloadB); }
        void* payloadB;
    };

    class NewDeleteThreadedTestFixture : public MultiThreadedTestFixture
    {
    public:
        NewDeleteThreadedTestFixture() : MultiThreadedTestFixture(4, GetStartProcessor()), m_MemoryBefore(0) {}

        void Before() override { m_MemoryBefore = GetMemoryManager().GetAllocatedMemory(kMemDefault); }
        void ThreadFunc(unsigned long) override
        {
            for (int i = 0; i < 100; ++i)
            {
                VirtualTestStructA* object = NORVO_NEW(VirtualTestStructA, kMemDefault)();
                NORVO_DELETE(object, kMemDefault);
            }
        }
        void After() override { CHECK_EQUAL(m_MemoryBefore, GetMemoryManager().GetAllocatedMemory(kMemDefault)); }

    private:
        size_t m_MemoryBefore;
    };

    // A custom allocator that counts exactly what was asked for: one system
    // block per request, owner word in front, live blocks in a set.
    class ExactSizeAllocator : public BaseAllocator
    {
    public:
        explicit ExactSizeAllocator(size_t largestSize = SIZE_MAX) : BaseAllocator("TestAlloc"), m_LargestSize(largestSize) {}

        void* Allocate(size_t size, int align) override
        {
            if (size > m_LargestSize)
                return nullptr;
            void* raw = MemoryManager::LowLevelAllocate(AllocationHeader::CalculateNeededAllocationSize(size, align));
            if (raw == nullptr)
                return nullptr;
            void* block = AllocationHeader::Init(raw, size, align);
            m_Blocks.Insert(block);
            m_NumAllocations += 1;
            m_TotalAllocatedBytes += size;
            m_BookKeepingMemoryUsage += Overhead(block);
            return block;
        }
        void* Reallocate(void* block, size_t size, int align) override
        {
            void* moved = Allocate(size, align);
            if (moved == nullptr || block == nullptr)
                return moved;
            const size_t oldSize = GetRequestedPtrSize(block);
            memcpy(moved, block, oldSize < size ? oldSize : size);
            Deallocate(block);
            return moved;
        }
        void Deallocate(void* block) override
        {
            if (!m_Blocks.Erase(block))
                return;
            m_NumAllocations -= 1;
            m_TotalAllocatedBytes -= GetRequestedPtrSize(block);
            m_BookKeepingMemoryUsage -= Overhead(block);
            MemoryManager::LowLevelFree(AllocationHeader::GetHeader(block)->GetAllocationPtr(), 0);
        }
        bool Contains(const void* block) const override { return m_Blocks.Contains(block); }
        size_t GetPtrSize(const void* block) const override { return GetRequestedPtrSize(block); }
        size_t GetRequestedPtrSize(const void* block) const override { return AllocationHeader::GetHeader(block)->GetRequestedSize(); }
        ProfilerAllocationHeader* GetProfilerHeader(const void* block) const override { return AllocationHeader::GetProfilerHeader(block); }

        static size_t Overhead(const void* block)
        {
            return static_cast<const char*>(block) - static_cast<const char*>(AllocationHeader::GetHeader(block)->GetAllocationPtr());
        }

    private:
        LiveBlockSet m_Blocks;
        size_t m_LargestSize;
    };

    // Registers an allocator under a custom label for one test.
    struct CustomLabelScope
    {
        explicit CustomLabelScope(BaseAllocator& allocator) : label(GetMemoryManager().AddCustomAllocator(&allocator)) {}
        ~CustomLabelScope() { GetMemoryManager().RemoveCustomAllocator(label); }
        MemLabelId label;
    };

    // An allocator whose own check answers as told.
    class CheckedAllocator : public NorvoDefaultAllocator<LowLevelAllocator>
    {
    public:
        explicit CheckedAllocator(bool intact) : NorvoDefaultAllocator<LowLevelAllocator>("Checked"), m_Intact(intact)
        {}
        bool CheckIntegrity() override
        {
            ++checks;
            return m_Intact;
        }
        int checks = 0;

    private:
        bool m_Intact;
    };

    // The system heap refuses requests from a size on, as an exhausted one would.
    struct FailingSystemHeapScope
    {
        static const size_t kRefusedFrom = 32 * kMegabyte;

        FailingSystemHeapScope() : previous(MemoryManager::ReplaceSystemHeap(&kHeap)) {}
        ~FailingSystemHeapScope() { MemoryManager::ReplaceSystemHeap(previous); }

        static void* Allocate(size_t size) { return size >= kRefusedFrom ? nullptr : malloc(size); }
        static void* Reallocate(void* block, size_t size, size_t) { return size >= kRefusedFrom ? nullptr : realloc(block, size); }
        static void Free(void* block, size_t) { free(block); }
        static inline const SystemHeap kHeap = {Allocate, Reallocate, Free};

        const SystemHeap* previous;
    };

    // The texts must appear in this order.
    void CheckInOrder(const std::string& text, const std::vector<std::string>& expected)
    {
        size_t at = 0;
        for (const std::string& part : expected)
        {
            size_t found = text.find(part, at);
            CHECK_EQUAL(part, found == std::string::npos ? std::string("<missing after offset ") + std::to_string(at) + ">" : part);
            if (found == std::string::npos)
                return;
            at = found + part.size();
        }
    }

    struct TempAllocProbe
    {
        const char* servedBy = nullptr;
        bool contentKept = false;
        bool stackKeptOnSecondInitialize = false;
    };

    void ProbeTempAlloc(TempAllocProbe& probe)
    {
        MemoryManager& manager = GetMemoryManager();
        unsigned char* block = static_cast<unsigned char*>(NORVO_MALLOC(kMemTempAlloc, 600));
        BaseAllocator* holder = manager.GetAllocatorContainingPtr(block);
        probe.servedBy = holder ? holder->GetName() : "nobody";
        memset(block, 0x2E, 600);
        block = static_cast<unsigned char*>(NORVO_REALLOC(kMemTempAlloc, block, 3000));
        probe.contentKept = block && block[0] == 0x2E && block[599] == 0x2E;

        // Initialising the thread again must not replace its stack.
        void* live = NORVO_MALLOC(kMemTempAlloc, 64);
        manager.ThreadInitialize(0);
        probe.stackKeptOnSecondInitialize = manager.GetAllocatorContainingPtr(live) == holder;
        NORVO_FREE(kMemTempAlloc, live);
        NORVO_FREE(kMemTempAlloc, block);
    }

    void* ProbeTempAllocOnEngineThread(void* probe)
    {
        ProbeTempAlloc(*static_cast<TempAllocProbe*>(probe));
        return nullptr;
    }
}

SUITE(MemoryManager)
{
    TEST(MemoryManager_NewDelete)
    {
        BaseAllocator* allocator = GetMemoryManager().GetAllocator(kMemDefault);
        const size_t memoryBefore = allocator->GetAllocatedMemorySize();

        // The object itself goes to the bucket tier, which the dual allocator
        // leaves out of its count; the payload's heap block covers it.
        TestStruct* plain = NORVO_NEW(TestStruct, kMemDefault)();
        CHECK(memoryBefore + sizeof(TestStruct) + 1024 * 1024 <=
              GetMemoryManager().GetAllocator(kMemDefault)->GetAllocatedMemorySize());
        NORVO_DELETE(plain, kMemDefault);
        CHECK_EQUAL(memoryBefore, allocator->GetAllocatedMemorySize());

        VirtualTestStructA* derived = NORVO_NEW(VirtualTestStructB, kMemDefault)();
        CHECK(memoryBefore + 2 * kMegabyte <= allocator->GetAllocatedMemorySize());
        NORVO_DELETE(derived, kMemDefault);
        CHECK_EQUAL(memoryBefore, allocator->GetAllocatedMemorySize());
    }

    TEST(NewDeleteThreaded)
    {
        NewDeleteThreadedTestFixture fixture;
        fixture.Run();
    }

    TEST(MemoryManager_CanAllocate)
    {
        MemoryManager& manager = GetMemoryManager();
        NorvoDefaultAllocator<LowLevelAllocator> allocator("TestAlloc");
        CustomLabelScope custom(allocator);

        void* block = manager.Allocate(1024, 1, custom.label, kAllocateOptionNone, __FILE__, __LINE__);
        CHECK(block != nullptr);
        CHECK_EQUAL(1024u, allocator.GetAllocatedMemorySize());
        // The first block also pays for one page table of each level.
        size_t pageTables = 0;
        for (size_t tableBytes : AllocationPageTable::kTableBytes)
            pageTables += tableBytes;
        CHECK_EQUAL(NorvoDefaultAllocator<LowLevelAllocator>::GetOverheadSize(block) + pageTables, allocator.GetBookKeepingMemorySize());
        CHECK(manager.GetAllocatorContainingPtr(block) == &allocator);
        CHECK_EQUAL(0u, manager.GetAllocatedMemory(custom.label));
        manager.Deallocate(block, custom.label);
        CHECK_EQUAL(0u, allocator.GetAllocatedMemorySize());
        CHECK_EQUAL(0u, allocator.GetBookKeepingMemorySize());
    }

    TEST(MemoryManager_CanAllocateWithSize0)
    {
        MemoryManager& manager = GetMemoryManager();
        const size_t totalBefore = manager.GetTotalAllocatedMemory();
        void* block = manager.Allocate(0, 16, kMemDefault, kAllocateOptionNone, __FILE__, __LINE__);
        CHECK(block != nullptr);
        CHECK_EQUAL(1u, manager.GetAllocator(kMemDefault)->GetRequestedPtrSize(block));
        manager.Deallocate(block, kMemDefault);
        CHECK_EQUAL(totalBefore, manager.GetTotalAllocatedMemory());
    }

    TEST(MemoryManager_CanAllocateAligned)
    {
        MemoryManager& manager = GetMemoryManager();
        NorvoDefaultAllocator<LowLevelAllocator> allocator("TestAlloc");
        CustomLabelScope custom(allocator);
        for (int k = 0; k < 100; ++k)
        {
            const size_t size = 1024 + (20457 * k) % 1024;
            const size_t alignment = size_t(1) << (1 + (3 * k) % 8);
            const size_t newSize = 1024 + (236047 * k) % 1024;

            void* block = manager.Allocate(size, alignment, custom.label, kAllocateOptionNone, __FILE__, __LINE__);
            *static_cast<uint32_t*>(block) = 0x89ABCDEF;
            CHECK_EQUAL(size, allocator.GetAllocatedMemorySize());
            CHECK_EQUAL(0u, reinterpret_cast<uintptr_t>(block) % alignment);

            block = manager.Reallocate(block, newSize, alignment, custom.label, kAllocateOptionNone, __FILE__, __LINE__);
            CHECK_EQUAL(0x89ABCDEFu, *static_cast<uint32_t*>(block));
            CHECK_EQUAL(newSize, allocator.GetAllocatedMemorySize());
            CHECK_EQUAL(0u, reinterpret_cast<uintptr_t>(block) % alignment);

            manager.Deallocate(block, custom.label);
            CHECK_EQUAL(0u, allocator.GetAllocatedMemorySize());
        }
        CHECK_EQUAL(0u, allocator.GetBookKeepingMemorySize());
    }

    TEST(MemoryManager_CanTempAllocate)
    {
        GetMemoryManager().FrameMaintenance(false);
        void* held = malloc_internal(128, 16, kMemTempAlloc, kAllocateOptionNone, __FILE__, __LINE__);
        for (int i = 0; i < 1000; ++i)
            free_alloc_internal(malloc_internal(128, 16, kMemTempAlloc, kAllocateOptionNone, __FILE__, __LINE__), kMemTempAlloc);

        // 4 MB in all: far beyond the thread's stack.
        void** blocks = static_cast<void**>(malloc_internal(256 * sizeof(void*), 16, kMemTempAlloc, kAllocateOptionNone, __FILE__, __LINE__));
        for (int i = 0; i < 256; ++i)
        {
            blocks[i] = malloc_internal(16384, 32, kMemTempAlloc, kAllocateOptionNone, __FILE__, __LINE__);
            CHECK(blocks[i] != nullptr);
        }
        for (int i = 0; i < 256; ++i)
            free_alloc_internal(blocks[i], kMemTempAlloc);
        free_alloc_internal(held, kMemTempAlloc);
        free_alloc_internal(blocks, kMemTempAlloc);
        GetMemoryManager().FrameMaintenance(false);
    }

    TEST(MemoryManager_DynamicHeapReallocate)
    {
        DynamicHeapAllocator<LowLevelAllocator> heap(102400, 0, true, nullptr, "TestAlloc");
        CustomLabelScope custom(heap);

        void* first = GetMemoryManager().Allocate(1024, 1, custom.label, kAllocateOptionNone, __FILE__, __LINE__);
        CHECK_EQUAL(102400u, heap.GetReservedMemorySize());
        // A pooled block counts its whole pool block: 16 bytes over the request.
        const size_t firstBytes = heap.GetAllocatedMemorySize();
        CHECK_EQUAL(1040u, firstBytes);

        unsigned char* big = static_cast<unsigned char*>(malloc_internal(51200, 16, custom.label, kAllocateOptionNone, __FILE__, __LINE__));
        CHECK_EQUAL(102400u, heap.GetReservedMemorySize());
        memset(big, ';', 51200);

        // A whole pool's size gets a system block of its own.
        big = static_cast<unsigned char*>(realloc_internal(big, 102400, 16, custom.label, kAllocateOptionNone, __FILE__, __LINE__));
        CHECK_EQUAL(204800u, heap.GetReservedMemorySize());
        for (size_t i : {size_t(0), size_t(1023), size_t(50176), size_t(51199)})
            CHECK_EQUAL(int(';'), int(big[i]));

        memset(big, 'L', 102400);
        big = static_cast<unsigned char*>(realloc_internal(big, 103424, 16, custom.label, kAllocateOptionNone, __FILE__, __LINE__));
        CHECK_EQUAL(102400u + 103424u, heap.GetReservedMemorySize());
        for (size_t i : {size_t(0), size_t(1023), size_t(101376), size_t(102399)})
            CHECK_EQUAL(int('L'), int(big[i]));
        CHECK_EQUAL(104464u, heap.GetAllocatedMemorySize());

        GetMemoryManager().Deallocate(big, custom.label);
        GetMemoryManager().Deallocate(first, custom.label);
        CHECK_EQUAL(0u, heap.GetReservedMemorySize());
        CHECK_EQUAL(0u, heap.GetAllocatedMemorySize());
    }

    TEST(Routing_SendsEachLabelToItsAllocator)
    {
        MemoryManager& manager = GetMemoryManager();
        const char* const listOrder[] = {"ALLOC_DEFAULT", "ALLOC_TEMP_JOB", "ALLOC_GFX", "ALLOC_CACHEOBJECTS", "ALLOC_TYPETREE", "ALLOC_PROFILER"};
        CHECK_EQUAL(6, manager.GetAllocatorCount());
        for (int i = 0; i < 6; ++i)
        {
            CHECK_EQUAL(listOrder[i], manager.GetAllocatorName(i));
            CHECK_EQUAL(i, manager.GetAllocatorIndex(manager.GetAllocatorAtIndex(i)));
        }
        CHECK_EQUAL("Custom", manager.GetAllocatorName(6));
        CHECK_EQUAL("Custom", manager.GetAllocatorName(-1));
        CHECK(manager.GetAllocatorAtIndex(6) == nullptr);
        CHECK_EQUAL(6, manager.GetAllocatorIndex(manager.GetAllocator(kMemTempAlloc)));

        struct { MemLabelIdentifier label; const char* allocator; } routes[] = {
            {kMemTempLabelsId, "ALLOC_DEFAULT"}, {kMemTempAllocId, "ALLOC_TEMP_THREAD"}, {kMemTempJobAllocId, "ALLOC_TEMP_JOB"},
            {kMemTempOverflowId, "ALLOC_DEFAULT"}, {kMemDefaultId, "ALLOC_DEFAULT"}, {kMemThreadId, "ALLOC_DEFAULT_THREAD"},
            {kMemManagerId, "ALLOC_DEFAULT"}, {kMemDynamicGeometryId, "ALLOC_GFX"}, {kMemVertexDataId, "ALLOC_GFX"},
            {kMemImmediateGeometryId, "ALLOC_GFX"}, {kMemGeometryId, "ALLOC_GFX"}, {kMemBatchedGeometryId, "ALLOC_GFX"},
            {kMemParticlesId, "ALLOC_DEFAULT"}, {kMemTextureId, "ALLOC_GFX"}, {kMemShaderId, "ALLOC_DEFAULT"},
            {kMemTextureCacheId, "ALLOC_CACHEOBJECTS"}, {kMemGfxDeviceId, "ALLOC_DEFAULT"}, {kMemGfxThreadId, "ALLOC_GFX_THREAD"},
            {kMemSerializationId, "ALLOC_CACHEOBJECTS"}, {kMemFileId, "ALLOC_CACHEOBJECTS"}, {kMemProfilerId, "ALLOC_PROFILER"},
            {kMemMemoryProfilerId, "ALLOC_PROFILER"}, {kMemMemoryProfilerStringId, "ALLOC_PROFILER"}, {kMemTypeTreeId, "ALLOC_TYPETREE"},
            {kMemStringId, "ALLOC_DEFAULT"}, {kMemEditorMetricId, "ALLOC_DEFAULT"},
        };
        for (auto& route : routes)
        {
            const MemLabelId label = MakeMemLabel(route.label);
            BaseAllocator* allocator = manager.GetAllocator(label);
            CHECK_EQUAL(route.allocator, allocator ? allocator->GetName() : "none");
            // Above the small-block sizes, so the block lands in the routed heap itself.
            void* block = NORVO_MALLOC(label, 300);
            CHECK(allocator && allocator->Contains(block));
            NORVO_FREE(label, block);
        }
        CHECK_EQUAL("Texture", MemoryManager::GetMemcatName(kMemTexture));
        CHECK_EQUAL("Custom", MemoryManager::GetMemcatName(MakeMemLabel(kMemFirstCustomLabelId)));
    }

    TEST(CustomAllocators_TakeLabels121To632AndReuseFreedSlots)
    {
        MemoryManager& manager = GetMemoryManager();
        ExactSizeAllocator allocator;
        std::vector<MemLabelId> labels;
        for (int i = 0; i < MemoryManager::kMaxCustomAllocators; ++i)
        {
            labels.push_back(manager.AddCustomAllocator(&allocator));
            CHECK_EQUAL(kMemFirstCustomLabelId + i, labels.back().identifier);
        }
        CHECK_EQUAL(632, labels.back().identifier);
        CHECK(manager.GetAllocator(labels.back()) == &allocator);
        CHECK(manager.GetCustomAllocator(labels.back()) == &allocator);

        ExpectLogMessageTriggeredByTest(LogType_Error, "all 512 custom memory labels are in use");
        const MemLabelId unrouted = manager.AddCustomAllocator(&allocator);
        CHECK(manager.GetAllocator(unrouted) == nullptr);
        CHECK(malloc_internal(16, 16, unrouted, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__) == nullptr);

        manager.RemoveCustomAllocator(labels[0]);
        CHECK(manager.GetAllocator(labels[0]) == nullptr);
        CHECK(manager.GetCustomAllocator(labels[0]) == nullptr);
        CHECK_EQUAL(kMemFirstCustomLabelId, manager.AddCustomAllocator(&allocator).identifier);

        const MemLabelIdentifier outside[] = {633, 1000, -1, INT_MIN, INT_MAX};
        for (MemLabelIdentifier identifier : outside)
            CHECK(manager.GetAllocator(MakeMemLabel(identifier)) == nullptr);

        // Freed in reverse, the slots are handed out from 121 again.
        for (size_t i = labels.size(); i > 0; --i)
            manager.RemoveCustomAllocator(labels[i - 1]);
        ExpectLogMessageTriggeredByTest(LogType_Error, "label 121 is not a registered custom allocator");
        manager.RemoveCustomAllocator(labels[0]);
        ExpectLogMessageTriggeredByTest(LogType_Error, "a custom allocator cannot be null");
        CHECK(manager.GetAllocator(manager.AddCustomAllocator(nullptr)) == nullptr);

        const MemLabelId again = manager.AddCustomAllocator(&allocator);
        CHECK_EQUAL(kMemFirstCustomLabelId, again.identifier);
        manager.RemoveCustomAllocator(again);
    }

    TEST(BlocksFromBeforeActivation_StayInTheFallbackAndFreeLater)
    {
        MemoryManager& manager = GetMemoryManager();
        CHECK(!gBeforeActivation.managerWasActive);
        BaseAllocator* fallback = manager.GetAllocatorContainingPtr(gBeforeActivation.audio);
        CHECK_EQUAL("ALLOC_FALLBACK", fallback ? fallback->GetName() : "none");
        if (fallback == nullptr)
            return;
        CHECK(manager.GetAllocatorContainingPtr(gBeforeActivation.unlabelledFree) == fallback);
        CHECK(manager.GetAllocatorContainingPtr(gBeforeActivation.reallocated) == fallback);

        const size_t audioBytes = manager.GetAllocatedMemory(kMemAudio);
        size_t blocks = fallback->GetNumberOfAllocations();
        free_alloc_internal(gBeforeActivation.audio, kMemAudio);
        CHECK_EQUAL(--blocks, fallback->GetNumberOfAllocations());
        CHECK_EQUAL(audioBytes, manager.GetAllocatedMemory(kMemAudio));

        free_internal(gBeforeActivation.unlabelledFree);
        CHECK_EQUAL(--blocks, fallback->GetNumberOfAllocations());

        unsigned char* moved = static_cast<unsigned char*>(NORVO_REALLOC(kMemTexture, gBeforeActivation.reallocated, 5000));
        CHECK_EQUAL(--blocks, fallback->GetNumberOfAllocations());
        CHECK(manager.GetAllocator(kMemTexture)->Contains(moved));
        CHECK(moved[0] == 0x6B && moved[299] == 0x6B);
        NORVO_FREE(kMemTexture, moved);
    }

    TEST(TempAlloc_ComesFromTheThreadsStack_OrFromJobMemoryWithoutOne)
    {
        TempAllocProbe withoutStack;
        std::thread plain([&withoutStack] { ProbeTempAlloc(withoutStack); });
        plain.join();

        TempAllocProbe withStack;
        Thread engineThread;
        engineThread.Run(ProbeTempAllocOnEngineThread, &withStack);
        engineThread.WaitForExit(false);

        struct { const char* thread; TempAllocProbe& probe; const char* servedBy; } cases[] = {
            {"plain thread", withoutStack, "ALLOC_TEMP_JOB"},
            {"engine thread", withStack, "ALLOC_TEMP_THREAD"},
        };
        for (auto& c : cases)
        {
            CHECK_EQUAL(c.servedBy, c.probe.servedBy);
            CHECK(c.probe.contentKept);
            CHECK(c.probe.stackKeptOnSecondInitialize);
        }
    }

    // A TempAlloc block outgrowing the stack moves to job memory and, past the
    // linear allocator's blocks, to TempOverflow: every step keeps the bytes.
    TEST(TempAlloc_GrowingPastTheStackAndJobBlocks_KeepsItsContent)
    {
        size_t size = 1024;
        unsigned char* block = static_cast<unsigned char*>(malloc_internal(size, 16, kMemTempAlloc, 0, __FILE__, __LINE__));
        for (size_t i = 0; i < size; ++i)
            block[i] = (unsigned char)(i * 7);
        bool kept = true;
        for (; size < (size_t(4) << 20); size *= 2)
        {
            block = static_cast<unsigned char*>(realloc_internal(block, size * 2, 16, kMemTempAlloc, 0, __FILE__, __LINE__));
            if (block == nullptr)
                break;
            for (size_t i = 0; i < size; ++i)
                kept &= block[i] == (unsigned char)(i * 7);
            for (size_t i = size; i < size * 2; ++i)
                block[i] = (unsigned char)(i * 7);
        }
        CHECK(block != nullptr);
        CHECK(kept);

        // The overflow block is job memory's; an unrelated block of the
        // overflow label's allocator is not.
        BaseAllocator* jobMemory = GetMemoryManager().GetAllocator(kMemTempJobAlloc);
        void* unrelated = malloc_internal(2 << 20, 16, kMemTempOverflow, 0, __FILE__, __LINE__);
        void* overflow = malloc_internal(2 << 20, 16, kMemTempJobAlloc, 0, __FILE__, __LINE__);
        CHECK(jobMemory->Contains(overflow));
        CHECK(!jobMemory->Contains(unrelated));
        free_alloc_internal(overflow, kMemTempJobAlloc);
        free_alloc_internal(unrelated, kMemTempOverflow);
        free_alloc_internal(block, kMemTempAlloc);
    }

    TEST(Accounting_CountsRegularBlocksAndRestoresOnFree)
    {
        MemoryManager& manager = GetMemoryManager();
        struct { MemLabelId label; size_t size; } cases[] = {
            {kMemAudio, 100}, {kMemAudio, 5000}, {kMemTexture, 100}, {kMemTypeTree, 70000}, {kMemProfiler, 24},
        };
        for (auto& c : cases)
        {
            const size_t bytes = manager.GetAllocatedMemory(c.label);
            const size_t count = manager.GetAllocCount(c.label);
            void* block = NORVO_MALLOC(c.label, c.size);
            CHECK_EQUAL(bytes + c.size, manager.GetAllocatedMemory(c.label));
            CHECK_EQUAL(count + 1, manager.GetAllocCount(c.label));
            CHECK(manager.GetLargestAlloc(c.label) >= c.size);
            NORVO_FREE(c.label, block);
            CHECK_EQUAL(bytes, manager.GetAllocatedMemory(c.label));
            CHECK_EQUAL(count, manager.GetAllocCount(c.label));
        }
        const MemLabelId temporary[] = {MakeMemLabel(kMemTempLabelsId), kMemTempJobAlloc, kMemTempOverflow};
        for (const MemLabelId& label : temporary)
        {
            void* block = NORVO_MALLOC(label, 100);
            CHECK_EQUAL(0u, manager.GetAllocatedMemory(label));
            CHECK_EQUAL(0u, manager.GetAllocCount(label));
            NORVO_FREE(label, block);
        }
        CHECK(manager.GetTotalReservedMemory() >= manager.GetTotalAllocatedMemory());
        CHECK_EQUAL(manager.GetAllocator(kMemProfiler)->GetAllocatedMemorySize(), manager.GetTotalProfilerMemory());
    }

    // The shortcut takes no small block above a label's largest one so far:
    // each new largest size is registered, and every later block up to it
    // is counted as exactly. Any label no test has used yet serves.
    TEST(Accounting_OfSmallBlocks_RaisesTheLargestSizeStepByStep)
    {
        MemoryManager& manager = GetMemoryManager();
        MemLabelId label = kMemDefault;
        bool found = false;
        for (int identifier = kMemLabelCount - 1; identifier >= kMemRegularLabelsId && !found; --identifier)
        {
            label = MakeMemLabel(MemLabelIdentifier(identifier));
            found = manager.GetLargestAlloc(label) == 0 && manager.GetAllocCount(label) == 0 &&
                    manager.GetBucketAllocator() != nullptr && manager.GetAllocator(label) != nullptr;
            if (found)
            {
                // Only a label whose small blocks go to the shared tier.
                void* probe = NORVO_MALLOC(label, 1);
                found = manager.GetBucketAllocator()->Contains(probe);
                NORVO_FREE(label, probe);
            }
        }
        REQUIRE CHECK(found);
        struct { size_t size; size_t largest; } steps[] = {
            {1, 1}, {8, 8}, {4, 8}, {8, 8}, {40, 40}, {40, 40}, {17, 40}, {100, 100}, {64, 100}, {128, 128}, {128, 128}, {1, 128},
        };
        for (auto& step : steps)
        {
            const size_t bytes = manager.GetAllocatedMemory(label);
            const size_t count = manager.GetAllocCount(label);
            void* block = NORVO_MALLOC(label, step.size);
            CHECK_EQUAL(step.largest, manager.GetLargestAlloc(label));
            CHECK_EQUAL(bytes + step.size, manager.GetAllocatedMemory(label));
            CHECK_EQUAL(count + 1, manager.GetAllocCount(label));
            NORVO_FREE(label, block);
            CHECK_EQUAL(bytes, manager.GetAllocatedMemory(label));
            CHECK_EQUAL(count, manager.GetAllocCount(label));
        }
    }

    // Small blocks take a shortcut that counts inline and leaves owners,
    // new largest sizes and thread roots to the full registration.
    TEST(Accounting_OfSmallBlocks_CountsOwnersAndLargestSizesAsAnyBlock)
    {
        MemoryManager& manager = GetMemoryManager();
        void* rootBlock = NORVO_MALLOC(kMemBaseObject, 32);
        assign_allocation_root(rootBlock, 32, kMemBaseObject, "Objects", "SmallOwner");
        AllocationRootReference* owner = get_root_reference(rootBlock, kMemBaseObject);
        REQUIRE CHECK(owner != nullptr);
        const MemLabelId label = kMemAudio;
        struct { size_t size; bool owned; } cases[] = {{1, false}, {16, false}, {17, true}, {64, false}, {100, true}, {128, false}, {128, true}};
        for (auto& c : cases)
        {
            const size_t bytes = manager.GetAllocatedMemory(label);
            const size_t count = manager.GetAllocCount(label);
            const size_t ownedSize = owner->GetSize();
            if (c.owned)
                CHECK(push_allocation_root(rootBlock, nullptr, false));
            void* block = NORVO_MALLOC(label, c.size);
            if (c.owned)
                pop_allocation_root();
            CHECK_EQUAL(bytes + c.size, manager.GetAllocatedMemory(label));
            CHECK_EQUAL(count + 1, manager.GetAllocCount(label));
            CHECK(manager.GetLargestAlloc(label) >= c.size);
            CHECK_EQUAL(c.owned ? owner : nullptr, get_root_reference(block, label));
            CHECK_EQUAL(ownedSize + (c.owned ? c.size : 0), owner->GetSize());
            NORVO_FREE(label, block);
            CHECK_EQUAL(bytes, manager.GetAllocatedMemory(label));
            CHECK_EQUAL(count, manager.GetAllocCount(label));
            CHECK_EQUAL(ownedSize, owner->GetSize());
        }
        NORVO_FREE(kMemBaseObject, rootBlock);
    }

    TEST(Accounting_StaysExactWithManyThreadsAndCrossThreadFrees)
    {
        // More threads at once than the counters have shards of their own.
        const int kThreads = 72;
        MemoryManager& manager = GetMemoryManager();
        const size_t bytesBefore = manager.GetAllocatedMemory(kMemAudio);
        const size_t countBefore = manager.GetAllocCount(kMemAudio);

        std::atomic<int> allocated(0);
        std::atomic<bool> release(false);
        std::vector<void*> handedOver(kThreads);
        std::vector<std::thread> threads;
        size_t expectedBytes = 0;
        for (int t = 0; t < kThreads; ++t)
        {
            expectedBytes += 2 * (100 + t);
            threads.emplace_back([t, &allocated, &release, &handedOver] {
                void* own = NORVO_MALLOC(kMemAudio, 100 + t);
                handedOver[t] = NORVO_MALLOC(kMemAudio, 100 + t);
                allocated.fetch_add(1);
                while (!release.load())
                    std::this_thread::yield();
                NORVO_FREE(kMemAudio, own);
            });
        }
        while (allocated.load() < kThreads)
            std::this_thread::yield();
        CHECK_EQUAL(bytesBefore + expectedBytes, manager.GetAllocatedMemory(kMemAudio));
        CHECK_EQUAL(countBefore + 2 * kThreads, manager.GetAllocCount(kMemAudio));
        release = true;
        for (std::thread& thread : threads)
            thread.join();
        for (void* block : handedOver)
            NORVO_FREE(kMemAudio, block);
        CHECK_EQUAL(bytesBefore, manager.GetAllocatedMemory(kMemAudio));
        CHECK_EQUAL(countBefore, manager.GetAllocCount(kMemAudio));
    }

    TEST(Reallocate_ThatFails_KeepsTheBlockAndItsOwner)
    {
        MemoryManager& manager = GetMemoryManager();
        ExactSizeAllocator allocator(4096);
        CustomLabelScope custom(allocator);
        void* rootBlock = NORVO_MALLOC(kMemBaseObject, 32);
        assign_allocation_root(rootBlock, 32, kMemBaseObject, "Objects", "Owner");
        AllocationRootReference* owner = get_root_reference(rootBlock, kMemBaseObject);
        CHECK(owner != nullptr);
        if (owner == nullptr)
            return;

        CHECK(push_allocation_root(rootBlock, nullptr, false));
        char* block = static_cast<char*>(manager.Allocate(1000, 16, custom.label, kAllocateOptionNone, __FILE__, __LINE__));
        pop_allocation_root();
        memcpy(block, "kept", 5);
        const size_t ownedSize = owner->GetSize();
        const uint32_t references = owner->GetReferenceCount();

        CHECK(manager.Reallocate(block, 8000, 16, custom.label, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__) == nullptr);
        CHECK_EQUAL("kept", block);
        CHECK_EQUAL(owner, get_root_reference(block, custom.label));
        CHECK_EQUAL(ownedSize, owner->GetSize());
        CHECK_EQUAL(references, owner->GetReferenceCount());

        manager.Deallocate(block, custom.label);
        CHECK_EQUAL(ownedSize - 1000, owner->GetSize());
        CHECK_EQUAL(references - 1, owner->GetReferenceCount());
        NORVO_FREE(kMemBaseObject, rootBlock);
    }

    TEST(AllocationLog_PrintsRequestsFromTheThreshold)
    {
        MemoryManager& manager = GetMemoryManager();
        ScopedLogCapture log;
        manager.StartLoggingAllocations(1024);
        void* below = malloc_internal(1000, 16, kMemDefault, kAllocateOptionNone, "Below.cpp", 10);
        CHECK(log.IsEmpty());
        void* above = malloc_internal(2000, 16, kMemDefault, kAllocateOptionNone, "Above.cpp", 20);
        const size_t total = manager.GetTotalAllocatedMemory();

        char expected[256];
        snprintf(expected, sizeof(expected), "%s (%p): %11zu\tTotal: %.2fMB (%zu) in %s:%d\n", "Allocate", above, size_t(2000),
                 total / 1048576.0f, total, "Above.cpp", 20);
        CHECK_EQUAL(expected, log.GetText());

        log.Clear();
        NORVO_FREE(kMemDefault, below);
        CHECK(log.IsEmpty());
        NORVO_FREE(kMemDefault, above);
        snprintf(expected, sizeof(expected), "Deallocate (%p):       -2000\tTotal: ", above);
        CHECK(strncmp(log.GetText(), expected, strlen(expected)) == 0);
        manager.StopLoggingAllocations();

        log.Clear();
        NORVO_FREE(kMemDefault, NORVO_MALLOC(kMemDefault, 5000));
        CHECK(log.IsEmpty());
    }

    // Small blocks come from the thread's cache through the entry points'
    // shortcut, which must leave logged requests to the full registration.
    TEST(AllocationLog_PrintsSmallBlocksFromTheThreadsCache)
    {
        MemoryManager& manager = GetMemoryManager();
        const size_t sizes[] = {1, 64, 128};
        for (size_t size : sizes)
        {
            void* warm = malloc_internal(size, 16, kMemDefault, kAllocateOptionNone, __FILE__, __LINE__);
            free_alloc_internal(warm, kMemDefault);
            const size_t bytes = manager.GetAllocatedMemory(kMemDefault);
            ScopedLogCapture log;
            manager.StartLoggingAllocations(1);
            void* block = malloc_internal(size, 16, kMemDefault, kAllocateOptionNone, "Small.cpp", 30);
            char expected[128];
            snprintf(expected, sizeof(expected), "%s (%p): %11zu\tTotal: ", "Allocate", block, size);
            CHECK(strncmp(log.GetText(), expected, strlen(expected)) == 0);
            CHECK(strstr(log.GetText(), "in Small.cpp:30\n") != nullptr);
            CHECK_EQUAL(bytes + size, manager.GetAllocatedMemory(kMemDefault));
            log.Clear();
            free_alloc_internal(block, kMemDefault);
            snprintf(expected, sizeof(expected), "Deallocate (%p): %11lld\tTotal: ", block, -(long long)size);
            CHECK(strncmp(log.GetText(), expected, strlen(expected)) == 0);
            CHECK_EQUAL(bytes, manager.GetAllocatedMemory(kMemDefault));
            manager.StopLoggingAllocations();
        }
    }

    TEST(GfxDriverMemory_DuplicateRegistrationIsReportedOnceAndCountedTwice)
    {
        MemoryManager& manager = GetMemoryManager();
        MemoryProfiler& profiler = *MemoryProfiler::s_MemoryProfiler;
        static char texture;
        const size_t id = reinterpret_cast<size_t>(&texture);
        const size_t before = manager.GetRegisteredGfxDriverMemory();

        register_external_gfx_allocation(&texture, 100, 0, "First.cpp", 1);
        ExpectLogMessageTriggeredByTest(LogType_Error, "already registered @ First.cpp:l1 size 100; now calling from Second.cpp:l2 size 100?");
        register_external_gfx_allocation(&texture, 100, 0, "Second.cpp", 2);
        CHECK_EQUAL(before + 200, manager.GetRegisteredGfxDriverMemory());
        CHECK_EQUAL(200u, profiler.GetRelatedIDMemorySize(id));

        register_external_gfx_deallocation(&texture, __FILE__, __LINE__);
        CHECK_EQUAL(before + 100, manager.GetRegisteredGfxDriverMemory());
        CHECK_EQUAL(100u, profiler.GetRelatedIDMemorySize(id));
        register_external_gfx_deallocation(&texture, __FILE__, __LINE__);
        register_external_gfx_deallocation(nullptr, __FILE__, __LINE__);
        CHECK_EQUAL(before + 100, manager.GetRegisteredGfxDriverMemory());
        profiler.UnregisterMemoryToID(id, 100);

        static char buffer;
        register_external_gfx_allocation(&buffer, 64, 77, __FILE__, __LINE__);
        CHECK_EQUAL(64u, profiler.GetRelatedIDMemorySize(77));
        register_external_gfx_deallocation(&buffer, __FILE__, __LINE__);
        CHECK_EQUAL(0u, profiler.GetRelatedIDMemorySize(77));
        CHECK_EQUAL(before + 100, manager.GetRegisteredGfxDriverMemory());
    }

    TEST(OutOfMemory_ProbesTheSystemHeapThenReportsTheRequestAndTheAllocators)
    {
        void* block = reinterpret_cast<void*>(1);
        std::string text;
        {
            FailingSystemHeapScope failing;
            ScopedLogCapture log;
            // A worker's requests go to the locking heap of the dual allocator.
            std::thread worker([&block] { block = malloc_internal(64 * kMegabyte, 16, kMemTexture, kAllocateOptionNone, "Loader.cpp", 4242); });
            worker.join();
            text = log.GetText();
        }
        CHECK(block == nullptr);
        CheckInOrder(text, {
            "DynamicHeapAllocator allocation probe 1 failed - Could not get memory for large allocation 67108864.\n",
            "DynamicHeapAllocator allocation probe 2 failed - Could not get memory for large allocation 67108864.\n",
            "DynamicHeapAllocator allocation probe 3 failed - Could not get memory for large allocation 67108864.\n",
            "DynamicHeapAllocator allocation probe 4 failed - Could not get memory for large allocation 67108864.\n",
            "DynamicHeapAllocator out of memory - Could not get memory for large allocation 67108864!\n",
            "Could not allocate memory: System out of memory!\n",
            "Trying to allocate: 67108864B with 16 alignment. MemoryLabel: Texture\n",
            "Allocation happend at: Line:4242 in Loader.cpp\n",
            "Memory overview\n\n",
            "[ ALLOC_DEFAULT ] used: ", "[ ALLOC_TEMP_JOB ] used: ", "[ ALLOC_GFX ] used: ", "[ ALLOC_CACHEOBJECTS ] used: ",
            "[ ALLOC_TYPETREE ] used: ", "[ ALLOC_PROFILER ] used: ",
            // Logged as an error after the console copy.
            "Could not allocate memory: System out of memory!\n",
        });
        CHECK(text.find("B | peak: ") != std::string::npos);

        // The failing heap let go of its lock: another thread allocates from it.
        void* after = NORVO_MALLOC(kMemGfxThread, 1024);
        CHECK(after != nullptr);
        NORVO_FREE(kMemGfxThread, after);
    }

    TEST(ThreadCleanup_OfAThreadThatTookTheMainRecord_KeepsTheAllocatorSet)
    {
        const ThreadId mainThread = Thread::mainThreadId;
        Thread impostor;
        impostor.Run([](void*) -> void* {
            CurrentThread::SetMainThread();
            return nullptr;
        }, nullptr);
        impostor.WaitForExit(false);
        Thread::mainThreadId = mainThread;

        MemoryManager& manager = GetMemoryManager();
        CHECK(manager.IsActive());
        CHECK_EQUAL(6, manager.GetAllocatorCount());
        CHECK_EQUAL("ALLOC_GFX", manager.GetAllocator(kMemTexture)->GetName());
    }

    TEST(LowLevelCAllocate_ZeroFillsAndRefusesOverflowingCounts)
    {
        unsigned char* block = static_cast<unsigned char*>(MemoryManager::LowLevelCAllocate(100, 7));
        CHECK(block != nullptr);
        bool allZero = true;
        for (int i = 0; i < 700; ++i)
            allZero = allZero && block[i] == 0;
        CHECK(allZero);
        MemoryManager::LowLevelFree(block, 700);
        MemoryManager::LowLevelFree(nullptr, 0);

        ExpectLogMessageTriggeredByTest(LogType_Error, "Size overflow in allocator.");
        CHECK(MemoryManager::LowLevelCAllocate(SIZE_MAX / 2, 3) == nullptr);
    }

    TEST(MainThreadCleanup_ReturnsEveryLabelToTheFallback)
    {
        logtest::ChildResult child = logtest::RunInChildProcess([] {
            MemoryManager& manager = GetMemoryManager();
            void* fromTheSet = NORVO_MALLOC(kMemDefault, 300);
            manager.ThreadCleanup();
            void* late = NORVO_MALLOC(kMemTexture, 300);
            BaseAllocator* holder = manager.GetAllocatorContainingPtr(late);
            printf("active %d, allocators %d, texture %s, block in %s\n", int(manager.IsActive()), manager.GetAllocatorCount(),
                   manager.GetAllocator(kMemTexture)->GetName(), holder ? holder->GetName() : "none");
            NORVO_FREE(kMemTexture, late);
            // Its allocator is gone: the block is left alone.
            NORVO_FREE(kMemDefault, fromTheSet);
            printf("done\n");
        });
        CHECK_EQUAL(0, child.exitCode);
        CHECK_EQUAL("active 0, allocators 0, texture ALLOC_FALLBACK, block in ALLOC_FALLBACK\ndone\n", child.output);
    }

    TEST(ValidateAllocatorIntegrity_IsTheLabelsAllocatorsOwnCheck)
    {
        for (bool intact : {true, false})
        {
            CheckedAllocator allocator(intact);
            CustomLabelScope custom(allocator);
            CHECK_EQUAL(intact, ValidateAllocatorIntegrity(custom.label));
            CHECK_EQUAL(1, allocator.checks);
        }
        CHECK(ValidateAllocatorIntegrity(kMemDefault));
    }
}
