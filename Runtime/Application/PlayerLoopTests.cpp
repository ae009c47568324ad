#include <UnitTest++/UnitTest++.h>
#include "Runtime/Application/PlayerLoop.h"
#include "Runtime/Application/PlayerLoopTestSupport.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Graphics/RecordingScreenManager.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include "Runtime/VR/VRDeviceInterface.h"
#include "PlatformDependent/OSX/TimeSinceStartup.h"

using namespace playerlooptest;

namespace
{
    // The clock leaps a second per read, so no frame-rate wait ever sleeps.
    double gClock = 0.0;
    double LeapingClock() { return gClock += 1.0; }

    struct PlayerLoopFixture : TestFixtureBase
    {
        PlayerLoopFixture()
        {
            time = NewTestObject<SteppedTimeManager>(true);
            installedTime = new ScopedTimeManager(time);
            time->ResetTime(true);
            time->SetFixedDeltaTime(0.02f);
        }
        ~PlayerLoopFixture() override { delete installedTime; }

        // Fixed time caught up with frame time 1.00; the next frame lands on frameTime.
        void PrepareFixedTimeAtOneSecond(double frameTime)
        {
            time->ResetTime(true);
            time->SetTime(1.0);
            while (time->StepFixedTime())
            {
            }
            time->nextFrameTime = frameTime;
        }

        ScopedPlayerLoopCallbacks callbacks;
        RecordingGfxDevice device;
        RecordingScreenManager screen;
        SteppedTimeManager* time;
        ScopedTimeManager* installedTime;
        ScopedHook<TimeSinceStartupSource> clock{gTimeSinceStartupSourceHook, &LeapingClock};
    };

    // One frame's slots, in the order of the frame's steps, with two fixed passes.
    const int kFixedPass[] = {31, 25, 10, 38, 2, 8, 28};
    std::vector<int> ExpectedFrame(bool batchMode)
    {
        std::vector<int> slots = {18, 17, 40, 34, 35, 36, 19, 14, 30};
        // The first pass alone resets the interpolated positions.
        slots.insert(slots.end(), {31, 6, 25, 10, 38, 2, 8, 28});
        slots.insert(slots.end(), std::begin(kFixedPass), std::end(kFixedPass));
        slots.insert(slots.end(), {3, 7, 44, 0, 32, 23, 1, 26, 10, 27, 37, 20, 39, 41, 24, 14, 15, 16, 22, 5, 21, 33, 29, 11, 12});
        if (!batchMode)
            slots.insert(slots.end(), {13, 43});
        slots.push_back(42);
        return slots;
    }

    void LoopFromInsideASlot()
    {
        RecordSlot<40>();
        PlayerLoop(true, true, nullptr);
    }

    bool gSawInsideLoop = false;
    void NoteInsideLoop() { gSawInsideLoop = IsInsidePlayerLoop(); }

    // A headset that runs with vertical sync off and paces the frames.
    struct VSyncOffHeadset : IVRDevice
    {
        void RequestRecreateEyeTextures() override {}
        bool GetDisableVSync() const override { return disablesVSync; }
        bool disablesVSync = true;
    };

    void NoteUpdate() { Events() += 'U'; }
    void NoteEnd() { Events() += 'E'; }
    void RequestNewResolution() { GetScreenManager().RequestResolution(640, 480, false, 60); }
}

