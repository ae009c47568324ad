#include "PlatformDependent/OSX/StartupProbe/ScriptRowsFixture.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include <UnitTest++/UnitTest++.h>

// The utility rows a game calls in passing, as its scripts call them after
// the player's own start-up.
namespace PlayerScriptRowsUtilitiesTestsDetail
{
    struct UtilityRowsFixture : startupprobe::ScriptRowsFixture
    {
        UtilityRowsFixture() : ScriptRowsFixture("UtilityRows") {}
    };
}

SUITE(PlayerScriptRowsUtilitiesTests)
{
    using namespace PlayerScriptRowsUtilitiesTestsDetail;

    TEST_FIXTURE(UtilityRowsFixture, CurvesAndGradients)
    {
        REQUIRE CHECK(scripts != nullptr);
        CHECK_EQUAL("19 rows", Call("Curves"));
    }

    // The batch player's cursor has no window, but a script's wishes for
    // it are kept.
    TEST_FIXTURE(UtilityRowsFixture, ClocksCursorAndDebug)
    {
        REQUIRE CHECK(scripts != nullptr);
        ExpectLogMessageTriggeredByTest(LogType_Log, "InvalidOperationException: the rows' own exception");
        CHECK_EQUAL("7 rows", Call("ClocksCursorAndDebug"));
    }

    TEST_FIXTURE(UtilityRowsFixture, ResourcesAndTheBundleCache)
    {
        REQUIRE CHECK(scripts != nullptr);
        CHECK_EQUAL("11 rows", Call("ResourcesAndCache"));
    }
}
