/*
 * Drives delayed invocation from a managed host script and checks both what was called and in
 * which frame. The fixture's helpers call the host's script methods, the invoked methods show up
 * in the trace, and Frames advances the clock so that due calls run. Trace entries start with the
 * frame number, so the expected strings fix the timing as well as the order.
 */
#include "Runtime/Scripting/DelayedInvocations.h"

#include "Runtime/Mono/ScriptFrameFixture.h"
#include "Runtime/Testing/NativeTestReporter.h"

#include <UnitTest++/UnitTest++.h>

using namespace scriptframetest;

namespace
{
    struct InvokeFixture : ScriptFrameFixture
    {
        InvokeFixture() : host(AddScript(Make("Invoker"), "InvokeHost")) {}

        std::string Repeat(const char* name, float time, float rate)
        {
            ScriptingInvocation call(host.GetInstance(), "Repeat");
            call.arguments.AddString(name);
            call.arguments.AddFloat(time);
            call.arguments.AddFloat(rate);
            return scripting_cpp_string_for(reinterpret_cast<MonoString*>(call.Invoke()));
        }

        void Once(const char* name, float time)
        {
            ScriptingInvocation call(host.GetInstance(), "Once");
            call.arguments.AddString(name);
            call.arguments.AddFloat(time);
            call.Invoke();
        }

        // Null: every delayed call of the behaviour.
        void Cancel(const char* name)
        {
            ScriptingInvocation call(host.GetInstance(), "Cancel");
            AddName(call, name);
            call.Invoke();
        }

        bool Pending(const char* name)
        {
            ScriptingInvocation call(host.GetInstance(), "Pending");
            AddName(call, name);
            return *static_cast<bool*>(scripting_object_unbox(call.Invoke()));
        }

        static void AddName(ScriptingInvocation& call, const char* name)
        {
            // A null name still needs its argument slot, so a null object is added in its place.
            if (name != nullptr)
                call.arguments.AddString(name);
            else
                call.arguments.AddObject(nullptr);
        }

        MonoBehaviour& host;
    };
}

SUITE(DelayedInvocationsTests)
{
    TEST_FIXTURE(InvokeFixture, InvokeRepeating_RateMustBeZeroOrAboveTheMinimum)
    {
        struct Case
        {
            float rate;
            const char* result;
            const char* trace;
        };
        const char* const refused = "NorvoException: Invoke repeat rate has to be larger than 0.00001F)";
        const Case cases[] = {
            {0.000001f, refused, ""},
            {0.00001f, refused, ""},
            {-1.0f, refused, ""},
            // Zero calls once.
            {0.0f, "ok", "1.fixed: Tick"},
            // Due again each 0.05 s of the first due time; frames are 0.02 s.
            {0.05f, "ok", "1.fixed: Tick | 3.fixed: Tick"},
        };
        for (const Case& test : cases)
        {
            trace.clear();
            // Trace entries carry the frame number, so each case has to count from 1 again.
            clock.frameCount = 0;
            CHECK_EQUAL(test.result, Repeat("Tick", 0.0f, test.rate));
            Frames(5);
            CHECK_EQUAL(test.trace, trace);
            // A repeating call would otherwise stay scheduled and tick into the next case.
            Cancel(nullptr);
            CHECK(!Pending(nullptr));
        }
    }

    TEST_FIXTURE(InvokeFixture, Invoke_CallsOnADisabledBehaviour_SkipsMethodsWithParametersAndMissingOnes)
    {
        host.SetEnabled(false);
        // Due after 0.03 s: one frame of 0.02 s is too early, the second reaches 0.04 s, hence
        // 2.fixed below.
        Once("Tick", 0.03f);
        Once("WithParameter", 0.0f);
        Once("NoSuchMethod", 0.0f);
        CHECK(Pending("Tick"));
        // The name is not looked up when scheduling, so a missing method counts as pending until
        // its call is due.
        CHECK(Pending("NoSuchMethod"));
        Frames(3);
        CHECK_EQUAL("2.fixed: Tick", trace);
        CHECK(!Pending(nullptr));
    }

    TEST_FIXTURE(InvokeFixture, CancelInvoke_ByNameOrAll_LeavesOtherDelayedCallsOfTheObject)
    {
        Once("Tick", 0.05f);
        Once("Tock", 0.05f);
        Cancel("Tock");
        CHECK(Pending("Tick"));
        CHECK(!Pending("Tock"));
        Frames(3);
        CHECK_EQUAL("3.fixed: Tick", trace);

        trace.clear();
        Once("Tick", 0.01f);
        Once("Tock", 0.01f);
        // The coroutine waits on a delayed call of the same behaviour.
        host.StartCoroutine("Loop", String("loop"));
        Calls();
        Cancel(nullptr);
        // The coroutine's own delayed call is not counted, since the query matches only the
        // callback of Invoke.
        CHECK(!Pending(nullptr));
        Frames(1);
        // The frame count runs on from the three frames above. Tick, due after 0.01 s, would have
        // run in this frame had it not been cancelled.
        CHECK_EQUAL("4.afterUpdate: loop", trace);
    }
}
