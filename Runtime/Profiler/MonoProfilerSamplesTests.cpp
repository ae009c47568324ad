/*
 * Exercises method samples and the collection and allocation hooks against the real main-thread
 * recorder. The fixtures put the profiler into an active frame, with or without deep scripts, and
 * reset it afterwards, so each test starts with just the root sample open. Depth 1 therefore means
 * that everything but the root has been closed. Further threads with and without recorders show
 * which effects stay with the thread that caused them.
 */
#include "Runtime/Profiler/MonoProfilerSamples.h"
#include "Runtime/Profiler/NorvoProfiler.h"
#include "Runtime/Profiler/NorvoProfilerPerThread.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Profiler/ScriptMethodMarkerName.h"

#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Utilities/LogTestHelpers.h"

#include <UnitTest++/UnitTest++.h>

#include <string>
#include <thread>

namespace
{
    ProfilerInformation gInner("Tests.Inner", kGroupOther);
    ProfilerInformation gCall("Tests.Call", kGroupScripts);

    // The main thread's recorder in an active frame of the given mode.
    struct ActiveFrameFixture
    {
        // Needs a registered recorder on the calling thread, because the result of GetCurrent is
        // dereferenced.
        explicit ActiveFrameFixture(int extraMode = 0) : profiler(NorvoProfiler::Get()), recorder(*NorvoProfilerPerThread::GetCurrent())
        {
            profiler.ResetForTests();
            // The flags must be set before the frame starts, since StartNewFrame copies them for
            // the whole frame. Passing the playing mode, which is among the flags, is what makes
            // the recorder active.
            profiler.SetModeFlags(kModeEnabled | kModePlaying | extraMode);
            NorvoProfiler::StartNewFrame(kModePlaying);
        }
        ~ActiveFrameFixture() { profiler.ResetForTests(); }
        NorvoProfiler& profiler;
        NorvoProfilerPerThread& recorder;
    };

    // Adds the one flag under which begin returns an index without looking at the method, so a
    // made-up handle will do.
    struct DeepScriptsFixture : ActiveFrameFixture
    {
        DeepScriptsFixture() : ActiveFrameFixture(kModeDeepScripts) {}
    };

    // Stands for a method handle: deep-scripts mode never looks at it.
    MonoMethod* const kSomeMethod = reinterpret_cast<MonoMethod*>(uintptr_t(0x1000));
}