SUITE(PlayerLoopTests)
{
    TEST_FIXTURE(PlayerLoopFixture, Frame_CallsEverySlotAtItsStep_InBatchModeAndWindowed)
    {
        const bool modes[] = {true, false};
        for (bool batchMode : modes)
        {
            callbacks.FillAllWithRecorders();
            Slots().clear();
            PrepareFixedTimeAtOneSecond(1.05);
            const int presentsBefore = device.presents;
            PlayerLoop(batchMode, true, nullptr);

            CHECK(ExpectedFrame(batchMode) == Slots());

            // A present zeroes the statistics.
            CHECK_EQUAL(batchMode ? 2 : 0, GetFrameStats().fixedStepCount);
            // Batch mode never draws nor presents.
            CHECK_EQUAL(batchMode ? 0 : 1, device.presents - presentsBefore);
            CHECK(!IsInsidePlayerLoop());
        }
        CHECK_EQUAL(1, device.beginFrames);
    }

    TEST_FIXTURE(PlayerLoopFixture, FrameWithEverySlotEmpty_RunsAndLeavesTheLoop)
    {
        time->nextFrameTime = 0.5;
        PlayerLoop(false, true, nullptr);
        CHECK(!IsInsidePlayerLoop());
        CHECK_EQUAL(1, time->updates);
        CHECK_EQUAL(1, device.presents);

        gSawInsideLoop = false;
        gPlayerLoopCallbacks.AIUpdate = &NoteInsideLoop;
        PlayerLoop(true, true, nullptr);
        CHECK(gSawInsideLoop);
        CHECK(!IsInsidePlayerLoop());
    }

    // The threaded device's worker presents with blit channels, through the base.
    TEST_FIXTURE(PlayerLoopFixture, RecordingDevice_CountsAPresentWithBlitChannels)
    {
        ChannelAssigns channels;
        GfxDevice& base = device;
        base.PresentFrame(&channels);
        device.PresentFrame(&channels);
        CHECK_EQUAL(2, device.presents);
        CHECK_EQUAL("PP", Events());
    }

    TEST_FIXTURE(PlayerLoopFixture, RecursiveCall_LogsOnceAfterItsTimeUpdateAndReservedSlots)
    {
        gPlayerLoopCallbacks.ReservedSlot18 = &RecordSlot<18>;
        gPlayerLoopCallbacks.ReservedSlot17 = &RecordSlot<17>;
        gPlayerLoopCallbacks.VREarlyUpdate = &LoopFromInsideASlot;
        gPlayerLoopCallbacks.CloudWebServicesUpdate = &RecordSlot<34>;
        ExpectLogMessageTriggeredByTest(LogType_Error,
                                        "An abnormal situation has occurred: the PlayerLoop internal function has been called "
                                        "recursively. Please contact Customer Support with a sample project so that we can "
                                        "reproduce the problem and troubleshoot it.");
        PlayerLoop(true, true, nullptr);

        // The inner call updated time and ran 18 and 17, then stopped; the outer frame went on.
        const std::vector<int> expected = {18, 17, 40, 18, 17, 34};
        CHECK(expected == Slots());
        CHECK_EQUAL(2, time->updates);
        CHECK(!IsInsidePlayerLoop());
    }

    TEST_FIXTURE(PlayerLoopFixture, Presentation_FollowsThePresentModeAndDropsAFrameOnAResolutionChange)
    {
        struct Case
        {
            GfxDevice::PresentMode mode;
            bool changeResolutionInSecondFrame;
            const char* events;
        } cases[] = {
            // First frame right after drawing, later ones before the next update.
            {GfxDevice::kPresentBeforeUpdate, false, "UUEP" "UUE" "PUUE"},
            // The frame drawn at the old size is never shown; the next one is presented at once.
            {GfxDevice::kPresentBeforeUpdate, true, "UUEP" "UUE" "UUEP"},
            {GfxDevice::kPresentAfterDraw, false, "UUEP" "UUEP" "UUEP"},
        };
        for (const Case& test : cases)
        {
            ResetPlayerLoopStateForTests();
            device.presentMode = test.mode;
            Events().clear();
            gPlayerLoopCallbacks.UpdateCanvasRectTransform = &NoteUpdate;
            gPlayerLoopCallbacks.CanvasmanagerEmitScreenSpaceCameraGeometry = &NoteEnd;
            PlayerLoop(false, true, nullptr);
            gPlayerLoopCallbacks.WillRenderCanvases = test.changeResolutionInSecondFrame ? &RequestNewResolution : nullptr;
            PlayerLoop(false, true, nullptr);
            gPlayerLoopCallbacks.WillRenderCanvases = nullptr;
            PlayerLoop(false, true, nullptr);
            CHECK_EQUAL(test.events, Events());
        }
    }

    TEST_FIXTURE(PlayerLoopFixture, LostDevice_SkipsTheFrame)
    {
        callbacks.FillAllWithRecorders();
        device.valid = false;
        ExpectLogMessageTriggeredByTest(LogType_Log, "Skipped frame because GfxDevice is in invalid state (device lost)");
        PlayerLoop(false, true, nullptr);
        const std::vector<int> expected = {18, 17, 40};
        CHECK(expected == Slots());
        CHECK(!IsInsidePlayerLoop());
    }

    TEST_FIXTURE(PlayerLoopFixture, FrameRateWait_LeftToAHeadsetThatTurnsVSyncOff)
    {
        VSyncOffHeadset headset;
        IVRDevice* previous = GetIVRDevice();
        SetIVRDevice(&headset);
        SetTargetFrameRate(30);
        // A level without vertical sync: the frame rate waits for the target.
        QualitySettings& quality = GetQualitySettings();
        const int savedVSync = quality.GetCurrent().vSyncCount;
        quality.SetVSyncCount(0);
        for (bool disablesVSync : {true, false})
        {
            headset.disablesVSync = disablesVSync;
            time->ResetTime(true);
            const double syncEndBefore = time->GetLastSyncEnd();
            PlayerLoop(true, true, nullptr);
            // The wait ends by taking the clock; without it the last end stays.
            CHECK_EQUAL(disablesVSync, time->GetLastSyncEnd() == syncEndBefore);
            CHECK_EQUAL(1, time->updates);
            time->updates = 0;
        }
        quality.SetVSyncCount(savedVSync);
        SetIVRDevice(previous);
    }

    TEST_FIXTURE(PlayerLoopFixture, ActualTargetFrameRate_FromScriptRateOrRefreshRateOverVSync)
    {
        struct Case
        {
            int targetFrameRate;
            int vSyncCount;
            int refreshRate;
            int expected;
        } cases[] = {
            {-1, 0, 60, 1000}, {0, 0, 60, 1000}, {30, 0, 60, 30}, {1000, 0, 60, 1000}, {1001, 0, 60, 1000},
            {30, 2, 60, 30},   {-1, 1, 75, 75},  {-1, 2, 0, 30},  {-1, 3, -5, 20},
        };
        for (const Case& test : cases)
        {
            SetTargetFrameRate(test.targetFrameRate);
            screen.refreshRate = test.refreshRate;
            CHECK_EQUAL(test.expected, GetActualTargetFrameRate(test.vSyncCount));
        }
    }
}
