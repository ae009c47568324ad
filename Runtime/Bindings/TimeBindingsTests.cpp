#include "Runtime/Bindings/RuntimeBindingsTestSupport.h"

#include "PlatformDependent/OSX/TimeSinceStartup.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Testing/NativeTestReporter.h"

#include <UnitTest++/UnitTest++.h>

#include <limits>

using namespace runtimebindingstest;

namespace
{
    double gNow = 0.0;
    double ReadClock() { return gNow; }

    // A time manager of our own in its slot, on a clock the test moves.
    struct TimeBindingsFixture : scriptframetest::ScriptFrameFixture
    {
        TimeBindingsFixture() : saved(GetManagerPtrFromContext(ManagerContext::kTimeManager))
        {
            gNow = 0.0;
            time = NewTestObject<TimeManager>(true);
            SetManagerPtrInContext(ManagerContext::kTimeManager, time);
            time->ResetTime(true);
        }
        ~TimeBindingsFixture() override { SetManagerPtrInContext(ManagerContext::kTimeManager, saved); }

        Object* saved;
        TimeManager* time;
        ScopedHook<TimeSinceStartupSource> clock{gTimeSinceStartupSourceHook, &ReadClock};
    };

    const char* const kScaleOutOfRange = "Time.timeScale is out of range. Needs to be between 0 and 100.";
}

SUITE(TimeBindingsTests)
{
    TEST_FIXTURE(TimeBindingsFixture, TimeScale_OutOfRangeIsLoggedAndIgnored_BoundsAreStored)
    {
        CHECK_EQUAL("2000000", Probe("TimeScale", Float(2.0f)));
        const float rejected[] = {101.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()};
        for (float scale : rejected)
        {
            ExpectLogMessageTriggeredByTest(LogType_Error, kScaleOutOfRange);
            CHECK_EQUAL("2000000", Probe("TimeScale", Float(scale)));
        }
        CHECK_EQUAL("0", Probe("TimeScale", Float(0.0f)));
        CHECK_EQUAL("100000000", Probe("TimeScale", Float(100.0f)));
    }

    TEST_FIXTURE(TimeBindingsFixture, FixedAndMaximumDelta_AreClampedAndKeptInStep)
    {
        struct Case
        {
            float step;
            const char* fixedAndMaximum;
        };
        // The maximum starts at a third of a second; it never falls below the step.
        const Case cases[] = {{0.0f, "100 333333"}, {20.0f, "10000000 10000000"}, {0.02f, "20000 10000000"}};
        for (const Case& test : cases)
            CHECK_EQUAL(test.fixedAndMaximum, Probe("FixedDelta", Float(test.step)));

        time->SetMaximumDeltaTime(1.0f / 3.0f);
        CHECK_EQUAL("500000 500000", Probe("FixedDelta", Float(0.5f)));
        CHECK_EQUAL("20000 500000", Probe("FixedDelta", Float(0.02f)));
        CHECK_EQUAL("20000", Probe("MaximumDelta", Float(0.001f)));
        CHECK_EQUAL("50000000", Probe("MaximumDelta", Float(50.0f)));
        CHECK_EQUAL("-5", Probe("CaptureFramerate", Int(-5)));
    }

    TEST_FIXTURE(TimeBindingsFixture, Clocks_FixedStepShowsTheFixedClock_FrameCountsAgree)
    {
        time->SetFixedDeltaTime(0.02f);
        time->SetMaximumDeltaTime(1.0f);
        // The frame after a reset stands still, the next takes one default
        // step; from then on frames follow real time.
        for (double now : {0.0, 0.02, 0.07})
        {
            gNow = now;
            time->Update();
            while (time->StepFixedTime())
            {
            }
        }
        gNow = 0.12;
        time->Update();
        CHECK(time->StepFixedTime());
        // Inside a fixed step: time is fixedTime, deltaTime the fixed step.
        CHECK_EQUAL("80000 80000 20000 20000 4 4", Probe("Clocks"));
        while (time->StepFixedTime())
        {
        }
        // Back in the frame: the frame's scaled step.
        CHECK_EQUAL("120000 120000 50000 20000 4 4", Probe("Clocks"));
    }
}