SUITE(MonoProfilerSamplesTests)
{
    TEST(MarkerName_MethodsAndCoroutineSteps)
    {
        struct Case
        {
            const char* declaring;
            const char* method;
            const char* runner;
            const char* name;
        };
        const Case cases[] = {
            {"Player", "Update", nullptr, "Player.Update()"},
            {"<Fade>c__Iterator0", "MoveNext", "Door", "Door.Fade() [Coroutine: MoveNext]"},
            {"Plain", "MoveNext", "Door", "Door.Plain() [Coroutine: MoveNext]"},
            {"<Unclosed", "MoveNext", "Door", "Door.<Unclosed() [Coroutine: MoveNext]"},
        };
        // For MoveNext the runner's name leads and the text between the angle brackets becomes the
        // method. Without a closing bracket the declaring name is used whole.
        for (const Case& test : cases)
            CHECK_EQUAL(test.name, BuildScriptMethodMarkerName(test.declaring, test.method, test.runner));
        // Names are limited in length: 400 characters plus the decoration come out as 255.
        const std::string longName(400, 'x');
        CHECK_EQUAL(255u, BuildScriptMethodMarkerName(longName.c_str(), "MoveNext", "Door").size());
    }

    TEST(Inactive_BeginGivesMinusOne_EndOfMinusOneDoesNothing)
    {
        NorvoProfiler::Get().ResetForTests();
        // No recorder is active after the reset, so the call returns before it could touch the
        // made-up method handle.
        CHECK_EQUAL(-1, mono_profiler_begin(kSomeMethod, nullptr, nullptr));
        mono_profiler_end(-1);
    }

    TEST_FIXTURE(ActiveFrameFixture, End_ClosesWhatTheCallLeftOpen_AndTheCallsOwnSample)
    {
        // The sample is begun directly on the recorder, and its index is used as the token that
        // begin would have returned.
        const int token = int(recorder.BeginSample(&gCall, 0));
        recorder.BeginSample(&gInner, 0);
        recorder.BeginSample(&gInner, 0);
        // Three samples lie above the root. The loop closes the two inner ones, and the token's
        // own goes last.
        mono_profiler_end(token);
        CHECK_EQUAL(1u, recorder.GetOpenDepth());
    }

    TEST_FIXTURE(ActiveFrameFixture, End_WithAnIndexNoLongerOpen_StopsAtTheRoot)
    {
        // Catches log output, so that the test also notices a complaint about ending too many
        // samples.
        logtest::LogCapture capture;
        const int token = int(recorder.BeginSample(&gCall, 0));
        // The script closed its own sample and one more.
        recorder.EndSampleNow();
        // Only the root is open by now and the token's index can't be found, so the end call must
        // leave the depth alone.
        mono_profiler_end(token);
        CHECK_EQUAL(1u, recorder.GetOpenDepth());
        CHECK_EQUAL(0u, capture.Count());
    }

    TEST_FIXTURE(ActiveFrameFixture, OtherThreads_GetNoMethodSamples)
    {
        // Starts at 0, a valid looking token, so the -1 checked below must come from the call.
        int token = 0;
        std::thread other([&] {
            NorvoProfilerPerThread& own = NorvoProfilerPerThread::Initialize("Tests", "Script Thread");
            own.BeginFrame(16, false, kModeEnabled);
            // With this recorder active the quick test for any recorder passes. The refusal then
            // has to come from the main-thread check.
            own.SetIsActive(true);
            token = mono_profiler_begin(kSomeMethod, nullptr, nullptr);
            NorvoProfilerPerThread::Cleanup();
        });
        // The join must come before the check, as the other thread writes the token.
        other.join();
        CHECK_EQUAL(-1, token);
    }

    TEST_FIXTURE(DeepScriptsFixture, DeepScripts_BeginsNothing_ReturnsTheInnermostIndex_EndClosesOnlyInnerSamples)
    {
        const uint32_t outer = recorder.BeginSample(&gCall, 0);
        const int token = mono_profiler_begin(kSomeMethod, nullptr, nullptr);
        // The token is the index of the sample that was already open, and the depth of 2 is the
        // root plus that sample: begin added nothing.
        CHECK_EQUAL(int(outer), token);
        CHECK_EQUAL(2u, recorder.GetOpenDepth());
        recorder.BeginSample(&gInner, 0);
        // Unwinding stops as soon as the token's sample is innermost. It belongs to the caller, so
        // it stays open and the depth returns from 3 to 2.
        mono_profiler_end(token);
        CHECK_EQUAL(2u, recorder.GetOpenDepth());
        CHECK_EQUAL(outer, recorder.GetInnermostSampleIndex());
    }

    TEST_FIXTURE(DeepScriptsFixture, ListeningFlag_FollowsEveryRecorder_SamplesBeginOnlyWhileTheMainOneIsOn)
    {
        REQUIRE CHECK(recorder.IsActive());
        CHECK(NorvoProfilerPerThread::AnyRecorderActive());
        const uint32_t outer = recorder.BeginSample(&gCall, 0);

        recorder.SetIsActive(false);
        CHECK(!NorvoProfilerPerThread::AnyRecorderActive());
        CHECK_EQUAL(-1, mono_profiler_begin(kSomeMethod, nullptr, nullptr));
        // The token is valid, but with no recorder listening the end call returns early and the
        // sample stays open.
        mono_profiler_end(int(outer));
        CHECK_EQUAL(2u, recorder.GetOpenDepth());

        recorder.SetIsActive(true);
        // Switching the recorder on again finds the same sample still innermost, so pausing has
        // lost nothing.
        CHECK_EQUAL(int(outer), mono_profiler_begin(kSomeMethod, nullptr, nullptr));

        // Another thread's recorder, left active when its thread ends, counts
        // while it lives and not after.
        recorder.SetIsActive(false);
        bool onWhileOtherActive = false;
        std::thread other([&] {
            NorvoProfilerPerThread& own = NorvoProfilerPerThread::Initialize("Tests", "Script Thread");
            own.BeginFrame(16, false, kModeEnabled);
            own.SetIsActive(true);
            // Read while the thread still owns its recorder; the cleanup in the next line takes it
            // out of the count.
            onWhileOtherActive = NorvoProfilerPerThread::AnyRecorderActive();
            NorvoProfilerPerThread::Cleanup();
        });
        other.join();
        CHECK(onWhileOtherActive);
        CHECK(!NorvoProfilerPerThread::AnyRecorderActive());

        recorder.SetIsActive(true);
        // Clearing the frame has to switch off an active recorder as well, or the flag would stay
        // on.
        recorder.ClearFrame();
        CHECK(!NorvoProfilerPerThread::AnyRecorderActive());
    }

    TEST_FIXTURE(ActiveFrameFixture, Collections_BecomeASampleOnTheCollectingThread_AllocationsAreListed)
    {
        ScriptProfilerCollectionStarted();
        ScriptProfilerCollectionEnded();
        // The time is only pending at this point; it becomes a sample when the next one begins.
        CHECK(recorder.GetPendingGCTime() > 0u);
        const uint32_t index = recorder.BeginSample(&gCall, 0);
        CHECK_EQUAL(0u, recorder.GetPendingGCTime());
        // The collection is entered just before the new sample, hence the index minus one.
        CHECK_EQUAL("GC.Collect", std::string(recorder.GetSamples()[index - 1].information->name));
        ScriptProfilerAllocated(48);
        REQUIRE CHECK_EQUAL(1u, recorder.GetGCAllocations().size());
        // An allocation is tied to the sample that was innermost when it happened.
        CHECK_EQUAL(index, recorder.GetGCAllocations()[0].sampleIndex);
        CHECK_EQUAL(48u, recorder.GetGCAllocations()[0].bytes);

        // A thread without a recorder counts nothing.
        std::thread bare([] {
            ScriptProfilerCollectionStarted();
            ScriptProfilerCollectionEnded();
            ScriptProfilerAllocated(16);
        });
        bare.join();
        // Still zero after the other thread's collection, so nothing spilled over to the main
        // recorder.
        CHECK_EQUAL(0u, recorder.GetPendingGCTime());
        CHECK_EQUAL(1u, recorder.GetGCAllocations().size());
    }
}
