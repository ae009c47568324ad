/*
 * Checks the time manager against a fake clock, so that each frame's length is chosen by the test
 * and results can be worked out by hand. The fixture hooks the clock source and resets the
 * manager, and its Frame helper moves the clock, calls Update and drains the fixed steps as a
 * player loop would. Most expectations depend on the two special frames after a reset: the first
 * stands still and the second takes 0.02 s times the scale. The last suite uses no fixture and
 * looks at the live manager behind the delayed-call clock.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Input/TimeManager.h"
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/Serialize/ObjectTransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include "PlatformDependent/OSX/TimeSinceStartup.h"
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
    // The clock the manager reads: a set time, moved on by a step after each read.
    double gNow = 0.0;
    // With 0 the clock stands still between frames. Tests of the wait loop set it above 0 so that
    // reading the clock lets time pass.
    double gStepPerRead = 0.0;

    double FakeClock()
    {
        const double now = gNow;
        gNow += gStepPerRead;
        return now;
    }

    struct TimeManagerFixture : TestFixtureBase
    {
        TimeManagerFixture()
        {
            // Both globals outlive a test, so they are set back before the manager is made and
            // reads the clock.
            gNow = 0.0;
            gStepPerRead = 0.0;
            time = NewTestObject<TimeManager>(true);
            time->ResetTime(true);
        }

        // One frame of the player loop that took `seconds` of real time;
        // answers the fixed steps it took.
        int Frame(double seconds)
        {
            gNow += seconds;
            time->Update();
            int steps = 0;
            // Draining the steps also puts the active clock back on frame time, which the checks
            // after Frame rely on.
            while (time->StepFixedTime())
                ++steps;
            return steps;
        }

        TimeManager* time;
        // Member initializers run before the constructor body, so the fake clock is already in
        // place when the manager is created and reset there.
        ScopedHook<TimeSinceStartupSource> clock{gTimeSinceStartupSourceHook, &FakeClock};
    };
}

SUITE(TimeManagerTests)
{
    TEST_FIXTURE(TimeManagerFixture, AfterReset_FirstFrameStandsStill_SecondAdvancesByTheDefaultStepTimesScale)
    {
        const float scales[] = {1.0f, 0.5f, 2.0f};
        for (float scale : scales)
        {
            time->SetTimeScale(scale);
            time->ResetTime(true);
            // The single step is the one a reset allows at fixed time 0, although the frame clock
            // has not moved.
            CHECK_EQUAL(1, Frame(0.5));
            CHECK_EQUAL(0.0, time->GetFrameTime());
            CHECK_EQUAL(1, time->GetFrameCount());
            CHECK_EQUAL(0.0, time->GetFixedTime());

            // Half a second passes, but the frame after the still one ignores it: at scale 0.5 the
            // clock goes to 0.01.
            Frame(0.5);
            CHECK_EQUAL(double(float(scale * 0.02)), time->GetFrameTime());
            CHECK_EQUAL(float(scale * 0.02), time->GetDeltaTime());
            // From the third frame on real time counts (clamped to 1/3 s here).
            Frame(0.1);
            CHECK_CLOSE(double(float(scale * 0.02)) + 0.1 * scale, time->GetFrameTime(), 1e-6);
            CHECK_CLOSE(1.1, time->GetRealtimeSampled(), 1e-12);
            CHECK_CLOSE(0.1, time->GetRealtimeDelta(), 1e-12);
        }
    }

    // The three frames below bring the clock to 0 + 0.02 + 0.1 = 0.12 before the scene load.
    TEST_FIXTURE(TimeManagerFixture, SceneLoadAndPause_GiveTheSameSpecialFrames)
    {
        Frame(0.1);
        Frame(0.1);
        Frame(0.1);
        const double before = time->GetFrameTime();
        time->DidFinishLoadingScene();
        Frame(5.0);
        // The 5 s spent loading do not count, and the load offset is the exact negative of the
        // frame time, so the comparison with 0 can be exact.
        CHECK_EQUAL(before, time->GetFrameTime());
        CHECK_EQUAL(0.0, time->GetTimeSinceLevelLoad());
        Frame(5.0);
        CHECK_CLOSE(before + 0.02, time->GetFrameTime(), 1e-6);

        // A pause of any length costs one default step.
        time->SetPause(true);
        const double paused = time->GetFrameTime();
        Frame(30.0);
        CHECK_CLOSE(paused + 0.02, time->GetFrameTime(), 1e-6);
        // The smoothing restarts: the next step is taken unsmoothed.
        Frame(0.05);
        CHECK_CLOSE(0.05f, time->GetSmoothDeltaTime(), 1e-6f);
    }

    TEST_FIXTURE(TimeManagerFixture, TimeScaleZero_NoAdvanceAndNoFixedStepsButTheFirstAfterReset)
    {
        time->SetTimeScale(0.0f);
        time->ResetTime(true);
        CHECK_EQUAL(1, Frame(0.1));
        for (int frame = 0; frame < 5; ++frame)
        {
            // The 2 s frame takes the clamped branch and the others the scaled one. Both multiply
            // by 0, and the next fixed step at 0.02 stays ahead of the frame.
            CHECK_EQUAL(0, Frame(frame == 2 ? 2.0 : 0.1));
            CHECK_EQUAL(0.0, time->GetFrameTime());
            CHECK_EQUAL(0.0f, time->GetDeltaTime());
        }
        CHECK_EQUAL(0.0, time->GetFixedTime());
    }

    TEST_FIXTURE(TimeManagerFixture, LongFrame_IsClampedToTheMaximumTimestep)
    {
        Frame(0.1);
        Frame(0.1);
        const double before = time->GetFrameTime();
        const int steps = Frame(2.0);
        CHECK_CLOSE(1.0 / 3.0, time->GetFrameTime() - before, 1e-6);
        // A third of a second holds 16.67 steps of 0.02, so 16 or 17 fit, depending on where the
        // fixed clock stood before.
        CHECK(steps >= 16 && steps <= 17);
        // The clamped-away real time is forgotten: the next frame measures afresh.
        Frame(0.05);
        CHECK_CLOSE(before + 1.0 / 3.0 + 0.05, time->GetFrameTime(), 1e-6);
    }

    TEST_FIXTURE(TimeManagerFixture, FixedSteps_CatchUpWithTheFrameWithoutPassingIt)
    {
        // Uses up the still frame and the extra first fixed step, so the loops below count
        // ordinary steps only.
        Frame(0.0);
        time->SetTime(1.0);
        while (time->StepFixedTime())
        {
        }
        CHECK_CLOSE(1.0, time->GetFixedTime(), 1e-6);

        time->SetTime(1.05);
        double passes[3];
        int count = 0;
        // The count keeps writes inside the array should the stepping not stop. In the expected
        // run the third call answers false, as 1.06 lies past 1.05.
        while (time->StepFixedTime() && count < 3)
        {
            CHECK(time->IsUsingFixedTimeStep());
            passes[count++] = time->GetCurTime();
        }
        CHECK_EQUAL(2, count);
        CHECK_CLOSE(1.02, passes[0], 1e-6);
        CHECK_CLOSE(1.04, passes[1], 1e-6);
        // Back on the frame's clock.
        CHECK(!time->IsUsingFixedTimeStep());
        CHECK_EQUAL(1.05, time->GetCurTime());
    }

    TEST_FIXTURE(TimeManagerFixture, CaptureFramerate_AdvancesExactlyOneCaptureFramePerFrame)
    {
        // Set after the fixture's reset, since ResetTime turns capturing off. Even the first frame
        // then advances, because capturing is tested before the reset flag.
        time->SetCaptureFramerate(25);
        const double realFrames[] = {0.5, 0.001, 3.0, 0.04};
        int frame = 0;
        for (double seconds : realFrames)
        {
            Frame(seconds);
            ++frame;
            CHECK_EQUAL(0.04f, time->GetDeltaTime());
            // Exact equality holds here: a few sums of one float value fit into a double without
            // rounding.
            CHECK_EQUAL(frame * double(0.04f), time->GetFrameTime());
        }
    }

    TEST_FIXTURE(TimeManagerFixture, FixedStepAndMaximum_AreClampedTogether)
    {
        struct Case
        {
            float step;
            float maximum;
            float expectedStep;
            float expectedMaximum;
        };
        // The cases cover a step below the range, a step above it, a step that lifts the maximum,
        // and a maximum below the step. In the third, 20 becomes 10 and the requested 1/3 is
        // raised to 10 as well.
        const Case cases[] = {
            {0.0f, 1.0f / 3.0f, 0.0001f, 1.0f / 3.0f},
            {-5.0f, 1.0f / 3.0f, 0.0001f, 1.0f / 3.0f},
            {20.0f, 1.0f / 3.0f, 10.0f, 10.0f},
            {0.5f, 1.0f / 3.0f, 0.5f, 0.5f},
            {0.02f, 0.001f, 0.02f, 0.02f},
        };
        for (const Case& test : cases)
        {
            time->Reset();
            time->SetFixedDeltaTime(test.step);
            time->SetMaximumDeltaTime(test.maximum);
            CHECK_EQUAL(test.expectedStep, time->GetFixedDeltaTime());
            CHECK_EQUAL(test.expectedMaximum, time->GetMaximumDeltaTime());
        }
    }

    TEST_FIXTURE(TimeManagerFixture, SetTimeScale_OutsideZeroToHundred_IsRefusedWithAnError)
    {
        time->SetTimeScale(100.0f);
        CHECK_EQUAL(100.0f, time->GetTimeScale());
        time->SetTimeScale(0.0f);
        CHECK_EQUAL(0.0f, time->GetTimeScale());

        // Just above the range, below it, and NaN, which fails both comparisons. The scale of 0
        // set before must survive each.
        const float refused[] = {100.5f, -1.0f, std::numeric_limits<float>::quiet_NaN()};
        for (float scale : refused)
        {
            ExpectLogMessageTriggeredByTest(LogType_Error, "Time.timeScale is out of range. Needs to be between 0 and 100.");
            time->SetTimeScale(scale);
            CHECK_EQUAL(0.0f, time->GetTimeScale());
        }
    }

    TEST_FIXTURE(TimeManagerFixture, Sync_WaitsOnASteadyCadence)
    {
        gNow = 10.0;
        // A rate of 0 does not wait. It only stamps the time, which gives the next call a known
        // start.
        time->Sync(0.0f);
        CHECK_EQUAL(10.0, time->GetLastSyncEnd());

        // 5 ms after the last wait: the clock is read until the frame is over.
        gNow = 10.005;
        gStepPerRead = 0.001;
        time->Sync(60.0f);
        // The reads go 10.006, 10.007 and so on until 10.017 passes the target of 10.01657. The
        // stamp is the target, not the reading that ended the loop.
        CHECK_CLOSE(10.0 + 1.0 / 60.0 - 0.0001, time->GetLastSyncEnd(), 1e-9);
        CHECK(gNow > time->GetLastSyncEnd());
    }

    TEST_FIXTURE(TimeManagerFixture, Sync_LateFrameOrStalledClock_RestartsFromNow)
    {
        gNow = 10.0;
        time->Sync(0.0f);
        gNow = 10.5;
        time->Sync(60.0f);
        CHECK_EQUAL(10.5, time->GetLastSyncEnd());

        // A clock that never moves ends the wait instead of hanging it.
        gNow = 10.505;
        // The clock step is still 0 here, so the stall check after 1000 reads finds the same time
        // and stamps it.
        time->Sync(60.0f);
        CHECK_EQUAL(10.505, time->GetLastSyncEnd());
    }

    TEST_FIXTURE(TimeManagerFixture, StoredForm_ThreeFlaggedFloats_ClampedAfterLoading)
    {
        TypeTree tree(kMemTempAlloc);
        GenerateTypeTree(*time, &tree, kNoTransferInstructionFlags);
        const char* names[] = {"Fixed Timestep", "Maximum Allowed Timestep", "m_TimeScale"};
        TypeTreeIterator field = tree.Root().Children();
        for (const char* name : names)
        {
            CHECK(!field.IsNull());
            if (field.IsNull())
                break;
            CHECK_EQUAL(name, field.Name().c_str());
            CHECK_EQUAL("float", field.Type().c_str());
            CHECK_EQUAL(0x800u, field->m_MetaFlag);
            field = field.Next();
        }
        CHECK(field.IsNull());

        // A step of 0 rises to 0.0001, and the stored maximum of 0.00001 is then below the step
        // and rises with it. The scale lies in range and is kept.
        const float stored[] = {0.0f, 0.00001f, 2.5f};
        dynamic_array<std::uint8_t> bytes(kMemTempAlloc);
        bytes.resize_uninitialized(sizeof(stored));
        std::memcpy(bytes.data(), stored, sizeof(stored));
        ReadObjectFromVector(time, bytes, kNoTransferInstructionFlags);
        CompletedReadObjectFromVector(*time);
        CHECK_EQUAL(0.0001f, time->GetFixedDeltaTime());
        CHECK_EQUAL(0.0001f, time->GetMaximumDeltaTime());
        CHECK_EQUAL(2.5f, time->GetTimeScale());

        dynamic_array<std::uint8_t> written(kMemTempAlloc);
        WriteObjectToVector(*time, &written, kNoTransferInstructionFlags);
        // Three floats of 4 bytes each, with nothing stored before or after them.
        CHECK_EQUAL(12u, written.size());
    }
}

SUITE(TimeManagerDelayedCallClockTests)
{
    TEST(DelayedCalls_ReadTheClocksOfTheLiveTimeManager)
    {
        DelayedCallClock* clock = GetDelayedCallClock();
        CHECK(clock != nullptr);
        TimeManager* manager = GetTimeManagerPtr();
        // Ends the test when there is no manager, as there is then nothing to compare.
        if (clock == nullptr || manager == nullptr)
            return;
        CHECK_EQUAL(manager->GetFrameCount(), clock->GetFrameCount());
        CHECK_EQUAL(manager->GetFrameTime(), clock->GetFrameTime());
        CHECK_EQUAL(manager->GetFixedTime(), clock->GetFixedStepTime());
        CHECK_EQUAL(manager->GetCurTime(), clock->GetActiveTime());
    }
}
