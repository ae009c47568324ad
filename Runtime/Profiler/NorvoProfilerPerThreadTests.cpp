/*
 * Drives one thread recorder directly, without the profiler around it, and checks the sample
 * buffer, the open stack and the marker map it leaves behind. The fixture opens a frame and
 * activates the recorder; the tests then open and close samples by hand and read the raw buffer by
 * index, where index 0 is the root. Expected errors are either captured or announced before the
 * call that logs them. The last test instead registers two real threads with the profiler and
 * steps them through an atomic counter.
 */
#include "Runtime/Profiler/NorvoProfiler.h"
#include "Runtime/Profiler/NorvoProfilerPerThread.h"
#include "Runtime/Profiler/Profiler.h"

#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Utilities/LogTestHelpers.h"

#include <UnitTest++/UnitTest++.h>

#include <atomic>
#include <string>
#include <thread>

namespace
{
    const char* const kOutOfSamples = "The profiler has run out of samples for this frame. This frame will be skipped. Increase the sample limit "
                                      "using Profiler.maxNumberOfSamplesPerFrame";
    const char* const kNonMatching = "Non matching Profiler.EndSample (BeginSample and EndSample count must match)";

    // Samples hold the address of their marker, so these live at namespace scope, and tests can
    // compare pointers. The extra argument of gWarned makes it a warning marker, whose samples are
    // also listed by index.
    ProfilerInformation gFirst("Tests.First", kGroupOther);
    ProfilerInformation gSecond("Tests.Second", kGroupOther);
    ProfilerInformation gWarned("Tests.Warned", kGroupPhysics, true);

    // A recorder of its own, not registered with the profiler, in an active frame.
    struct RecorderFixture
    {
        RecorderFixture() : recorder("", "Tests") {}
        void Begin(int budget, bool growth = false, int mode = kModeEnabled | kModePlaying)
        {
            // The order matters: activating outside a frame would have no effect.
            recorder.BeginFrame(budget, growth, mode);
            recorder.SetIsActive(true);
        }
        void Sample(const ProfilerInformation& marker)
        {
            // Instance ID 0 means no object and adds nothing to the instance ID list.
            recorder.BeginSample(&marker, 0);
            recorder.EndSampleNow();
        }
        std::string Name(uint32_t index) const
        {
            // The root carries no marker, so its information pointer is null.
            const ProfilerInformation* marker = recorder.GetSamples()[index].information;
            return marker != nullptr ? marker->name : "<root>";
        }
        NorvoProfilerPerThread recorder;
    };
}

