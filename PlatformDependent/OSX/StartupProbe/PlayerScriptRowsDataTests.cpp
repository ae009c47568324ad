#include "PlatformDependent/OSX/StartupProbe/ScriptRowsFixture.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include <UnitTest++/UnitTest++.h>

// The rows a game's data calls, as its scripts call them after the
// player's own start-up.
namespace PlayerScriptRowsDataTestsDetail
{
    struct DataRowsFixture : startupprobe::ScriptRowsFixture
    {
        DataRowsFixture() : ScriptRowsFixture("DataRows") {}
    };
}

SUITE(PlayerScriptRowsDataTests)
{
    using namespace PlayerScriptRowsDataTestsDetail;

    TEST_FIXTURE(DataRowsFixture, JsonSavesWrittenAndRead)
    {
        REQUIRE CHECK(scripts != nullptr);
        CHECK_EQUAL("11 rows", Call("Json"));
    }

    // An idle game's coins past any float, and NaN, saved and loaded.
    TEST_FIXTURE(DataRowsFixture, JsonSavesKeepNaNAndTheInfinities)
    {
        REQUIRE CHECK(scripts != nullptr);
        CHECK_EQUAL("12 rows", Call("NonFiniteJson"));
    }

    TEST_FIXTURE(DataRowsFixture, PathsAndObjectsKeptAcrossLoads)
    {
        REQUIRE CHECK(scripts != nullptr);
        ExpectLogMessageTriggeredByTest(
            LogType_Warning, "DontDestroyOnLoad only work for root GameObjects or components on root GameObjects.");
        CHECK_EQUAL("6 rows", Call("PathsAndKeptObjects"));
    }

    TEST_FIXTURE(DataRowsFixture, SortingLayers)
    {
        REQUIRE CHECK(scripts != nullptr);
        CHECK_EQUAL("7 rows", Call("SortingLayers"));
    }

    TEST_FIXTURE(DataRowsFixture, LinesOfALineRenderer)
    {
        REQUIRE CHECK(scripts != nullptr);
        CHECK_EQUAL("5 rows", Call("Lines"));
    }
}
