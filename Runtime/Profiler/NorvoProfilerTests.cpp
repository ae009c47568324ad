/*
 * Runs whole profiler frames and checks what becomes of them: which are kept, when a record is
 * finalised, what the logs contain and how another thread's samples join a record. The fixture
 * resets the one shared profiler before and after each test that uses it. A frame goes from
 * StartNewFrame through its samples to RecordPreviousFrame. Its record is then the current one,
 * becomes the previous one a frame later, and is finalised and handed to the sender hook during
 * the frame after that.
 */
#include "Runtime/Profiler/NorvoProfiler.h"
#include "Runtime/Profiler/NorvoProfilerPerThread.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Profiler/ProfilerFrameData.h"
#include "Runtime/Profiler/ProfilerObjectStats.h"
#include "Runtime/Profiler/ProfilerSampleTreeText.h"

#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Utilities/LogTestHelpers.h"

#include <UnitTest++/UnitTest++.h>

#include <fstream>
#include <sys/stat.h>
#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace
{

    using profilersampletree::SampleTreeText;

    // What the host link was handed: each finalised record's index, the
    // sample count of each of its thread slots and the main thread's tree.
    struct SentFrame
    {
        int index;
        std::vector<size_t> sampleCounts;
        std::string mainTree;
    };
    // Filled through the sender hook and emptied by the fixture's destructor, so that one test's
    // frames do not show up in the next.
    std::vector<SentFrame> gSentFrames;
    // Copies what the checks need instead of keeping the frame's address: a finalised record
    // returns to the pool and is refilled by a later frame.
    void RecordSentFrame(const ProfilerFrameData& frame)
    {
        SentFrame sent{frame.m_FrameIndex, {}, ""};
        for (const ProfilerFrameData::ThreadData& thread : frame.m_Threads)
            sent.sampleCounts.push_back(thread.m_Samples.size());
        // Slot 0 belongs to the main thread.
        if (!frame.m_Threads.empty())
            sent.mainTree = SampleTreeText(frame.m_Threads[0].m_Samples);
        gSentFrames.push_back(sent);
    }

    // The main thread's tree of a RunFrame frame: the profiler's query
    // markers around the frame's own sample, then (once a record two frames
    // old was finalised in it) the finalising sample.
    const char kRunFrameTree[] = "root(GPUProfiler.BeginQueries Tests.FrameWork GPUProfiler.EndQueries Overhead)";
    const char kRunFrameFinalisingTree[] =
        "root(GPUProfiler.BeginQueries Tests.FrameWork GPUProfiler.EndQueries Profiler.FinalizeAndSendFrame Overhead)";

    ProfilerInformation gFrameMarker("Tests.FrameWork", kGroupOther);

    // Binary mode keeps the byte counts exact. A file that cannot be opened gives an empty string,
    // which the checks on the content then catch.
    std::string ReadFile(const std::string& path)
    {
        std::ifstream file(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    // The main thread's recorder with the profiler switched on for a frame;
    // everything is put back afterwards.
    struct ProfilerFixture
    {
        ProfilerFixture() : profiler(NorvoProfiler::Get()), recorder(NorvoProfilerPerThread::GetCurrent()) { profiler.ResetForTests(); }
        ~ProfilerFixture()
        {
            gSentFrames.clear();
            // A test that stops at a failed REQUIRE can leave its frame open, so the frame is
            // closed before the reset.
            if (recorder != nullptr && recorder->IsActive())
                profiler.EndFrame();
            profiler.ResetForTests();
        }
        // Enabling is only a request until the next frame starts, so it has to come before
        // StartNewFrame.
        void StartRecordingFrame()
        {
            profiler.SetEnabled(true);
            NorvoProfiler::StartNewFrame(kModePlaying);
        }
        void FinishFrame() { NorvoProfiler::RecordPreviousFrame(kModePlaying); }
        // One profiled frame with a sample of its own.
        void RunFrame()
        {
            StartRecordingFrame();
            {
                // The inner scope closes this sample before FinishFrame. Left open, it would make
                // the frame unbalanced and get it dropped.
                PROFILER_AUTO(gFrameMarker);
            }
            FinishFrame();
        }
        NorvoProfiler& profiler;
        NorvoProfilerPerThread* recorder;
    };
}

SUITE(NorvoProfilerTests)
{
    TEST_FIXTURE(ProfilerFixture, SampleLimit_AcceptsZeroTo8M_RefusesTheRest_MinusOneOnlyLiftsTheLimit)
    {
        struct Case
        {
            int count;
            bool refused;
            int limitAfter;
            bool unlimitedAfter;
        };
        // The cases run in order on one profiler, so each builds on the state left by the one
        // before. 8388608 is 8 * 1024 * 1024, the highest accepted count. A refused count changes
        // neither value, -1 keeps the limit of 1000 and only sets the unlimited flag, and the
        // final 5 clears that flag again.
        const Case cases[] = {
            {8388608, false, 8388608, false}, {0, false, 0, false},   {1000, false, 1000, false},
            {8388609, true, 1000, false},     {-2, true, 1000, false}, {-1, false, 1000, true},
            {-2, true, 1000, true},           {5, false, 5, false},
        };
        for (const Case& test : cases)
        {
            // The expectation has to be in place before the call that logs the error.
            if (test.refused)
                ExpectLogMessageTriggeredByTest(LogType_Error, "Profiler.maxNumberOfSamplesPerFrame has to be within the range 0-8M");
            profiler.SetMaxProfilerSamples(test.count);
            CHECK_EQUAL(test.limitAfter, profiler.GetMaxProfilerSamples());
            CHECK_EQUAL(test.unlimitedAfter, profiler.IsUnlimitedSamples());
        }
    }

    TEST_FIXTURE(ProfilerFixture, SetEnabled_TakesEffectWhenTheNextFrameStarts)
    {
        CHECK(!profiler.GetEnabled());
        profiler.SetEnabled(true);
        CHECK(!profiler.GetEnabled());
        CHECK(NorvoProfiler::StartNewFrame(kModePlaying));
        CHECK(profiler.GetEnabled());
        CHECK(recorder->IsActive());
        // Switching off in the middle of a frame leaves that frame enabled to its end; the request
        // is picked up by the next StartNewFrame.
        profiler.SetEnabled(false);
        CHECK(profiler.GetEnabled());
        NorvoProfiler::RecordPreviousFrame(kModePlaying);
        // Disabled: nothing starts and no frame is in progress.
        CHECK(!NorvoProfiler::StartNewFrame(kModePlaying));
        CHECK(!profiler.GetEnabled());
        CHECK(!recorder->IsActive());
    }

    TEST_FIXTURE(ProfilerFixture, Frames_BalancedAreKept_UnbalancedAreReportedOnceAndDropped)
    {
        struct Case
        {
            const char* name;
            int begins;
            int ends;
            const char* message;
            bool kept;
        };
        // Three begins and two ends leave one sample open, which is noticed when the frame ends.
        // With one begin and three ends, the first end closes the sample and the other two meet
        // only the root, yet just one message is expected.
        const Case cases[] = {
            {"balanced", 2, 2, nullptr, true},
            {"three begins, two ends", 3, 2, "Too many Profiler.BeginSample (BeginSample and EndSample count must match)", false},
            {"one begin, three ends", 1, 3, "Non matching Profiler.EndSample (BeginSample and EndSample count must match)", false},
        };
        REQUIRE CHECK(recorder != nullptr);
        for (const Case& test : cases)
        {
            logtest::LogCapture capture;
            StartRecordingFrame();
            for (int i = 0; i < test.begins; ++i)
                recorder->BeginSampleDynamic("Script.Sample", 7);
            for (int i = 0; i < test.ends; ++i)
                recorder->EndSampleDynamic();
            FinishFrame();
            const ProfilerFrameData* frame = profiler.GetCurrentFrame();
            // A dropped frame leaves no current record at all, even though the balanced case
            // before it had left one.
            CHECK_EQUAL(test.kept, frame != nullptr);
            if (frame != nullptr)
                CHECK_EQUAL("root(GPUProfiler.BeginQueries Script.Sample(Script.Sample) GPUProfiler.EndQueries Overhead)",
                            SampleTreeText(frame->m_Threads[0].m_Samples));
            const std::string text = capture.Text();
            if (test.message == nullptr)
                CHECK_EQUAL("", text);
            else
            {
                // The second search starts just past the first match, so the message must occur
                // exactly once.
                const size_t first = text.find(test.message);
                CHECK(first != std::string::npos);
                CHECK(text.find(test.message, first + 1) == std::string::npos);
            }
        }
    }

    TEST_FIXTURE(ProfilerFixture, Samples_ShareOneMarkerPerName_CarryTheirInstanceID_AndNest)
    {
        StartRecordingFrame();
        recorder->BeginSampleDynamic("Outer", 3);
        recorder->BeginSampleDynamic("Inner", 0);
        CHECK_EQUAL("Inner", std::string(recorder->GetActiveSample(0)->information->name));
        CHECK_EQUAL("Outer", std::string(recorder->GetActiveSample(1)->information->name));
        // The open stack is Inner, Outer, root. The profiler's own GPUProfiler.BeginQueries sample
        // is already closed, so the root sits at depth 2, recognisable by its missing marker, and
        // depth 3 is outside.
        CHECK(recorder->GetActiveSample(2)->information == nullptr);
        CHECK(recorder->GetActiveSample(3) == nullptr);
        recorder->EndSampleDynamic();
        recorder->BeginSampleDynamic("Inner", 0);
        recorder->EndSampleDynamic();
        recorder->EndSampleDynamic();
        FinishFrame();
        REQUIRE CHECK(profiler.GetCurrentFrame() != nullptr);
        const ProfilerFrameData::ThreadData& main = profiler.GetCurrentFrame()->m_Threads[0];
        const std::vector<ProfilerSample>& samples = main.m_Samples;
        CHECK_EQUAL("root(GPUProfiler.BeginQueries Outer(Inner Inner) GPUProfiler.EndQueries Overhead)", SampleTreeText(samples));
        // The order in the buffer is root 0, GPUProfiler.BeginQueries 1, Outer 2, Inner 3 and 4,
        // GPUProfiler.EndQueries 5, Overhead 6. The indices below rely on it.
        REQUIRE CHECK_EQUAL(7u, samples.size());
        CHECK(samples[3].information == samples[4].information);
        CHECK(samples[2].duration >= samples[3].duration + samples[4].duration);
        // Inner was opened with ID 0, which is not listed, so the only entry is Outer's.
        REQUIRE CHECK_EQUAL(1u, main.m_InstanceIDs.size());
        CHECK_EQUAL(2u, main.m_InstanceIDs[0].sampleIndex);
        CHECK_EQUAL(3, main.m_InstanceIDs[0].instanceID);
    }

    TEST_FIXTURE(ProfilerFixture, Inactive_SamplesLeaveNoTrace)
    {
        const size_t markers = recorder->GetMarkerCount();
        // Begun but never activated.
        profiler.SetEnabled(true);
        // BeginFrame opens the frame but leaves the recorder inactive, unlike StartNewFrame, which
        // also activates it.
        profiler.BeginFrame();
        // An end without a begin would be a mismatch on an active recorder; here it is ignored.
        recorder->EndSampleDynamic();
        recorder->BeginSampleDynamic("NeverSeen", 0);
        // Only the root is there. A frame with nothing below the root is not kept, so there is no
        // current record afterwards.
        CHECK_EQUAL(1u, recorder->GetSampleCount());
        profiler.EndFrame();
        CHECK_EQUAL(markers, recorder->GetMarkerCount());
        CHECK(profiler.GetCurrentFrame() == nullptr);
    }

    TEST_FIXTURE(ProfilerFixture, Records_FirstIndexIsTwo_AFrameIsFinalisedTwoFramesLater_RecordsArePooled)
    {
        ScopedHook sender(gProfilerFrameSenderHook, RecordSentFrame);
        RunFrame();
        REQUIRE CHECK(profiler.GetCurrentFrame() != nullptr);
        CHECK_EQUAL(2, profiler.GetCurrentFrame()->m_FrameIndex);
        CHECK(profiler.GetPreviousFrame() == nullptr);
        const ProfilerFrameData* first = profiler.GetCurrentFrame();
        // The records move up by one: frame 2 is now the previous one and frame 3 the current one.
        // Neither has waited two frames yet, so nothing has been sent.
        RunFrame();
        CHECK(profiler.GetPreviousFrame() == first);
        CHECK_EQUAL(3, profiler.GetCurrentFrame()->m_FrameIndex);
        CHECK(gSentFrames.empty());
        // The third frame, index 4, pushes frame 2 out: its record is finalised and sent while
        // frame 4 is still recording, which is why the finalising sample appears in frame 4's own
        // tree.
        RunFrame();
        REQUIRE CHECK_EQUAL(1u, gSentFrames.size());
        CHECK_EQUAL(2, gSentFrames[0].index);
        // The finalised record came back from the pool as frame 4.
        CHECK(profiler.GetCurrentFrame() == first);
        CHECK_EQUAL(4, first->m_FrameIndex);
        CHECK_EQUAL(kRunFrameTree, gSentFrames[0].mainTree);
        // The root, the two query markers, the frame's own sample and Overhead.
        CHECK_EQUAL(5u, gSentFrames[0].sampleCounts[0]);
        // Frame 4 finalised frame 2's record.
        CHECK_EQUAL(kRunFrameFinalisingTree, SampleTreeText(first->m_Threads[0].m_Samples));
    }

    TEST_FIXTURE(ProfilerFixture, Disabled_StartsNothing_WaitingRecordsStayUntilProfilingResumes)
    {
        ScopedHook sender(gProfilerFrameSenderHook, RecordSentFrame);
        RunFrame();
        RunFrame();
        profiler.SetEnabled(false);
        // Records move on only when a new frame is recorded. Through these three disabled rounds
        // frames 2 and 3 keep waiting, and the next profiled frame sends frame 2 as if there had
        // been no pause.
        for (int i = 0; i < 3; ++i)
        {
            CHECK(!NorvoProfiler::StartNewFrame(kModePlaying));
            NorvoProfiler::RecordPreviousFrame(kModePlaying);
        }
        CHECK(gSentFrames.empty());
        CHECK(profiler.GetPreviousFrame() != nullptr);
        RunFrame();
        REQUIRE CHECK_EQUAL(1u, gSentFrames.size());
        CHECK_EQUAL(2, gSentFrames[0].index);
    }

    TEST_FIXTURE(ProfilerFixture, ActivationSpans_OnlyTheOutermostSwitchesRecording)
    {
        profiler.SetEnabled(true);
        profiler.BeginFrame();
        CHECK(!recorder->IsActive());
        // Activation is counted: the depth goes 1, 2, 1, and recording stops only when it is back
        // at 0.
        profiler.SetIsActive(true);
        profiler.SetIsActive(true);
        profiler.SetIsActive(false);
        CHECK(recorder->IsActive());
        // Active time is added when the outermost span closes, so while that span is open the
        // total still reads 0.
        CHECK_EQUAL(0u, profiler.GetActiveTimeNanoseconds());
        profiler.SetIsActive(false);
        CHECK(!recorder->IsActive());
        CHECK(profiler.GetActiveTimeNanoseconds() > 0u);
    }

    TEST_FIXTURE(ProfilerFixture, InstanceIDSamples_AreRecordedWithTheirID)
    {
        StartRecordingFrame();
        // Uses the free functions instead of the recorder's methods. IDs are signed, so -42 is
        // stored like any other; only 0 leaves no entry.
        profiler_begin_instance_id(&gFrameMarker, -42);
        profiler_end();
        FinishFrame();
        REQUIRE CHECK(profiler.GetCurrentFrame() != nullptr);
        const ProfilerFrameData::ThreadData& main = profiler.GetCurrentFrame()->m_Threads[0];
        REQUIRE CHECK_EQUAL(kRunFrameTree, SampleTreeText(main.m_Samples));
        CHECK(main.m_Samples[2].information == &gFrameMarker);
        REQUIRE CHECK_EQUAL(1u, main.m_InstanceIDs.size());
        CHECK_EQUAL(2u, main.m_InstanceIDs[0].sampleIndex);
        CHECK_EQUAL(-42, main.m_InstanceIDs[0].instanceID);
    }

    TEST(FramerateRating_Thresholds_AZeroRootDurationIsVeryGood)
    {
        struct Case
        {
            float fps;
            const char* rating;
        };
        // Each threshold belongs to the higher rating: 10.0 is already Low and 40.0 already Very
        // Good. The last case is the rate for a root duration of 0 microseconds, where 1000000 / 0
        // gives positive infinity, which lies above every threshold.
        const Case cases[] = {{9.9f, "Very Low"}, {10.0f, "Low"}, {19.9f, "Low"}, {20.0f, "Okay"}, {24.9f, "Okay"},
                              {25.0f, "Good"},    {39.9f, "Good"}, {40.0f, "Very Good"}, {float(1000000.0 / 0.0), "Very Good"}};
        for (const Case& test : cases)
            CHECK_EQUAL(test.rating, std::string(NorvoProfiler::FramerateRating(test.fps)));
    }

    TEST_FIXTURE(ProfilerFixture, Logs_ALinePerFinalisedFrame_DataEntriesHoldTheStream)
    {
        logtest::TemporaryFolder folder;
        const std::string path = folder / "frames.log";
        {
            // Takes in the messages about opening the files; the capture ends before the frames
            // run.
            logtest::LogCapture capture;
            profiler.SetLogPath(path);
        }
        profiler.SetBinaryLogEnabled(true);
        // Each frame needs two more after it before it is finalised, so four frames give two log
        // lines. The log counts them from 1, although their records have the indices 2 and 3.
        for (int i = 0; i < 4; ++i)
            RunFrame();
        // Closes both files, so that all buffered output can be read back below.
        profiler.SetLogPath("");
        const std::string text = ReadFile(path);
        CHECK(text.find(" -- Frame 1 Framerate: ") == 0);
        CHECK(text.find(" -- Frame 2 Framerate: ") != std::string::npos);
        CHECK(text.find(" -- Frame 3 Framerate: ") == std::string::npos);
        CHECK(text.find(" Framerate]\n") != std::string::npos);

        std::string data = ReadFile(path + ".data");
        // An entry is a header of four 32-bit words followed by the frame's bytes. header[2] is
        // the number of those bytes and header[3] the thread count. The size is checked before the
        // header is copied, and again before the bytes behind it are read.
        REQUIRE CHECK(data.size() >= 16);
        uint32_t header[4];
        std::memcpy(header, data.data(), sizeof(header));
        CHECK_EQUAL(1u, header[0]);
        CHECK_EQUAL(0x20140726u, header[1]);
        CHECK_EQUAL(uint32_t(profiler.GetThreadCount()), header[3]);
        REQUIRE CHECK(16 + size_t(header[2]) <= data.size());
        ProfilerFrameData frame(0, 0);
        CHECK(DeserializeFrameData(frame, &data[16], header[2]));
        REQUIRE CHECK(!frame.m_Threads.empty());
        // Both logged frames were recorded before the first finalising sample, which appears only
        // in the third frame. They therefore share this tree and take the same number of bytes,
        // which the total below depends on.
        CHECK_EQUAL(kRunFrameTree, SampleTreeText(frame.m_Threads[0].m_Samples));
        CHECK_EQUAL("Main Thread", frame.m_Threads[0].m_ThreadName);
        // Two entries, one per finalised frame.
        CHECK_EQUAL(2 * (16 + size_t(header[2])), data.size());
    }

    TEST_FIXTURE(ProfilerFixture, OtherThreads_SaveIntoTheRecordOfTheirIndex_ReusedRecordsGrow_UnfilledSlotsAreCleared)
    {
        ScopedHook sender(gProfilerFrameSenderHook, RecordSentFrame);
        // Records made while only the main thread is registered.
        RunFrame();
        RunFrame();
        // Thread indices follow registration order, so the count before the worker registers is
        // the index it will get.
        const int workerSlot = profiler.GetThreadCount();
        std::atomic<int> frameToSave(-1);
        std::atomic<bool> saved(false), stop(false);
        std::thread worker([&] {
            profiler_initialize_thread("Tests", "Saver");
            while (!stop.load())
            {
                // A mailbox for one request: the exchange takes the index and leaves -1 behind, so
                // each request is served once.
                const int index = frameToSave.exchange(-1);
                if (index < 0)
                {
                    std::this_thread::yield();
                    continue;
                }
                // The worker's counterpart of a main thread frame: begin, activate, sample,
                // deactivate, then end with the index of the record that is to receive the
                // samples.
                profiler_begin_frame_separate_thread(kModeEnabled | kModePlaying);
                profiler_set_active_separate_thread(true);
                {
                    PROFILER_AUTO(gFrameMarker);
                }
                profiler_set_active_separate_thread(false);
                profiler_end_frame_separate_thread(index);
                saved = true;
            }
            profiler_cleanup_thread();
        });
        auto saveFrom = [&](int index) {
            // The flag is cleared before the request is posted. The other way round, the worker
            // could finish in between, its signal would be wiped out and the loop below would
            // never end.
            saved = false;
            frameToSave = index;
            while (!saved.load())
                std::this_thread::yield();
        };
        // Waits until the worker is registered, so that the next frame already runs with two
        // threads known to the profiler.
        while (profiler.GetThreadCount() == workerSlot)
            std::this_thread::yield();

        // Frame 4 reuses a one-slot record; the worker's slot is beyond it.
        RunFrame();
        REQUIRE CHECK(profiler.GetCurrentFrame() != nullptr);
        const int savedIndex = profiler.GetCurrentFrame()->m_FrameIndex;
        // Frame 4 has ended on the main thread, but its record is still waiting to be finalised,
        // so the worker can still add its samples to it.
        saveFrom(savedIndex);
        REQUIRE CHECK(size_t(workerSlot) < profiler.GetCurrentFrame()->m_Threads.size());
        CHECK_EQUAL("Saver", profiler.GetCurrentFrame()->m_Threads[workerSlot].m_ThreadName);
        // A save for a frame that is no longer waiting lands nowhere.
        saveFrom(savedIndex + 100);

        // The worker saves nothing more: its slot is emptied when later records are finalised.
        for (int i = 0; i < 4; ++i)
            RunFrame();
        stop = true;
        worker.join();
        bool sawWorkerFrame = false, sawClearedSlot = false;
        // The main thread ran frames 2 to 8, and each record is sent two frames later, so frames 2
        // to 6 have arrived here. Frame 4 is the one the worker saved into.
        for (const SentFrame& sent : gSentFrames)
        {
            if (sent.index == savedIndex)
            {
                REQUIRE CHECK(sent.sampleCounts.size() > size_t(workerSlot));
                // Root and the marker's sample.
                CHECK_EQUAL(2u, sent.sampleCounts[size_t(workerSlot)]);
                sawWorkerFrame = true;
            }
            else if (sent.index > savedIndex + 1 && sent.sampleCounts.size() > size_t(workerSlot))
            {
                // This is frame 6. Records are reused as frame 2's was for frame 4, so frame 6 got
                // the record of frame 4, whose worker slot was full. Without the clearing, the old
                // samples would be sent a second time.
                CHECK_EQUAL(0u, sent.sampleCounts[size_t(workerSlot)]);
                sawClearedSlot = true;
            }
        }
        // Both flags make sure the loop met the frames it was meant to check; with no match it
        // would have passed without testing anything.
        CHECK(sawWorkerFrame);
        CHECK(sawClearedSlot);
    }

    TEST(Recorder_ExistsOnlyOnRegisteredThreads)
    {
        CHECK(NorvoProfilerPerThread::GetCurrent() != nullptr);
        // Each flag starts as the opposite of the expected result, so a step the worker did not
        // reach would show up as a failure.
        bool before = true, during = false, after = true;
        std::thread worker([&] {
            before = NorvoProfilerPerThread::GetCurrent() != nullptr;
            // Initialize must return the very object that GetCurrent finds on this thread
            // afterwards.
            during = &NorvoProfilerPerThread::Initialize() == NorvoProfilerPerThread::GetCurrent();
            NorvoProfilerPerThread::Cleanup();
            after = NorvoProfilerPerThread::GetCurrent() != nullptr;
        });
        worker.join();
        CHECK(!before);
        CHECK(during);
        CHECK(!after);
    }

    TEST_FIXTURE(ProfilerFixture, LogPath_OpensBothFiles_SamePathDoesNothing_EmptyCloses)
    {
        logtest::TemporaryFolder folder;
        const std::string path = folder / "profile.log";
        logtest::LogCapture capture;
        profiler.SetLogPath(path);
        // The data file's path is the log path with ".data" appended, and the log itself is opened
        // first.
        CHECK_EQUAL("Opening profile log at '" + path + "'\nOpening profile log data at '" + path + ".data'\n", capture.Text());
        struct stat info;
        CHECK_EQUAL(0, stat(path.c_str(), &info));
        CHECK_EQUAL(0, stat((path + ".data").c_str(), &info));
        capture.Clear();
        // An unchanged path leaves the open files alone, so no opening message appears.
        profiler.SetLogPath(path);
        CHECK_EQUAL(0u, capture.Count());
        profiler.SetLogPath("");
        CHECK_EQUAL("", profiler.GetLogPath());
        CHECK_EQUAL(0u, capture.Count());
    }

    TEST_FIXTURE(ProfilerFixture, LogPath_Unwritable_IsReportedAndStillRecorded)
    {
        const std::string path = "/nonexistent-folder/profile.log";
        // The data file is tried even though the log could not be opened, hence two errors.
        ExpectLogMessageTriggeredByTest(LogType_Error, "Failed to open '/nonexistent-folder/profile.log'");
        ExpectLogMessageTriggeredByTest(LogType_Error, "Failed to open '/nonexistent-folder/profile.log.data'");
        // The path is stored despite the failure. The repeated call below therefore sees no change
        // and returns without trying again, which would log errors that were not announced.
        profiler.SetLogPath(path);
        CHECK_EQUAL(path, profiler.GetLogPath());
        // Not retried.
        profiler.SetLogPath(path);
    }
}
