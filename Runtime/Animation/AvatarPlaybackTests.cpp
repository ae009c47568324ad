/*
 * Drives the recorder through its public calls and checks slots, times and the copied memories.
 * Each test gets a new fixture and so a recorder without Init, which the tests then call with the
 * budget they need, except the one that checks the refusal. Where several times are added up, the
 * deltas are 0.25, 0.5 or 1, which floats hold exactly, so plain equality works.
 */
#include "Runtime/Animation/AvatarPlayback.h"

#include "Runtime/Utilities/LogTestHelpers.h"
#include "Runtime/kinetra/animation/Avatar.h"
#include "Runtime/kinetra/animation/Controller.h"

#include <UnitTest++/UnitTest++.h>

#include <string>

namespace
{
// Frames are told apart by their pivot weight.
struct RecorderFixture
{
    RecorderFixture() : recorder(kMemAnimation) {}

    void Record(float delta, float mark, const kinetra::animation::ControllerMemory* controller = nullptr)
    {
        // This local is gone once Record returns, so a mark read later can only come from the
        // recorder's copy.
        kinetra::animation::AvatarMemory memory{};
        memory.m_PivotWeight = mark;
        recorder.RecordFrame(delta, &memory, controller);
    }

    // Takes a slot number, not an age, and the slot must have been recorded into.
    float MarkAt(int index) const { return recorder.GetFrames()[std::size_t(index)].m_AvatarMemory->m_PivotWeight; }

    AvatarPlayback recorder;
};
} // namespace

