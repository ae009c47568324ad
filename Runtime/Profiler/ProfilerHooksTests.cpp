/*
 * Exercises the profiler's hook table from the caller's side. The recording hooks append a short
 * text to one shared string, CallEverything goes through the thread, frame, activity and marker
 * calls in a fixed order, and the tests compare the string with the expected sequence. Each hook
 * test picks its table with ScopedHook: a full one, none, or one with a single entry. The string
 * is shared state, so hook tests start from HooksFixture, which empties it.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Profiler/Profiler.h"
#include <cstring>
#include <string>

namespace
{
    std::string gProfilerHookCalls;

    void RecordBegin(ProfilerInformation* information, const Object*) { gProfilerHookCalls += std::string("begin ") + information->name + ";"; }
    void RecordEnd() { gProfilerHookCalls += "end;"; }
    void RecordInitializeThread(const char* group, const char* thread) { gProfilerHookCalls += std::string("thread ") + group + "/" + thread + ";"; }
    void RecordCleanupThread() { gProfilerHookCalls += "cleanup;"; }
    void RecordSetActive(bool active) { gProfilerHookCalls += active ? "active;" : "inactive;"; }
    void RecordBeginFrame(ProfilerMode mode) { gProfilerHookCalls += "frame " + std::to_string(mode) + ";"; }
    void RecordEndFrame(int frameIndex) { gProfilerHookCalls += "endframe " + std::to_string(frameIndex) + ";"; }

    // The initialisers are positional: their order has to match the order of the fields in
    // ProfilerHooks.
    const ProfilerHooks kRecordingHooks = {RecordBegin, RecordEnd, RecordInitializeThread, RecordCleanupThread,
                                           RecordSetActive, RecordBeginFrame, RecordEndFrame};

    ProfilerInformation gTestMarker("Tests.Marker", kGroupOther, false);

    void CallEverything()
    {
        profiler_initialize_thread("Group", "Worker");
        profiler_begin_frame_separate_thread(2);
        profiler_set_active_separate_thread(true);
        {
            // The inner braces end the marker's scope, which puts "end;" after "work;" and before
            // "inactive;".
            PROFILER_AUTO(gTestMarker);
            gProfilerHookCalls += "work;";
        }
        profiler_set_active_separate_thread(false);
        profiler_end_frame_separate_thread(7);
        profiler_cleanup_thread();
    }

    struct HooksFixture
    {
        HooksFixture() { gProfilerHookCalls.clear(); }
    };
}

SUITE(ProfilerHooksTests)
{
    TEST(ProfilerInformation_StoresNameGroupAndWarningFlag)
    {
        ProfilerInformation warning("Static Collider.Move (Expensive delayed cost)", kGroupPhysics, true);
        CHECK_EQUAL("Tests.Marker", gTestMarker.name);
        // kGroupOther is 11 in ProfilerGroupValues.
        CHECK_EQUAL(11, gTestMarker.group);
        CHECK_EQUAL(0, gTestMarker.flags);
        CHECK(!gTestMarker.isWarning);
        CHECK(warning.isWarning);
        CHECK_EQUAL(0, warning.flags);
    }

    TEST_FIXTURE(HooksFixture, ProfilerCalls_ReachTheInstalledHooksInOrder)
    {
        ScopedHook recording(gProfilerHooks, &kRecordingHooks);
        CHECK(gProfilerHooks.Get() == &kRecordingHooks);
        CallEverything();
        CHECK_EQUAL("thread Group/Worker;frame 2;active;begin Tests.Marker;work;end;inactive;endframe 7;cleanup;", gProfilerHookCalls);
    }

    TEST_FIXTURE(HooksFixture, ProfilerCalls_WithoutHooksDoNothing)
    {
        ScopedHook none(gProfilerHooks, nullptr);
        CallEverything();
        // The text appended by CallEverything itself remains, which shows that the calls ran
        // without a table.
        CHECK_EQUAL("work;", gProfilerHookCalls);

        // A table may fill in only the calls it cares about.
        ProfilerHooks partial = {};
        partial.end = RecordEnd;
        // The slot is given the address of partial, so partial is declared first and outlives
        // partialHooks.
        ScopedHook partialHooks(gProfilerHooks, &partial);
        CallEverything();
        // The string is not cleared between the two passes: the first "work;" comes from the pass
        // without hooks, "work;end;" from the partial table.
        CHECK_EQUAL("work;work;end;", gProfilerHookCalls);
    }
}
