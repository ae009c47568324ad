#include "PlatformDependent/OSX/StartupProbe/ScriptRowsFixture.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include <UnitTest++/UnitTest++.h>

// The transform and maths rows a game's movement and aiming code calls, as
// its scripts call them after the player's own start-up.
namespace PlayerScriptRowsMathsTestsDetail
{
    struct MathRowsFixture : startupprobe::ScriptRowsFixture
    {
        MathRowsFixture() : ScriptRowsFixture("Maths") {}
    };
}

SUITE(PlayerScriptRowsMathsTests)
{
    using namespace PlayerScriptRowsMathsTestsDetail;

    TEST_FIXTURE(MathRowsFixture, Transforms_OrderTurnAndParentAsScriptsAsk)
    {
        REQUIRE CHECK(scripts != nullptr);
        CHECK_EQUAL("28 rows", Call("Transforms"));
    }

    TEST_FIXTURE(MathRowsFixture, Vectors_TurnTowardsAndAreMadeOrthogonal)
    {
        REQUIRE CHECK(scripts != nullptr);
        CHECK_EQUAL("8 rows", Call("Vectors"));
    }

    TEST_FIXTURE(MathRowsFixture, Quaternions_BetweenDirectionsAndAboutAxes)
    {
        REQUIRE CHECK(scripts != nullptr);
        ExpectLogMessageTriggeredByTest(LogType_Log, "Look rotation viewing vector is zero");
        CHECK_EQUAL("21 rows", Call("Quaternions"));
    }

    TEST_FIXTURE(MathRowsFixture, MatricesAndBounds_GiveTheirExactValues)
    {
        REQUIRE CHECK(scripts != nullptr);
        CHECK_EQUAL("19 rows", Call("MatricesAndBounds"));
    }

    TEST_FIXTURE(MathRowsFixture, PowersGammaHalvesColoursAndLayers)
    {
        REQUIRE CHECK(scripts != nullptr);
        ExpectLogMessageTriggeredByTest(LogType_Error, "Layer index out of bounds");
        CHECK_EQUAL("24 rows", Call("Numbers"));
    }

    // The engine's generator gives, for a seed, exactly the sequence its
    // steps written out in the script give.
    TEST_FIXTURE(MathRowsFixture, SeededRandom_GivesTheGeneratorsSequence)
    {
        REQUIRE CHECK(scripts != nullptr);
        CHECK_EQUAL("7 rows", Call("SeededRandom"));
    }
}
