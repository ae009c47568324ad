#include <UnitTest++/UnitTest++.h>
#include "Runtime/Input/TouchPhaseEmulation.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include <vector>

namespace
{
    const std::int64_t kMicroseconds = 1000000;

    struct TouchFixture
    {
        TouchFixture() : touches(160.0f, false) {}

        void Event(int pointer, float x, float y, int phase, std::int64_t microseconds)
        {
            touches.AddTouchEvent(pointer, x, y, phase, microseconds, kMicroseconds);
        }

        // The frame's touches as the script API would list them.
        std::vector<Touch> Frame()
        {
            touches.PreprocessTouches();
            std::vector<Touch> reported(size_t(touches.GetTouchCount()));
            for (size_t i = 0; i < reported.size(); ++i)
                CHECK(touches.GetTouch(int(i), reported[i]));
            Touch none;
            CHECK(!touches.GetTouch(int(reported.size()), none));
            touches.PostprocessTouches();
            return reported;
        }

        // A tap of pointer 0 at x beginning at `start`, ended 50 000 µs later
        // in the next frame; answers its tap count.
        int Tap(float x, std::int64_t start)
        {
            Event(0, x, 100.0f, kTouchBegan, start);
            const std::vector<Touch> began = Frame();
            Event(0, x, 100.0f, kTouchEnded, start + 50000);
            Frame();
            return began.empty() ? -1 : began[0].tapCount;
        }

        TouchPhaseEmulation touches;
    };
}

