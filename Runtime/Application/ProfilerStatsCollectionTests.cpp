/*
 * Checks that a profiler frame record carries the figures of the modules and of the memory
 * manager. The fixture puts in 2D physics and network stubs that write known numbers, takes 3D
 * physics away and installs the real collector. RecordOneFrame then drives a whole frame through
 * the profiler, so the collector runs by way of its hook. The memory test goes round the profiler
 * and calls the collecting function directly, comparing the records from before and after one
 * allocation.
 */
#include "Runtime/Application/ProfilerStatsCollection.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/Interfaces/IPhysics2D.h"
#include "Runtime/Interfaces/IPhysics.h"
#include "Runtime/Interfaces/INetwork.h"
#include "Runtime/Profiler/MemoryProfilerStats.h"
#include "Runtime/Profiler/NorvoProfiler.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Profiler/ProfilerFrameData.h"
#include "Runtime/Profiler/ProfilerObjectStats.h"
#include "Runtime/Profiler/ProfilerStats.h"

#include <UnitTest++/UnitTest++.h>

namespace
{
    struct Counting2DPhysics : IPhysics2D
    {
        bool Raycast(const Ray&, float, int, RaycastHit2D&) override { return false; }
        Norvo::GameObject* GetGameObjectForRaycastHit(const RaycastHit2D&) override { return nullptr; }
        void GetProfilerStats(Physics2DStats& stats) override
        {
            stats.totalBodyCount = 12;
            stats.staticShapeCount = 3;
        }
    };

    struct CountingNetwork : INetwork
    {
        // The two overloads write different words with different values, so a collector that mixed
        // up the operation and message parts would fail the test.
        void GetProfilerStats(NetworkOperationStats& stats) override { stats.words[10] = 5; }
        void GetProfilerStats(NetworkMessageStats& stats) override { stats.words[6] = 7; }
    };

    ProfilerInformation gCollectedFrame("Tests.CollectedFrame", kGroupOther);

    // The 2D module swapped for a counting one, 3D physics absent.
    struct ModuleStatsFixture
    {
        // The current modules are remembered in the initialiser list, before the body replaces
        // them.
        ModuleStatsFixture() : saved2D(GetIPhysics2D()), saved3D(GetIPhysics()), savedNetwork(GetINetwork())
        {
            SetIPhysics2D(&physics2D);
            SetINetwork(&network);
            SetIPhysics(nullptr);
            NorvoProfiler::Get().ResetForTests();
            InstallProfilerStatsCollection();
        }
        ~ModuleStatsFixture()
        {
            NorvoProfiler::Get().ResetForTests();
            // The saved modules go back before the stub members are destroyed, so the global
            // pointers do not outlive what they point to.
            SetIPhysics2D(saved2D);
            SetIPhysics(saved3D);
            SetINetwork(savedNetwork);
        }
        // One profiled frame with a sample; its record, collected.
        const ProfilerFrameData* RecordOneFrame()
        {
            NorvoProfiler::Get().SetEnabled(true);
            NorvoProfiler::StartNewFrame(kModePlaying);
            {
                // The inner scope closes the sample before the frame is recorded.
                PROFILER_AUTO(gCollectedFrame);
            }
            NorvoProfiler::RecordPreviousFrame(kModePlaying);
            // The record stays the profiler's; the tests read it before the fixture's destructor
            // resets the profiler.
            return NorvoProfiler::Get().GetCurrentFrame();
        }
        // Both members take the hook values from before the constructor body installs the
        // collector, as they are initialised first.
        ScopedHook<ProfilerStatsCollector> keepCollector{gProfilerStatsCollectorHook,
                                                         gProfilerStatsCollectorHook.Get()};
        ScopedHook<GfxDeviceStats::RelatedMemorySizeFunc> keepSizes{gRelatedIDMemorySizeHook,
                                                                    gRelatedIDMemorySizeHook.Get()};
        Counting2DPhysics physics2D;
        CountingNetwork network;
        IPhysics2D* saved2D;
        IPhysics* saved3D;
        INetwork* savedNetwork;
    };
}

