#include "PlatformDependent/OSX/StartupProbe/ScriptRowsFixture.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include <UnitTest++/UnitTest++.h>

// The application rows a game's menus, saves and loading screens call, as
// its scripts call them after the player's own start-up.
namespace PlayerScriptRowsApplicationTestsDetail
{
    struct ApplicationRowsFixture : startupprobe::ScriptRowsFixture
    {
        ApplicationRowsFixture() : ScriptRowsFixture("ApplicationRows") {}
    };
}

SUITE(PlayerScriptRowsApplicationTests)
{
    using namespace PlayerScriptRowsApplicationTestsDetail;

    TEST_FIXTURE(ApplicationRowsFixture, Levels_AndWhatTheGameIs)
    {
        REQUIRE CHECK(scripts != nullptr);
        ExpectLogMessageTriggeredByTest(LogType_Log, "External Call: PageFunction");
        CHECK_EQUAL("23 rows", Call("Levels"));
    }

    TEST_FIXTURE(ApplicationRowsFixture, Settings_AreStoredAsSet)
    {
        REQUIRE CHECK(scripts != nullptr);
        CHECK_EQUAL("5 rows", Call("Settings"));
    }

    TEST_FIXTURE(ApplicationRowsFixture, System_DescribesTheMachine)
    {
        REQUIRE CHECK(scripts != nullptr);
        CHECK_EQUAL("27 rows", Call("System"));
    }

    TEST_FIXTURE(ApplicationRowsFixture, PreferencesAndProfiler)
    {
        REQUIRE CHECK(scripts != nullptr);
        CHECK_EQUAL("9 rows", Call("PreferencesAndProfiler"));
    }

    TEST_FIXTURE(ApplicationRowsFixture, ScriptableObjectsAndHashes)
    {
        REQUIRE CHECK(scripts != nullptr);
        ExpectLogMessageTriggeredByTest(LogType_Warning,
                                        "ScriptRows.RowsNotebook must be instantiated using the "
                                        "ScriptableObject.CreateInstance method instead of new RowsNotebook.");
        ExpectLogMessageTriggeredByTest(LogType_Warning,
                                        "The class named 'System.String' is not derived from MonoBehaviour or "
                                        "ScriptableObject!");
        CHECK_EQUAL("6 rows", Call("ObjectsOfScripts"));
    }

    TEST_FIXTURE(ApplicationRowsFixture, SceneLoadedAdditivelyThenUnloaded)
    {
        REQUIRE CHECK(scripts != nullptr);
        REQUIRE CHECK_EQUAL("loading", Call("LoadAnnex"));
        std::string loaded = "loading";
        for (int frame = 0; frame < 600 && loaded == "loading"; ++frame)
        {
            RunFrames(1);
            loaded = Call("AnnexLoaded");
        }
        CHECK_EQUAL(
            "scenes:2 name:Annex path:Assets/Annex.scene index:1 loaded:True roots:True dirty:False unloaded:True",
            loaded);
        RunFrames(2);
        CHECK_EQUAL("scenes:1 valid:False", Call("AnnexUnloaded"));
    }

    // Held short of its end until the script allows it, then merged into
    // the game's scene with an object moved into it first.
    TEST_FIXTURE(ApplicationRowsFixture, SceneLoadHeldThenMerged)
    {
        REQUIRE CHECK(scripts != nullptr);
        REQUIRE CHECK_EQUAL("held:True priority:3", Call("LoadAnnexHeld"));
        RunFrames(30);
        CHECK_EQUAL("done:False progress:0.900", Call("HeldProgress"));
        Call("AllowAnnex");
        std::string merged = "loading";
        for (int frame = 0; frame < 600 && merged == "loading"; ++frame)
        {
            RunFrames(1);
            merged = Call("MergeAnnex");
        }
        CHECK_EQUAL("5 rows", merged);
    }
}
