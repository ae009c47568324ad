/*
 * Checks how a package's memory and core budget is worked out and sent to the engine, and how
 * counted package data and pixel buffers are freed. Several tests put recording functions in the
 * engine hooks, call the shared procedural system directly and compare the logged calls, so fake
 * pointer values can serve as handles. The log and the results the hooks return are globals, which
 * the fixture resets before a test body runs. Memory checks compare readings of the procedural
 * label. Two tests need a second thread: one for releasing a package during a budget change, one
 * for the worker's priority.
 */
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Graphics/Substance/SubstanceData.h"
#include "Runtime/Graphics/Substance/SubstanceEngineHooks.h"
#include "Runtime/Graphics/Substance/SubstanceMemoryBudget.h"
#include "Runtime/Graphics/Substance/SubstanceRawTextureShared.h"
#include "Runtime/Graphics/Substance/SubstanceSystem.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Threads/Thread.h"

#include <sys/resource.h>
#include <unistd.h>

#include <UnitTest++/UnitTest++.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{
    // The label is shared by the whole process, so tests compare two readings instead of expecting
    // a fixed number.
    size_t SubstanceBytes()
    {
        return GetMemoryManager().GetAllocatedMemory(kMemSubstance);
    }

    // Records what the procedural system asks of the engine.
    struct EngineCall
    {
        // 's' is a hard-resources switch, 'r' a start and 'x' a release; budget and allowedCores
        // are filled for 's' and stay 0 for the other two.
        char kind;
        SubstanceHandle_* handle;
        uint32_t budget;
        int allowedCores;
    };
    std::vector<EngineCall> g_EngineCalls;
    // What the recording switch and start hooks return: 0 is success, and a test sets another
    // value to make the engine fail.
    int g_SwitchResult = 0;
    int g_StartResult = 0;

    // The hook member is set up before the constructor body and goes after the destructor body, so
    // recording also covers packages that die at the end of a test body. The destructor puts the
    // earlier processor usage back on the shared system.
    struct RecordingEngineFixture
    {
        RecordingEngineFixture()
        {
            g_EngineCalls.clear();
            g_SwitchResult = 0;
            g_StartResult = 0;
            usage = GetSubstanceSystem().GetProcessorUsage();
            // Usage 3 allows 32 cores whatever the machine has, so the recorded core count does
            // not depend on the host.
            GetSubstanceSystem().SetProcessorUsage(3);
        }
        ~RecordingEngineFixture() { GetSubstanceSystem().SetProcessorUsage(usage); }

        // A fake handle made from a number: it is stored and compared, not followed.
        SubstanceHandle_* Handle(uintptr_t value) { return reinterpret_cast<SubstanceHandle_*>(value); }

        static SubstanceEngineHooks RecordingEngine()
        {
            SubstanceEngineHooks hooks;
            // The hook fields are plain function pointers, so these lambdas can capture nothing;
            // that is why the log and the results are globals.
            hooks.switchHard = [](SubstanceHandle_* handle, const SubstanceHardResources& record) {
                int cores = 0;
                for (int core = 0; core < SubstanceHardResources::kCoreCount; ++core)
                    cores += record.IsCoreAllowed(core) ? 1 : 0;
                g_EngineCalls.push_back({'s', handle, record.GetMemoryBudget(), cores});
                return g_SwitchResult;
            };
            hooks.start = [](SubstanceHandle_* handle) {
                g_EngineCalls.push_back({'r', handle, 0, 0});
                return g_StartResult;
            };
            hooks.release = [](SubstanceHandle_* handle) { g_EngineCalls.push_back({'x', handle, 0, 0}); };
            return hooks;
        }

        ScopedHook<SubstanceEngineHooks> recordingEngine{gSubstanceEngineHooks, RecordingEngine()};
        int usage;
    };
}

