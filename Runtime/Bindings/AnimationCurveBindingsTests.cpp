/*
 * Runs methods of a script probe class and compares the text they return, so the curve calls are
 * tested through the script runtime and not directly. One string carries several results, and
 * floats are written through Bits, which makes a comparison exact. The cases cover wrap modes, key
 * order, edits, the exceptions raised and use from another thread.
 */
#include "Runtime/Bindings/ScriptProbeCall.h"
#include "Runtime/Mono/ScriptFrameFixture.h"
#include "Runtime/Scripting/ScriptingThreadAttachment.h"

#include <UnitTest++/UnitTest++.h>

#include <mono/metadata/appdomain.h>

#include <bit>
#include <string>
#include <thread>

namespace
{
    struct CurveFixture : scriptframetest::ScriptFrameFixture
    {
        // Members are built after the base class, so the script frame is ready before the probe is
        // set up.
        ScriptProbeCall Run{"AnimationCurveProbe"};
    };

    using scriptprobe::Bits;
    // Writes times as the probe prints them, parted by spaces in brackets; an empty list gives [],
    // as in the Empty case.
    std::string Times(std::initializer_list<float> times)
    {
        std::string text;
        for (float time : times)
            text += (text.empty() ? "" : " ") + Bits(time);
        return "[" + text + "]";
    }
}

SUITE(AnimationCurveBindingsTests)
{
    TEST_FIXTURE(CurveFixture, WrapModesReadBackAsScriptNumbers)
    {
        // Modes 0, 2 and 4 come back unchanged; 1, 3 and numbers outside the known modes come back
        // as 8, which is also what a new curve reports.
        const struct
        {
            int written;
            const char* read;
        } cases[] = {{0, "0 0"}, {1, "8 8"}, {2, "2 2"}, {3, "8 8"}, {4, "4 4"}, {8, "8 8"}, {-1, "8 8"}, {100, "8 8"}};
        for (const auto& c : cases)
            CHECK_EQUAL(c.read, Run("WrapModes", c.written));
        // A new curve has no keys and clamps on both sides; no keys give an
        // empty array, not null.
        CHECK_EQUAL("0 8 8 0 []", Run("Empty"));
    }

    TEST_FIXTURE(CurveFixture, KeysAreSortedAndInvalidOnesDropped)
    {
        CHECK_EQUAL(Times({1, 2, 3}) + " " + Bits(20) + " " + Bits(10), Run("SetKeys"));
    }

    TEST_FIXTURE(CurveFixture, Edits_ExistingTimesAreRefused)
    {
        // AddKey at taken times: -1 twice, length unchanged; then new keys at
        // indices 1 and 3, the given key's tangents kept; the moved key lands
        // at index 2 of (0.5, 1, 1.5, 2); removing and smoothing key 0 leaves
        // three keys.
        CHECK_EQUAL("-1 -1 2 1 3 4 " + Bits(7) + " " + Bits(8) + " 2 " + Times({0.5f, 1, 1.5f, 2}) + " " + Times({1, 1.5f, 2}), Run("Edits"));
    }

    TEST_FIXTURE(CurveFixture, Errors_IndexTestsComeAroundTheNullTest)
    {
        // The first two rows fix the order of the tests: on an unset curve -1 is a range error,
        // but 0 gets as far as the null test. The freed rows rely on Cleanup emptying the slot.
        const struct
        {
            const char* which;
            const char* expected;
        } cases[] = {
            {"remove -1 unset", "System.IndexOutOfRangeException: RemoveKey"},
            {"remove 0 unset", "System.NullReferenceException: GetRef"},
            {"get -1 unset", "System.IndexOutOfRangeException: GetKey"},
            {"remove length", "System.IndexOutOfRangeException: RemoveKey"},
            {"move 2", "System.IndexOutOfRangeException: MoveKey"},
            {"smooth -1", "System.IndexOutOfRangeException: SmoothTangents"},
            {"evaluate freed", "System.NullReferenceException: GetRef"},
            {"length freed", "System.NullReferenceException: GetRef"},
            {"cleanup twice", "ok 2"},
        };
        for (const auto& c : cases)
            CHECK_EQUAL(c.expected, Run("Errors", c.which));
    }

    TEST_FIXTURE(CurveFixture, CurvesAndMathHelpersWorkOffTheMainThread)
    {
        // Fetched here because a new thread has no current domain until it is attached.
        MonoDomain* domain = mono_domain_get();
        std::string result;
        std::thread worker([&] {
            ScriptingThreadAttachScope attached(domain);
            if (attached.IsAttached())
                result = Run("OffMainThread");
        });
        // The worker writes result by reference, so it must end before the check. If the attach
        // failed, result is still empty and the check fails.
        worker.join();
        CHECK_EQUAL(Bits(2) + " 15360", result);
    }
}