SUITE(AvatarPlaybackTests)
{
TEST_FIXTURE(RecorderFixture, ARingKeepsTheNewestFramesAndTimesAddTheDeltas)
{
    recorder.Init(3);
    // Frames 1 to 3 fill slots 0 to 2. Frame 4 takes slot 0 and moves start to 1, then frame 5
    // takes slot 1 and moves start to 2.
    for (int frame = 1; frame <= 5; ++frame)
        Record(0.5f, float(frame));
    CHECK_EQUAL(2, recorder.GetStartIndex());
    CHECK_EQUAL(1, recorder.GetStopIndex());
    CHECK_EQUAL(1, recorder.GetCursorIndex());
    const float marks[3] = {4.0f, 5.0f, 3.0f};
    for (int slot = 0; slot < 3; ++slot)
        CHECK_EQUAL(marks[slot], MarkAt(slot));
    // Frame n was recorded at (n - 1) * 0.5.
    CHECK_EQUAL(1.0f, recorder.StartTime());
    CHECK_EQUAL(2.0f, recorder.StopTime());
    CHECK_EQUAL(2.0f, recorder.CursorTime());
}

TEST_FIXTURE(RecorderFixture, PlayFrame_PicksTheLastFrameNotAfterTheTime)
{
    recorder.Init(0);
    for (int frame = 0; frame < 3; ++frame)
        Record(0.5f, float(frame));
    // Frames sit at 0, 0.5 and 1. The cases cover a time before the first, exact hits, one in
    // between and one past the end. 0.7 comes before 0.5 on purpose of order too: each search
    // begins at the start frame, wherever the cursor was left.
    const struct
    {
        float time;
        float frameTime;
        float mark;
    } cases[] = {
        {-1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.7f, 0.5f, 1.0f}, {0.5f, 0.5f, 1.0f}, {1.0f, 1.0f, 2.0f}, {9.0f, 1.0f, 2.0f},
    };
    for (const auto& c : cases)
    {
        // Reset for each case, so a pointer left by the previous one cannot pass the check.
        kinetra::animation::AvatarMemory* avatar = nullptr;
        kinetra::animation::ControllerMemory* controller = nullptr;
        CHECK_EQUAL(c.frameTime, recorder.PlayFrame(c.time, avatar, controller));
        // REQUIRE ends the test on failure, before the next check reads through a null pointer.
        REQUIRE CHECK(avatar != nullptr);
        CHECK_EQUAL(c.mark, avatar->m_PivotWeight);
        CHECK(controller == nullptr);
        CHECK_EQUAL(c.frameTime, recorder.CursorTime());
    }
}

TEST_FIXTURE(RecorderFixture, PlayFrame_WalksARingFromItsOldestFrame)
{
    recorder.Init(3);
    for (int frame = 1; frame <= 4; ++frame)
        Record(1.0f, float(frame));
    // Slots hold frames 4, 2, 3 at times 3, 1, 2.
    kinetra::animation::AvatarMemory* avatar = nullptr;
    kinetra::animation::ControllerMemory* controller = nullptr;
    // Time 0 is earlier than the oldest remaining frame, at 1 in slot 1, so that frame is the
    // answer.
    CHECK_EQUAL(1.0f, recorder.PlayFrame(0.0f, avatar, controller));
    CHECK_EQUAL(2.0f, avatar->m_PivotWeight);
    // The walk goes through slots 1, 2 and 0, so reaching frame 4 proves that it wraps.
    CHECK_EQUAL(3.0f, recorder.PlayFrame(3.5f, avatar, controller));
    CHECK_EQUAL(4.0f, avatar->m_PivotWeight);
    CHECK_EQUAL(0, recorder.GetCursorIndex());
}

TEST_FIXTURE(RecorderFixture, ControllerMemoryIsKeptAsItsOwnCopy)
{
    recorder.Init(2);
    kinetra::animation::ControllerMemory controller;
    controller.m_FirstEval = 2;
    controller.m_InPlayback = true;
    Record(0.1f, 1.0f, &controller);
    // Changing the source after recording shows that the stored value does not follow it.
    controller.m_FirstEval = 0;
    const kinetra::animation::ControllerMemory* copy = recorder.GetFrames()[0].m_ControllerMemory;
    REQUIRE CHECK(copy != nullptr && copy != &controller);
    CHECK_EQUAL(2, copy->m_FirstEval);
    CHECK(copy->m_InPlayback);
    // The copy is a blob: a missing value array stays missing in it.
    CHECK(copy->m_Values.IsNull());
    // Recording passes the source to the writer through a const_cast, so this confirms its null
    // array was left alone.
    CHECK(controller.m_Values.IsNull());
}

TEST_FIXTURE(RecorderFixture, WithoutInitTheFrameIsDroppedWithAWarning)
{
    logtest::LogCapture capture;
    Record(0.1f, 1.0f);
    CHECK(capture.Text().find("Could not record Animator. Frame allocation has failed.") != std::string::npos);
    CHECK(recorder.GetFrames().empty());
    CHECK_EQUAL(-1.0f, recorder.StartTime());
    CHECK_EQUAL(-1.0f, recorder.StopTime());

    kinetra::animation::AvatarMemory untouched{};
    // Pointing at a known object first makes any write to the output visible.
    kinetra::animation::AvatarMemory* avatar = &untouched;
    kinetra::animation::ControllerMemory* controller = nullptr;
    CHECK_EQUAL(0.0f, recorder.PlayFrame(1.0f, avatar, controller));
    CHECK(avatar == &untouched);
}

TEST_FIXTURE(RecorderFixture, Init_CapsTheBudgetAndStartsOver)
{
    {
        logtest::LogCapture capture;
        recorder.Init(20000);
        CHECK(capture.Text().find("Could not allocate requested frameCount for Animator Recording. 10000 frames where allocated.") !=
              std::string::npos);
    }
    CHECK_EQUAL(10000, recorder.GetFrameCount());
    // A ring has all its slots at once, before anything is recorded.
    CHECK_EQUAL(10000u, recorder.GetFrames().size());
    Record(0.1f, 1.0f);
    // The delta of 0.1 does not count for a first frame.
    CHECK_EQUAL(0.0f, recorder.StopTime());

    // A negative budget means no limit. The frame recorded above is freed and the indices return
    // to -1, so the start time is unset again.
    recorder.Init(-5);
    CHECK_EQUAL(0, recorder.GetFrameCount());
    CHECK(recorder.GetFrames().empty());
    CHECK_EQUAL(-1, recorder.GetStartIndex());
    CHECK_EQUAL(-1.0f, recorder.StartTime());
}

TEST_FIXTURE(RecorderFixture, RecordingOnFromAPlayedFrameReplacesTheFramesAfterIt)
{
    recorder.Init(0);
    for (int frame = 0; frame < 3; ++frame)
        Record(0.5f, float(frame));
    kinetra::animation::AvatarMemory* avatar = nullptr;
    kinetra::animation::ControllerMemory* controller = nullptr;
    // Time 0.6 selects the frame at 0.5 and leaves the cursor on slot 1.
    recorder.PlayFrame(0.6f, avatar, controller);
    // The cursor moves to slot 2, the old frame there is dropped and the new one takes its place,
    // so the count stays 3. Its time is 0.5 + 0.25 = 0.75; counting from the old stop would have
    // given 1.25.
    Record(0.25f, 9.0f);
    REQUIRE CHECK_EQUAL(3u, recorder.GetFrames().size());
    CHECK_EQUAL(9.0f, MarkAt(2));
    CHECK_EQUAL(2, recorder.GetStopIndex());
    CHECK_EQUAL(0.75f, recorder.StopTime());
}
}