SUITE(TouchPhaseEmulationTests)
{
    TEST_FIXTURE(TouchFixture, TapCount_RepeatsWithinTheWindowAndTheRadius)
    {
        const struct
        {
            std::int64_t gap;
            float distance;
            int tapCount;
        } kCases[] = {
            {100000, 0.0f, 2},
            {200000, 0.0f, 1},
            // At 160 DPI the radius is 25.2 pixels.
            {100000, 20.0f, 2},
            {100000, 30.0f, 1},
        };
        std::int64_t now = 1000;
        for (const auto& test : kCases)
        {
            touches.InitTouches();
            CHECK_EQUAL(1, Tap(50.0f, now));
            // The gap counts from the first tap's last event.
            now += 50000 + test.gap;
            CHECK_EQUAL(test.tapCount, Tap(50.0f + test.distance, now));
            now += 1000000;
        }
    }

    TEST_FIXTURE(TouchFixture, Phases_BeganMovedStationaryEnded_AndATapWithinOneFrameShowsBothEnds)
    {
        Event(0, 10.0f, 10.0f, kTouchBegan, 1000);
        std::vector<Touch> frame = Frame();
        CHECK(frame.size() == 1 && frame[0].phase == kTouchBegan && frame[0].id == 0);

        const struct
        {
            float x;
            int phase;
        } kMoves[] = {{10.3f, kTouchStationary}, {10.9f, kTouchMoved}, {10.9f, kTouchStationary}};
        std::int64_t now = 2000;
        for (const auto& move : kMoves)
        {
            Event(0, move.x, 10.0f, kTouchMoved, now);
            now += 1000;
            frame = Frame();
            CHECK(frame.size() == 1 && frame[0].phase == move.phase);
        }
        Event(0, 20.0f, 10.0f, kTouchEnded, now);
        frame = Frame();
        CHECK(frame.size() == 1 && frame[0].phase == kTouchEnded);
        CHECK_CLOSE(9.1f, frame.empty() ? 0.0f : frame[0].deltaPos.x, 1e-4f);
        CHECK_CLOSE(0.001f, frame.empty() ? 0.0f : frame[0].deltaTime, 1e-6f);
        CHECK(Frame().empty());

        // Begun and ended before the frame is read: began now, ended next frame.
        Event(0, 40.0f, 40.0f, kTouchBegan, now + 500000);
        Event(0, 40.0f, 40.0f, kTouchEnded, now + 510000);
        frame = Frame();
        CHECK(frame.size() == 1 && frame[0].phase == kTouchBegan);
        frame = Frame();
        CHECK(frame.size() == 1 && frame[0].phase == kTouchEnded);
        CHECK_EQUAL(0, touches.GetActiveTouchCount());
    }

    TEST_FIXTURE(TouchFixture, Cancel_MarksEveryOtherTouchCanceledAtTheNextEndOfFrame)
    {
        Event(0, 10.0f, 10.0f, kTouchBegan, 1000);
        Event(1, 60.0f, 10.0f, kTouchBegan, 1000);
        Event(2, 90.0f, 10.0f, kTouchBegan, 1000);
        Frame();
        Event(1, 60.0f, 10.0f, kTouchCanceled, 2000);
        std::vector<Touch> frame = Frame();
        CHECK_EQUAL(3u, frame.size());
        for (const Touch& touch : frame)
            CHECK_EQUAL(touch.id == 1 ? int(kTouchCanceled) : int(kTouchStationary), touch.phase);
        frame = Frame();
        CHECK_EQUAL(2u, frame.size());
        for (const Touch& touch : frame)
            CHECK_EQUAL(int(kTouchCanceled), touch.phase);
        CHECK(Frame().empty());
    }

    TEST_FIXTURE(TouchFixture, FingerIDs_FillFromZero_AFreedIDIsReused)
    {
        Event(0, 10.0f, 10.0f, kTouchBegan, 1000);
        Event(1, 200.0f, 10.0f, kTouchBegan, 1000);
        std::vector<Touch> frame = Frame();
        CHECK(frame.size() == 2 && frame[0].id == 0 && frame[1].id == 1);
        Event(0, 10.0f, 10.0f, kTouchEnded, 2000);
        Frame();
        Frame();
        // Long after the end the slot expires, and a new pointer gets ID 0.
        Event(2, 300.0f, 10.0f, kTouchBegan, 400000);
        frame = Frame();
        CHECK_EQUAL(2u, frame.size());
        for (const Touch& touch : frame)
            CHECK_EQUAL(touch.pos.x == 300.0f ? 0 : 1, touch.id);
        CHECK(touches.IsExistingTouch(2));
        CHECK(!touches.IsExistingTouch(0));
    }

    TEST_FIXTURE(TouchFixture, IgnoredEvents_OtherPointersWithoutMultiTouch_ClocksWithoutTicks_UnknownPointers)
    {
        TouchPhaseEmulation single(160.0f, true);
        single.SetMultiTouchEnabled(true);
        CHECK(!single.IsMultiTouchEnabled());
        single.AddTouchEvent(3, 1.0f, 1.0f, kTouchBegan, 1000, kMicroseconds);
        single.AddTouchEvent(0, 1.0f, 1.0f, kTouchBegan, 1000, 0);
        single.AddTouchEvent(0, 1.0f, 1.0f, kTouchBegan, 1000, -5);
        single.AddTouchEvent(-1, 1.0f, 1.0f, kTouchBegan, 1000, kMicroseconds);
        CHECK_EQUAL(0, single.GetTouchCount());
        // Only pointer 0 is followed.
        single.AddTouchEvent(0, 1.0f, 1.0f, kTouchBegan, 1000, kMicroseconds);
        CHECK_EQUAL(1, single.GetTouchCount());

        // A pointer with no live touch cannot move or end.
        Event(7, 5.0f, 5.0f, kTouchMoved, 1000);
        Event(7, 5.0f, 5.0f, kTouchEnded, 1000);
        CHECK_EQUAL(0, touches.GetTouchCount());
    }

    TEST_FIXTURE(TouchFixture, TimeStamps_AreConvertedFromTheirUnitToMicroseconds)
    {
        const std::int64_t kUnits[][2] = {{1000, 1000}, {kMicroseconds, 1000000}, {1000000000, 1000000000}};
        for (const auto& unit : kUnits)
        {
            touches.InitTouches();
            // 1 s, then 1.1 s, in the unit's ticks.
            touches.AddTouchEvent(0, 1.0f, 1.0f, kTouchBegan, unit[1], unit[0]);
            touches.AddTouchEvent(0, 1.0f, 1.0f, kTouchMoved, unit[1] + unit[1] / 10, unit[0]);
            Touch touch;
            CHECK(touches.GetTouch(0, touch));
            CHECK_CLOSE(0.1f, touch.deltaTime, 1e-6f);
        }
    }

    TEST_FIXTURE(TouchFixture, AQuickTapSupersededInTheSameFrameIsNeverReported)
    {
        Event(0, 10.0f, 10.0f, kTouchBegan, 1000);
        Event(0, 10.0f, 10.0f, kTouchEnded, 2000);
        Event(0, 12.0f, 10.0f, kTouchBegan, 3000);
        std::vector<Touch> frame = Frame();
        CHECK_EQUAL(1u, frame.size());
        CHECK(frame.size() == 1 && frame[0].tapCount == 2 && frame[0].id == 0 && frame[0].pos.x == 12.0f);
    }

    TEST_FIXTURE(TouchFixture, Slots_ThirtyTwoAtMost_ExpiringAnEmptySlotLogs)
    {
        for (int pointer = 0; pointer < 33; ++pointer)
            Event(pointer, float(pointer), 0.0f, kTouchBegan, 1000);
        CHECK_EQUAL(32, touches.GetTouchCount());
        CHECK(!touches.IsExistingTouch(32));
        CHECK(touches.AllocateNew() == nullptr);

        touches.InitTouches();
        ExpectLogMessageTriggeredByTest(LogType_Error, "Trying to expire empty touch slot!");
        touches.ExpireOld(const_cast<TouchImpl&>(touches.GetSlot(5)));
        CHECK_EQUAL(-1, touches.GetSlot(5).id);
    }
}