SUITE(SubstanceDataTests)
{
    TEST(ProceduralMemoryBudget_BytesPerCacheSizeOrLevel)
    {
        // Values 0 to 2 double from 128 MiB to 512 MiB, 3 gives 0, and values on both sides of
        // that range give 1.
        const struct
        {
            int value;
            uint32_t bytes;
        } cases[] = {{0, 134217728u}, {1, 268435456u}, {2, 536870912u}, {3, 0u}, {4, 1u}, {-1, 1u}, {5, 1u}};
        for (const auto& test : cases)
            CHECK_EQUAL(test.bytes, GetProceduralMemoryBudget(test.value));
    }

    // Generation runs with the level's budget ("1 byte" becoming 128 MiB),
    // and afterwards the package keeps its cache size's budget.
    TEST(BudgetBytes_RaisedFromTheLevel_PlainFromTheCacheSize)
    {
        // Cache size 0 leads to level 1, so it generates with 256 MiB and then keeps 128 MiB.
        // Cache size 4 leads to level 0: 128 MiB while raised, 1 byte afterwards.
        const struct
        {
            int cacheSize;
            uint32_t raised;
            uint32_t plain;
        } cases[] = {{4, 134217728u, 1u}, {3, 0u, 0u}, {0, 268435456u, 134217728u}, {1, 536870912u, 268435456u}};
        for (const auto& test : cases)
        {
            SubstanceData data;
            data.SetProceduralMemoryBudget(test.cacheSize);
            CHECK_EQUAL(test.raised, GetSubstanceBudgetBytes(data, true));
            CHECK_EQUAL(test.plain, GetSubstanceBudgetBytes(data, false));
        }
        // Pairs of cache size and resulting level: one higher for 0 to 2, held at 3 for 3, and 0
        // for values outside 0 to 3.
        const int levels[][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 3}, {4, 0}, {-1, 0}};
        for (const auto& level : levels)
        {
            SubstanceData data;
            data.SetProceduralMemoryBudget(level[0]);
            CHECK_EQUAL(level[0], data.GetCacheSize());
            CHECK_EQUAL(level[1], data.GetMemoryBudget());
        }
        SubstanceData defaults;
        CHECK_EQUAL(4, defaults.GetCacheSize());
        CHECK_EQUAL(0, defaults.GetMemoryBudget());
        CHECK_EQUAL(134217728u, GetSubstanceBudgetBytes(defaults, true));
        CHECK_EQUAL(1u, GetSubstanceBudgetBytes(defaults, false));
    }

    TEST(HardResources_CoresFollowTheUsage_BudgetAtItsOffset_RestZero)
    {
        // Half of 7 processors rounds down to 3; half of 1 or of 0 is 0 and is lifted to 1. Usages
        // 3 and 0 get the 32 cores whatever the processor count.
        const struct
        {
            int usage;
            int processors;
            int allowed;
        } cases[] = {{1, 8, 1}, {2, 8, 4}, {2, 1, 1}, {2, 0, 1}, {2, 7, 3}, {3, 8, 32}, {0, 2, 32}};
        for (const auto& test : cases)
        {
            const SubstanceHardResources record = MakeSubstanceHardResources(test.usage, test.processors, 0x01020304u);
            for (int core = 0; core < SubstanceHardResources::kCoreCount; ++core)
                CHECK_EQUAL(core < test.allowed ? 9 : 1, int(record.bytes[4 + core]));
            // The budget 0x01020304 has four different bytes, so on a little-endian machine the
            // lowest, 4, belongs at byte 68 and the highest, 1, at byte 71. A swapped or shifted
            // copy would show.
            CHECK_EQUAL(4, int(record.bytes[68]));
            CHECK_EQUAL(1, int(record.bytes[71]));
            // Bytes 4 to 35 hold the cores and 68 to 71 the budget; these samples lie outside both
            // ranges.
            for (int at : {0, 1, 2, 3, 36, 67, 72, 87})
                CHECK_EQUAL(0, int(record.bytes[at]));
        }
    }

    // Loading is a count and not a flag: after two begins, the first finish must not end it.
    TEST(LoadingMaterials_CountUpAndDown)
    {
        SubstanceData data;
        CHECK(!data.AreMaterialsLoading());
        data.OnMaterialBeginLoading();
        data.OnMaterialBeginLoading();
        CHECK(data.AreMaterialsLoading());
        data.OnMaterialFinishedLoading();
        CHECK(data.AreMaterialsLoading());
        data.OnMaterialFinishedLoading();
        CHECK(!data.AreMaterialsLoading());
    }

    TEST_FIXTURE(RecordingEngineFixture, LastRelease_ReleasesTheHandle_FreesOnlyAnOwnedBinary)
    {
        const size_t before = SubstanceBytes();
        void* packageBlock = NORVO_MALLOC(kMemSubstance, 64);
        const size_t withBlock = SubstanceBytes();
        // In the first pass the package points at a block it does not own and must leave those 64
        // bytes alone. In the second it owns 256 bytes and must free them. Either way the label
        // returns to the same total.
        for (bool notOwned : {true, false})
        {
            SubstanceDataRef first = SubstanceDataRef::Create();
            first->SetBinary(notOwned ? packageBlock : NORVO_MALLOC(kMemSubstance, 256), notOwned);
            first->SetHandle(Handle(7));
            {
                // When this second reference goes, the count falls from 2 to 1, and the engine
                // must not hear of it.
                SubstanceDataRef second = first;
                CHECK_EQUAL(2, first->GetRefCount());
            }
            CHECK(g_EngineCalls.empty());
            first.reset();
            // REQUIRE ends the test when the check fails, so back() is not called on an empty log.
            REQUIRE CHECK_EQUAL(1u, g_EngineCalls.size());
            CHECK_EQUAL('x', g_EngineCalls.back().kind);
            CHECK(g_EngineCalls.back().handle == Handle(7));
            g_EngineCalls.clear();
            CHECK_EQUAL(withBlock, SubstanceBytes());
        }
        NORVO_FREE(kMemSubstance, packageBlock);
        CHECK_EQUAL(before, SubstanceBytes());
    }

    // The record holding the last reference is assigned the same data: the
    // new reference comes first, so the data survives.
    TEST(CountedReference_SelfAssignmentOfTheLastReference_KeepsTheData)
    {
        SubstanceDataRef only = SubstanceDataRef::Create();
        // Cache size 2 differs from the default 4, so reading it back shows that the same data
        // survived.
        only->SetProceduralMemoryBudget(2);
        SubstanceDataRef& alias = only;
        only = alias;
        REQUIRE CHECK(only);
        CHECK_EQUAL(1, only->GetRefCount());
        CHECK_EQUAL(2, only->GetCacheSize());
    }

    TEST_FIXTURE(RecordingEngineFixture, UpdateMemoryBudget_RaisesOnePackage_ThePreviousOneReturnsToPlain)
    {
        SubstanceData first;
        SubstanceData second;
        first.SetHandle(Handle(1));
        second.SetHandle(Handle(2));
        // Cache size 1 puts the second package at level 2, 512 MiB while raised. The first keeps
        // the defaults: 128 MiB raised, 1 byte plain.
        second.SetProceduralMemoryBudget(1);

        // The six calls expected below rely on no package being raised beforehand: one with
        // another handle would be switched back first and add two calls.
        GetSubstanceSystem().UpdateMemoryBudget(&first);
        GetSubstanceSystem().UpdateMemoryBudget(&second);
        // A budget change is a switch followed by a start. The second update returns handle 1 to 1
        // byte before it raises handle 2.
        const struct
        {
            char kind;
            uintptr_t handle;
            uint32_t budget;
        } expected[] = {{'s', 1, 134217728u}, {'r', 1, 0}, {'s', 1, 1u}, {'r', 1, 0}, {'s', 2, 536870912u}, {'r', 2, 0}};
        REQUIRE CHECK_EQUAL(6u, g_EngineCalls.size());
        for (size_t i = 0; i < 6; ++i)
        {
            CHECK_EQUAL(expected[i].kind, g_EngineCalls[i].kind);
            CHECK(g_EngineCalls[i].handle == Handle(expected[i].handle));
            CHECK_EQUAL(expected[i].budget, g_EngineCalls[i].budget);
        }
        CHECK_EQUAL(32, g_EngineCalls[0].allowedCores);
        CHECK(GetSubstanceSystem().GetRaisedBudgetData() == &second);

        // A destroyed package is forgotten; another one is left alone.
        GetSubstanceSystem().NotifySubstanceDataDestroyed(&first);
        CHECK(GetSubstanceSystem().GetRaisedBudgetData() == &second);
        GetSubstanceSystem().NotifySubstanceDataDestroyed(&second);
        CHECK(GetSubstanceSystem().GetRaisedBudgetData() == nullptr);
    }

    // The worker returns the package before it to its plain budget while
    // the main thread may be dropping that package's last reference: the
    // package goes only once the worker is done with it.
    std::atomic<SubstanceHandle_*> g_SlowHandle{nullptr};
    // Set by the hook once the slow switch has begun, so the test drops its reference while the
    // other thread is inside it. The next flag tells the hook that the drop has returned.
    std::atomic<bool> g_InSlowSwitch{false};
    std::atomic<bool> g_SlowPackageGone{false};

    TEST(UpdateMemoryBudget_APackageReleasedWhileItsBudgetReturns_GoesAfterwards)
    {
        GetSubstanceSystem().WaitFinished();
        SubstanceEngineHooks hooks;
        hooks.switchHard = [](SubstanceHandle_* handle, const SubstanceHardResources&) {
            if (handle == g_SlowHandle.load())
            {
                g_InSlowSwitch = true;
                // Room for a release that does not wait to free the package.
                for (int i = 0; i < 200 && !g_SlowPackageGone.load(); ++i)
                    Thread::Sleep(0.001);
            }
            return 0;
        };
        hooks.start = [](SubstanceHandle_*) { return 0; };
        hooks.release = [](SubstanceHandle_*) {};
        SubstanceSystem& system = GetSubstanceSystem();
        SubstanceDataRef released = SubstanceDataRef::Create();
        released->SetHandle(reinterpret_cast<SubstanceHandle_*>(uintptr_t(1)));
        SubstanceData next;
        next.SetHandle(reinterpret_cast<SubstanceHandle_*>(uintptr_t(2)));
        // The packages outlive these hooks.
        ScopedHook slowSwitch(gSubstanceEngineHooks, hooks);
        system.UpdateMemoryBudget(released.get());
        // Set after the first update, so raising this package was quick and the switch back on the
        // other thread is the slow one.
        g_SlowHandle = released->GetHandle();

        std::thread worker([&system, &next] { system.UpdateMemoryBudget(&next); });
        while (!g_InSlowSwitch.load())
            Thread::Sleep(0.001);
        // The other thread holds the raised-budget lock at this point. A release that waits for it
        // lets the hook run through its 200 sleeps; one that does not wait sets the flag below and
        // ends them early.
        released.reset();
        g_SlowPackageGone = true;
        worker.join();
        CHECK(system.GetRaisedBudgetData() == &next);
        // The data lives on this stack, so the shared system must forget its address before the
        // test returns.
        system.NotifySubstanceDataDestroyed(&next);
    }

    TEST_FIXTURE(RecordingEngineFixture, OutOfMemory_RaisesOneLevelWithoutRestart_StopsAtLevelThree)
    {
        SubstanceData data;
        data.SetHandle(Handle(3));
        // The data starts at level 0, so three reports lead to levels 1, 2 and 3: 256 MiB, 512 MiB
        // and then 0.
        const uint32_t budgets[] = {268435456u, 536870912u, 0u};
        for (uint32_t budget : budgets)
        {
            g_EngineCalls.clear();
            GetSubstanceSystem().OnOutOfMemory(&data);
            // A single call per report: a switch without the start that normally follows.
            REQUIRE CHECK_EQUAL(1u, g_EngineCalls.size());
            CHECK_EQUAL('s', g_EngineCalls[0].kind);
            CHECK_EQUAL(budget, g_EngineCalls[0].budget);
        }
        g_EngineCalls.clear();
        GetSubstanceSystem().OnOutOfMemory(&data);
        GetSubstanceSystem().OnOutOfMemory(&data);
        CHECK(g_EngineCalls.empty());
        CHECK_EQUAL(3, data.GetMemoryBudget());
    }

    TEST_FIXTURE(RecordingEngineFixture, FailedEngineCalls_AreLoggedAndIgnored)
    {
        SubstanceData data;
        // A failed switch must not keep the start from being tried, so both errors and both calls
        // are expected.
        g_SwitchResult = 5;
        g_StartResult = 6;
        ExpectLogMessageTriggeredByTest(LogType_Error, "Failed to set substance memory budget");
        ExpectLogMessageTriggeredByTest(LogType_Error, "Failed to update substance memory budget");
        GetSubstanceSystem().ApplyMemoryBudget(&data, false, false);
        CHECK_EQUAL(2u, g_EngineCalls.size());
    }

    // The worker starts at nice 19, the scheduler's lowest, and runs at 0
    // for usage 2 and 3. Going back up needs the right to raise priority;
    // without it the worker stays at 19.
    TEST(ProcessorUsage_SetsTheWorkerPriorityAtOnce)
    {
        // A system of its own, so the shared worker keeps its priority.
        SubstanceSystem system;
        // The worker stores its ID and sets its nice value under one lock, which the getter also
        // takes. Once the ID is nonzero the first priority is therefore in place.
        while (system.GetWorkerThreadID() == 0)
            Thread::Sleep(0.001);
        const id_t worker = id_t(system.GetWorkerThreadID());
        CHECK_EQUAL(19, getpriority(PRIO_PROCESS, worker));
        const bool mayRaise = geteuid() == 0;
        // The rows run in order on one worker, so going from usage 3 to 0 also checks the way back
        // from nice 0 to 19.
        const struct
        {
            int usage;
            int priority;
            int nice;
        } cases[] = {{1, 0, 19}, {2, 2, 0}, {3, 2, 0}, {0, 0, 19}, {4, 0, 19}};
        for (const auto& test : cases)
        {
            system.SetProcessorUsage(test.usage);
            CHECK_EQUAL(test.usage, system.GetProcessorUsage());
            CHECK_EQUAL(test.priority, system.GetWorkerPriority());
            CHECK_EQUAL(mayRaise ? test.nice : 19, getpriority(PRIO_PROCESS, worker));
        }
    }

    TEST(RawTextureShared_LastReleaseFreesTheBuffer)
    {
        const size_t before = SubstanceBytes();
        SubstanceRawTextureShared* shared = new SubstanceRawTextureShared(NORVO_MALLOC(kMemSubstance, 128));
        // The count goes 1, 2, 1, 0: the buffer must outlive the first Release and go with the
        // second. The null buffer at the end leaves nothing to free.
        shared->AddRef();
        shared->Release();
        CHECK(SubstanceBytes() > before);
        shared->Release();
        CHECK_EQUAL(before, SubstanceBytes());
        (new SubstanceRawTextureShared(nullptr))->Release();
    }
}