SUITE(NorvoProfilerPerThreadTests)
{
    TEST_FIXTURE(RecorderFixture, Budget_WithoutGrowth_RootAndNMinusTwoThenTheLastSlotIsShared_FrameDiscarded)
    {
        logtest::LogCapture capture;
        Begin(8);
        // The root holds index 0 and these six take indices 1 to 6: the count is 7, slot 7 is
        // still free and nothing is logged.
        for (int i = 0; i < 6; ++i)
            Sample(gFirst);
        CHECK_EQUAL(7u, recorder.GetSampleCount());
        CHECK_EQUAL(0u, capture.Count());
        // Index 7 is the last slot. Taking it marks the frame as out of samples and logs once. The
        // count stays at 7, so the next two samples overwrite the same slot and the last gSecond
        // is what remains there.
        Sample(gSecond);
        Sample(gWarned);
        Sample(gSecond);
        CHECK_EQUAL(7u, recorder.GetSampleCount());
        CHECK_EQUAL(8u, recorder.GetSampleBudget());
        CHECK_EQUAL("Tests.Second", Name(7));
        CHECK_EQUAL("Tests.First", Name(6));
        CHECK_EQUAL(1u, capture.Count());
        CHECK(capture.Text().find(kOutOfSamples) != std::string::npos);
        CHECK(!recorder.IsFrameValid());
        // The overflowed frame is thrown away with its root, hence 0 and not 1.
        recorder.EndFrame();
        CHECK_EQUAL(0u, recorder.GetSampleCount());
    }

    TEST_FIXTURE(RecorderFixture, Budget_WithGrowth_TheSampleGettingIndex524287RaisesTheSizeTo786432)
    {
        Begin(NorvoProfiler::kDefaultMaxSamplesPerFrame, true);
        CHECK_EQUAL(524288u, recorder.GetSampleBudget());
        // Fills indices 1 to 524286, which leaves one free slot; the buffer must not have grown
        // yet.
        for (uint32_t index = 1; index < 524287; ++index)
            Sample(gFirst);
        CHECK_EQUAL(524288u, recorder.GetSampleBudget());
        // This sample gets the last index, the slot that would be shared without growth. The
        // buffer grows by half instead, 524288 + 262144 = 786432, and the frame stays valid.
        Sample(gSecond);
        CHECK_EQUAL(786432u, recorder.GetSampleBudget());
        CHECK_EQUAL("Tests.Second", Name(524287));
        CHECK(recorder.IsFrameValid());
    }

    TEST_FIXTURE(RecorderFixture, DeepScripts_EightTimesTheBudget_WithoutGrowthAShrunkBufferIsReallocated)
    {
        Begin(100, false, kModeEnabled | kModeDeepScripts);
        CHECK_EQUAL(800u, recorder.GetSampleBudget());
        // The 800 slots of the frame before must not be kept, or this frame would overflow far
        // later than its budget of 10 allows.
        Begin(10);
        CHECK_EQUAL(10u, recorder.GetSampleBudget());
    }

    TEST_FIXTURE(RecorderFixture, EndWithOnlyTheRoot_LogsOncePerFrame_ChangesNothingElse)
    {
        Begin(16);
        Sample(gFirst);
        // One announcement covers two surplus ends: the first reports the mismatch, the second
        // finds it already reported and stays silent.
        ExpectLogMessageTriggeredByTest(LogType_Error, kNonMatching);
        recorder.EndSampleNow();
        recorder.EndSampleNow();
        // The root and one sample are still there, and the root is still open. A surplus end must
        // not pop it, because later samples attach to it.
        CHECK_EQUAL(2u, recorder.GetSampleCount());
        CHECK_EQUAL(1u, recorder.GetOpenDepth());
        CHECK(!recorder.IsFrameValid());
        recorder.EndFrame();
        // A new frame reports again.
        Begin(16);
        ExpectLogMessageTriggeredByTest(LogType_Error, kNonMatching);
        recorder.EndSampleNow();
    }

    TEST_FIXTURE(RecorderFixture, ActiveSample_RootWhenNothingIsOpen_NullOutsideTheStack)
    {
        Begin(16);
        // The stack holds the root even when nothing else is open, so depth 0 is valid and depth 1
        // already lies outside.
        CHECK(recorder.GetActiveSample(0) == &recorder.GetSamples()[0]);
        CHECK(recorder.GetActiveSample(1) == nullptr);
        CHECK(recorder.GetActiveSample(-1) == nullptr);
        // Opening a sample moves the root from depth 0 to depth 1.
        recorder.BeginSample(&gFirst, 0);
        CHECK(recorder.GetActiveSample(0)->information == &gFirst);
        CHECK(recorder.GetActiveSample(1) == &recorder.GetSamples()[0]);
    }

    TEST_FIXTURE(RecorderFixture, PendingCollection_BecomesAGCCollectChildWhoseDurationIsTheCollectedTime)
    {
        Begin(16);
        recorder.BeginSample(&gFirst, 0);
        // Pending time is in nanoseconds, sample durations are in microseconds: 5000000 becomes
        // 5000 and the later 2000 becomes 2.
        recorder.AddPendingGCTime(5000000);
        // The collection is injected before gFirst closes, so it becomes its child at index 2.
        recorder.EndSampleNow();
        // At a begin the collection lands under the innermost open sample.
        recorder.AddPendingGCTime(2000);
        recorder.BeginSample(&gSecond, 0);
        recorder.EndSampleNow();
        // The five are the root, Tests.First, its GC.Collect, the second GC.Collect and
        // Tests.Second. The root counts three children, because the first collection belongs to
        // Tests.First.
        REQUIRE CHECK_EQUAL(5u, recorder.GetSampleCount());
        const ProfilerSample* samples = recorder.GetSamples();
        CHECK_EQUAL(1, samples[1].childCount);
        CHECK_EQUAL("GC.Collect", Name(2));
        CHECK_EQUAL(kGroupGC, samples[2].information->group);
        CHECK_EQUAL(5000u, samples[2].duration);
        CHECK_EQUAL("GC.Collect", Name(3));
        CHECK_EQUAL(2u, samples[3].duration);
        CHECK_EQUAL("Tests.Second", Name(4));
        CHECK_EQUAL(3, samples[0].childCount);
        CHECK_EQUAL(0u, recorder.GetPendingGCTime());
    }

    TEST_FIXTURE(RecorderFixture, Deactivating_InjectsPendingCollection_InactiveCallsRecordNothing)
    {
        Begin(16);
        recorder.AddPendingGCTime(3000);
        // The pending time has to be turned into a sample while recording is still on, which
        // leaves the root and one GC.Collect.
        recorder.SetIsActive(false);
        CHECK_EQUAL(2u, recorder.GetSampleCount());
        CHECK_EQUAL("GC.Collect", Name(1));
        // A new name would normally add a marker. The marker count of 0 shows that an inactive
        // recorder does not even do that, and that GC.Collect is not one of the counted markers.
        recorder.BeginSampleDynamic("Tests.Hidden", 0);
        recorder.EndSampleDynamic();
        CHECK_EQUAL(2u, recorder.GetSampleCount());
        CHECK_EQUAL(0u, recorder.GetMarkerCount());
    }

    TEST_FIXTURE(RecorderFixture, Overhead_TakesTheActiveTimeNoTopLevelSampleCovers)
    {
        Begin(16);
        recorder.BeginSample(&gFirst, 0);
        recorder.BeginSample(&gSecond, 0);
        recorder.EndSampleNow();
        // Two milliseconds of covered time.
        recorder.EndSample(ProfilerTicksNow() + 2000000);
        // 50 ms of active time give the root 50000 microseconds. Only top-level samples are
        // subtracted from it: Tests.Second lies inside Tests.First, and subtracting both would
        // count its time twice.
        recorder.AddMiscSamplesAfterFrame(50000000, true, false);
        const ProfilerSample* samples = recorder.GetSamples();
        REQUIRE CHECK_EQUAL(4u, recorder.GetSampleCount());
        CHECK_EQUAL("Overhead", Name(3));
        CHECK_EQUAL(kGroupOverhead, samples[3].information->group);
        CHECK_EQUAL(50000u, samples[0].duration);
        CHECK_EQUAL(2, samples[0].childCount);
        // A lower bound, because the real time between begin and end comes on top of the added
        // 2000 microseconds.
        CHECK(samples[1].duration >= 2000u);
        CHECK_EQUAL(samples[0].duration, samples[1].duration + samples[3].duration);

        // Children covering the whole active time leave "Overhead" its own duration.
        Begin(16);
        // 60 ms covered against 50 ms active: the plain difference would be negative.
        recorder.BeginSample(&gFirst, 0);
        recorder.EndSample(ProfilerTicksNow() + 60000000);
        recorder.AddMiscSamplesAfterFrame(50000000, true, false);
        CHECK(recorder.GetSamples()[2].duration < 1000u);
    }

    TEST_FIXTURE(RecorderFixture, WarningMarkersAndInstanceIDs_AreListedByIndex)
    {
        Begin(16);
        // Both lists are sparse and name the sample they refer to. Sample 1 carries ID 42 and no
        // warning, sample 2 a warning and no ID, so each list gets one entry.
        recorder.BeginSample(&gFirst, 42);
        recorder.EndSampleNow();
        recorder.BeginSample(&gWarned, 0);
        recorder.EndSampleNow();
        REQUIRE CHECK_EQUAL(1u, recorder.GetWarningIndices().size());
        CHECK_EQUAL(2u, recorder.GetWarningIndices()[0]);
        REQUIRE CHECK_EQUAL(1u, recorder.GetInstanceIDs().size());
        CHECK_EQUAL(1u, recorder.GetInstanceIDs()[0].sampleIndex);
        CHECK_EQUAL(42, recorder.GetInstanceIDs()[0].instanceID);
    }

    TEST_FIXTURE(RecorderFixture, DynamicMarkers_OnePerNameAndThread_AnExistingOneIsReturnedUnchanged)
    {
        const ProfilerInformation* first = recorder.GetProfilerInformation("Tests.Named", kGroupAudio, 2, true);
        // The lookup goes by name alone; the different group, flags and warning of this second
        // request are ignored.
        CHECK(recorder.GetProfilerInformation("Tests.Named", kGroupRender, 0, false) == first);
        CHECK_EQUAL(kGroupAudio, first->group);
        CHECK_EQUAL(2, first->flags);
        CHECK(first->isWarning);
        CHECK_EQUAL("Tests.Named", std::string(first->name));
        // Each recorder has its own marker map, so the same name has a different address there.
        NorvoProfilerPerThread other("", "Other");
        CHECK(other.GetProfilerInformation("Tests.Named", kGroupAudio, 2, true) != first);
        Begin(16);
        recorder.BeginSampleDynamic("Tests.Script", 0);
        CHECK_EQUAL(kGroupScripts, recorder.GetActiveSample(0)->information->group);
    }

    // Past the limit, a frame begin forgets the script names no frame used
    // for a while; names still sampled, and markers handed to callers,
    // stay where they are.
    TEST_FIXTURE(RecorderFixture, ScriptMarkers_PastTheLimit_OnlyStaleScriptNamesAreForgotten)
    {
        const size_t limit = NorvoProfilerPerThread::kScriptMarkerLimit;
        const ProfilerInformation* kept = recorder.GetProfilerInformation("Tests.Kept", kGroupAudio, 0, false);
        // Room for the 4097 samples below and the root. An overflow would keep new names out of
        // the map and spoil the counts.
        Begin(int(4 * limit));
        recorder.BeginSampleDynamic("Tests.Steady", 0);
        const ProfilerInformation* steady = recorder.GetActiveSample(0)->information;
        recorder.EndSampleDynamic();
        // 4096 one-off names and Tests.Steady make 4097 script-only markers, one past the limit.
        // Tests.Kept was handed out and does not count towards it, so the map holds 4098.
        for (size_t i = 0; i < limit; ++i)
        {
            recorder.BeginSampleDynamic("Tests.Once" + std::to_string(i), 0);
            recorder.EndSampleDynamic();
        }
        recorder.EndFrame();
        CHECK_EQUAL(limit + 2, recorder.GetMarkerCount());
        // Frames 1 to 3 after the one-off names: waiting records may still point at their markers,
        // so none may go although the limit is exceeded. Sampling Tests.Steady in each frame
        // renews its last use.
        for (uint32_t frame = 1; frame < NorvoProfilerPerThread::kFramesMarkersStayNamed; ++frame)
        {
            Begin(16);
            recorder.BeginSampleDynamic("Tests.Steady", 0);
            CHECK(recorder.GetActiveSample(0)->information == steady);
            recorder.EndSampleDynamic();
            recorder.EndFrame();
            CHECK_EQUAL(limit + 2, recorder.GetMarkerCount());
        }
        // The fourth begin since the one-off names were used. All 4096 go at once, which leaves
        // Tests.Kept and Tests.Steady.
        Begin(16);
        CHECK_EQUAL(2u, recorder.GetMarkerCount());
        CHECK(recorder.GetProfilerInformation("Tests.Kept", kGroupRender, 0, false) == kept);
        CHECK_EQUAL(kGroupAudio, kept->group);
        recorder.BeginSampleDynamic("Tests.Steady", 0);
        CHECK(recorder.GetActiveSample(0)->information == steady);
        recorder.EndSampleDynamic();
    }

    // A frame past its budget is discarded: new names in it add no marker.
    TEST_FIXTURE(RecorderFixture, ScriptMarkers_InAFramePastItsBudget_NewNamesShareTheUnnamedMarker)
    {
        logtest::LogCapture capture;
        // Of the four slots, the root takes 0 and the first two names take 1 and 2. The third name
        // takes slot 3, which uses up the budget, so the fourth is the first one that gets no
        // marker of its own.
        Begin(4);
        for (int i = 0; i < 4; ++i)
        {
            recorder.BeginSampleDynamic("Tests.Over" + std::to_string(i), 0);
            recorder.EndSampleDynamic();
        }
        CHECK_EQUAL(1u, capture.Count());
        CHECK(capture.Text().find(kOutOfSamples) != std::string::npos);
        // The third name took the last slot before the budget ran out.
        CHECK_EQUAL(4u, recorder.GetMarkerCount());
        // A name already in the map is still found after the overflow. Only unknown names fall
        // back to the shared marker, which is the fourth entry beside the first three names.
        recorder.BeginSampleDynamic("Tests.Over1", 0);
        CHECK_EQUAL("Tests.Over1", std::string(recorder.GetActiveSample(0)->information->name));
        recorder.EndSampleDynamic();
        recorder.BeginSampleDynamic("Tests.Over9", 0);
        CHECK_EQUAL("", std::string(recorder.GetActiveSample(0)->information->name));
        recorder.EndSampleDynamic();
        CHECK_EQUAL(4u, recorder.GetMarkerCount());
    }

    TEST(Registration_IndicesFollowRegistrationOrder_ALeavingThreadRenumbersTheRest)
    {
        NorvoProfiler& profiler = NorvoProfiler::Get();
        const int before = profiler.GetThreadCount();
        // The handshake: the first thread registers (1), the second registers (2), the first
        // leaves (3), and the second reads its index again.
        std::atomic<int> step(0);
        int firstIndex = -1, secondIndex = -1, secondAfter = -1;
        std::thread first([&] {
            firstIndex = NorvoProfilerPerThread::Initialize("Tests", "First").GetThreadIndex();
            step = 1;
            while (step.load() != 2)
                std::this_thread::yield();
            NorvoProfilerPerThread::Cleanup();
            step = 3;
        });
        std::thread second([&] {
            while (step.load() != 1)
                std::this_thread::yield();
            NorvoProfilerPerThread& recorder = NorvoProfilerPerThread::Initialize("Tests", "Second");
            secondIndex = recorder.GetThreadIndex();
            step = 2;
            while (step.load() != 3)
                std::this_thread::yield();
            // The index was changed by the other thread's Cleanup, which finished before step
            // became 3, so the new value is visible here.
            secondAfter = recorder.GetThreadIndex();
            NorvoProfilerPerThread::Cleanup();
        });
        first.join();
        second.join();
        // With N threads beforehand, the two get N and N + 1, and the second drops to N once the
        // first has left. The plain ints are read only after both joins.
        CHECK_EQUAL(before, firstIndex);
        CHECK_EQUAL(before + 1, secondIndex);
        CHECK_EQUAL(before, secondAfter);
        CHECK_EQUAL(before, profiler.GetThreadCount());
    }
}
