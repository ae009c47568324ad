#include "Runtime/Bindings/RuntimeBindingsTestSupport.h"

#include "Runtime/Graphics/RecordingScreenManager.h"

#include <UnitTest++/UnitTest++.h>

using namespace runtimebindingstest;
using scriptframetest::ScriptFrameFixture;

SUITE(CursorBindingsTests)
{
    TEST_FIXTURE(ScriptFrameFixture, LockState_IsAskedOfTheScreenManager_WhichDecides)
    {
        RecordingScreenManager screen;
        // The request goes to the screen manager; the answer is its own state,
        // which this one never changes.
        CHECK_EQUAL("0", ProbeOf("CursorProbe", "LockState", Int(1)));
        CHECK_EQUAL(1u, screen.lockRequests.size());
        if (!screen.lockRequests.empty())
            CHECK_EQUAL(1, screen.lockRequests[0]);
        CHECK_EQUAL("ok", ProbeOf("CursorProbe", "DefaultCursor"));
    }

    TEST_FIXTURE(ScriptFrameFixture, CrashReports_AreAlwaysEmpty)
    {
        CHECK_EQUAL("0 True [] False", ProbeOf("CursorProbe", "CrashReports"));
    }
}