SUITE(ProfilerStatsCollectionTests)
{
    TEST_FIXTURE(ModuleStatsFixture, ARecord_CarriesThePresentModulesStats_AMissingModulesPartStaysZero)
    {
        const ProfilerFrameData* frame = RecordOneFrame();
        REQUIRE CHECK(frame != nullptr);
        CHECK_EQUAL(12, frame->m_AllStats.physics2DStats.totalBodyCount);
        CHECK_EQUAL(3, frame->m_AllStats.physics2DStats.staticShapeCount);
        // With 3D physics set to null nothing writes this part, so it must still hold its initial
        // zero.
        CHECK_EQUAL(0, frame->m_AllStats.physicsStats.activeRigidbodies);
        CHECK_EQUAL(5, frame->m_AllStats.networkOperationStats.words[10]);
        CHECK_EQUAL(7, frame->m_AllStats.networkMessageStats.words[6]);
    }

    TEST(MemoryPart_NativeBytesLeaveOutAudioLabels_TotalsAddUp_ObjectWordsFromTheStats)
    {
        InitializeMemoryProfilerStats();
        MemoryStats before;
        CollectMemoryAllocationStats(before);
        // 4194304 bytes, large enough to stand out from other allocations that may happen between
        // the two collections.
        const size_t kAudioBytes = 4 << 20;
        void* audio = NORVO_MALLOC(kMemFMODSample, kAudioBytes);
        REQUIRE CHECK(audio != nullptr);
        MemoryStats after;
        // Collected while the block is still held; after the free the growth in the audio word
        // would be gone.
        CollectMemoryAllocationStats(after);
        NORVO_FREE(kMemFMODSample, audio);

        // Words: used total 0, native 1, scripting 2, gfx 3, audio 4, profiler 5.
        CHECK(after.byteTotals[4] >= before.byteTotals[4] + kAudioBytes);
        // Signed, because native memory may also shrink between the two records.
        const int64_t nativeGrowth = int64_t(after.byteTotals[1]) - int64_t(before.byteTotals[1]);
        // Half the block, 2097152 bytes, is the allowance for unrelated native allocations. Had
        // the audio block been counted as native, the growth would be near 4194304 and fail here.
        CHECK(nativeGrowth < int64_t(kAudioBytes / 2));
        // Word 4, the audio bytes, stays out of the sum just as the collector leaves it out of the
        // total.
        CHECK_EQUAL(after.byteTotals[0], after.byteTotals[1] + after.byteTotals[2] + after.byteTotals[3] + after.byteTotals[5]);
        CHECK_EQUAL(after.byteTotals[6], after.byteTotals[7] + after.byteTotals[8] + after.byteTotals[9] + after.byteTotals[11]);
        CHECK_EQUAL(uint32_t(GetMemoryProfilerStats()->GetNonPersistentObjectCount()), after.counts[11]);
        CHECK_EQUAL(0u, after.byteTotals[13]);
        CHECK_EQUAL(0u, after.byteTotals[14]);
    }

    TEST_FIXTURE(ModuleStatsFixture, AFrameWithoutManagedAllocations_CollectsZeroForThem)
    {
        profiler_reset_gc_allocations();
        // Registered before the frame starts, so the zeros expected below show that counting
        // begins anew with the frame and the 24 bytes do not carry over.
        profiler_register_gc_allocation(24);
        const ProfilerFrameData* frame = RecordOneFrame();
        REQUIRE CHECK(frame != nullptr);
        CHECK_EQUAL(0u, frame->m_AllStats.memoryStats.gcAllocationCount);
        CHECK_EQUAL(0u, frame->m_AllStats.memoryStats.gcAllocationBytes);
    }
}
