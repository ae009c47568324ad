/*
 * Checks the callback table on small local instances, then the process registry and the
 * RuntimeStatic holders registered with it. Callbacks append their names to one shared string, so
 * a single comparison proves both which callbacks ran and in what order. Tests that would fill or
 * shut down the process registry do so in a child process, leaving the host's own registry as it
 * was.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Utilities/LogTestHelpers.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Utilities/RuntimeStatic.h"
#include <string>

using namespace logtest;

namespace
{
    std::string gCalls;

    // Each entry's user data is its name.
    void RecordInit(void* userData) { gCalls += "init:" + std::string(static_cast<const char*>(userData)) + " "; }
    void RecordCleanup(void* userData) { gCalls += "cleanup:" + std::string(static_cast<const char*>(userData)) + " "; }

    struct TableFixture
    {
        // The 8 must match the length of entries, which is declared before table so that it is
        // initialised first. The log is shared by the tests, hence the clear.
        TableFixture() : table(entries, 8) { gCalls.clear(); }
        OrderedCallback entries[8] = {};
        OrderedCallbackTable table;
    };

    OrderedCallbackTable* gTableToExtend = nullptr;
    char kLateName[] = "late";
    // Grows the table while it is being walked. The table comes from a global because userData
    // already carries the name.
    void RegisterAnotherEntry(void* userData)
    {
        RecordInit(userData);
        gTableToExtend->Add(RecordInit, RecordCleanup, -100, kLateName);
    }

    struct Counted
    {
        Counted() { ++constructed; }
        ~Counted() { ++destroyed; }
        static int constructed;
        static int destroyed;
        int value = 7;
    };
    int Counted::constructed = 0;
    int Counted::destroyed = 0;

    // Registered with the process registry like every holder.
    RuntimeStatic<Counted> gPlainHolder(kMemUtility);
    // The last test checks that the instance lies on a multiple of the 16 given here.
    RuntimeStatic<Counted> gRootHolder(kMemUtility, 16, "TestArea", "an object name longer than thirty-two characters");
}

SUITE(RegisterRuntimeInitializeAndCleanupTests)
{
    TEST_FIXTURE(TableFixture, Initializers_RunByAscendingOrderAndCleanupsInReverse)
    {
        // Writable arrays, because a string literal does not convert to the void* of userData.
        char one[] = "1", minusOne[] = "-1", zero[] = "0";
        table.Add(RecordInit, RecordCleanup, 1, one);
        table.Add(RecordInit, RecordCleanup, -1, minusOne);
        table.Add(RecordInit, RecordCleanup, 0, zero);
        table.ExecuteInitializations();
        // The second call must log nothing, since the first marked all three entries done.
        table.ExecuteInitializations();
        CHECK_EQUAL("init:-1 init:0 init:1 ", gCalls);
        gCalls.clear();
        table.ExecuteCleanup();
        CHECK_EQUAL("cleanup:1 cleanup:0 cleanup:-1 ", gCalls);
    }

    TEST_FIXTURE(TableFixture, LaterRegistrations_RunOnTheNextCallOrInTheSameWalk)
    {
        char first[] = "first", added[] = "added", nullInit[] = "nullInit", extender[] = "extender";
        table.Add(RecordInit, RecordCleanup, 5, first);
        // A null initialiser is skipped, yet the entry's clean-up still appears in the expected
        // log.
        table.Add(nullptr, RecordCleanup, 0, nullInit);
        table.ExecuteInitializations();
        table.Add(RecordInit, RecordCleanup, -5, added);
        gTableToExtend = &table;
        table.Add(RegisterAnotherEntry, nullptr, 9, extender);
        // The sort gives added (-5), nullInit (0), first (5), extender (9). First is already done,
        // so added and extender run, and late is appended behind them. Clean-up then goes from
        // late back to added, passing over extender, which has no clean-up.
        table.ExecuteInitializations();
        // The entry added during the walk runs in it, though its order is lowest.
        CHECK_EQUAL("init:first init:added init:extender init:late ", gCalls);
        gCalls.clear();
        table.ExecuteCleanup();
        CHECK_EQUAL("cleanup:late cleanup:first cleanup:nullInit cleanup:added ", gCalls);
    }

    TEST_FIXTURE(TableFixture, FullTable_RefusesRegistration)
    {
        char name[] = "x";
        for (int i = 0; i < 8; ++i)
            CHECK(table.Add(RecordInit, nullptr, i, name));
        CHECK(!table.Add(RecordInit, nullptr, 0, name));
        CHECK_EQUAL(8, table.GetCount());
    }

    // The race tree leaves out the two tests that fork: ThreadSanitizer's
    // runtime cannot follow a child forked while other suites' threads run
    // (they pass alone there, not in the library's entry). The other trees
    // run them.
#if !defined(__SANITIZE_THREAD__)
    TEST(ProcessRegistry_351stRegistrationExitsWithMinusOne)
    {
        // The child starts with a copy of the registrations made so far, so it reaches the limit
        // before the loop's 351 steps are over. The parent's table does not grow, which the count
        // check below confirms.
        ChildResult child = RunInChildProcess([] {
            for (int i = 0; i <= RegisterRuntimeInitializeAndCleanup::kMaxCallbacks; ++i)
                RegisterRuntimeInitializeAndCleanup::Register(nullptr, nullptr, 0, nullptr);
        });
        // Only the low eight bits of an exit status reach the parent, so -1 arrives as 255.
        CHECK_EQUAL(255, child.exitCode);
        CHECK(RegisterRuntimeInitializeAndCleanup::GetRegisteredCount() < RegisterRuntimeInitializeAndCleanup::kMaxCallbacks);
    }

    TEST(RuntimeStatic_IsCreatedByRuntimeInitializationAndDestroyedByCleanup)
    {
        // The test host ran the process registry at start-up; the clean-up
        // runs in a child so this process keeps its runtime services.
        TemporaryFolder folder;
        std::string resultPath = folder / "result";
        RunInChildProcess([&] {
            // Entries already initialised at start-up are marked done, so this call does not run
            // them twice.
            RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
            bool during = gPlainHolder.IsInitialized() && gRootHolder.IsInitialized() && gPlainHolder->value == 7;
            RegisterRuntimeInitializeAndCleanup::ExecuteCleanup();
            bool after = gPlainHolder.IsInitialized() || gRootHolder.IsInitialized();
            // The child's memory is its own, so the two results go back through a file: "1 0"
            // means both holders were live before the clean-up and neither after it.
            FILE* file = fopen(resultPath.c_str(), "w");
            fprintf(file, "%d %d", during, after);
            fclose(file);
        });
        CHECK_EQUAL("1 0", ReadFile(resultPath));
    }
#endif

    TEST(RuntimeStatic_InitializeCreatesOnceAndDestroyFrees)
    {
        // The registry may already have created this instance. The test destroys it to begin from
        // a known state and puts it back at the end.
        const bool wasInitialized = gRootHolder.IsInitialized();
        gRootHolder.Destroy();
        // Both holders share these counters, so the test compares differences from this point
        // rather than totals.
        int constructed = Counted::constructed;
        int destroyed = Counted::destroyed;
        gRootHolder.Initialize();
        Counted* instance = gRootHolder.Get();
        // A repeated Initialize must keep the same instance and construct nothing.
        gRootHolder.Initialize();
        CHECK(instance != nullptr);
        CHECK_EQUAL(instance, gRootHolder.Get());
        CHECK_EQUAL(0u, reinterpret_cast<uintptr_t>(instance) % 16);
        CHECK_EQUAL(constructed + 1, Counted::constructed);
        gRootHolder.Destroy();
        // A repeated Destroy must have no effect: the destroyed count rises by one, not two.
        gRootHolder.Destroy();
        CHECK(gRootHolder.Get() == nullptr);
        CHECK_EQUAL(destroyed + 1, Counted::destroyed);
        if (wasInitialized)
            gRootHolder.Initialize();
    }
}
