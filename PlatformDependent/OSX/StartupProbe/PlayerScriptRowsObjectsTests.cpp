#include "PlatformDependent/OSX/StartupProbe/ScriptRowsFixture.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include <UnitTest++/UnitTest++.h>

// The object rows a game's scripts call most, as its scripts call them after
// the player's own start-up: tags, components by name and type, messages,
// cloning, finding, delayed destruction, delayed calls and coroutines.
namespace PlayerScriptRowsObjectsTestsDetail
{
    struct ObjectRowsFixture : startupprobe::ScriptRowsFixture
    {
        ObjectRowsFixture() : ScriptRowsFixture("Objects") {}
    };
}

SUITE(PlayerScriptRowsObjectsTests)
{
    using namespace PlayerScriptRowsObjectsTestsDetail;

    TEST_FIXTURE(ObjectRowsFixture, Tags_AreSetFoundAndComparedByName)
    {
        REQUIRE CHECK(scripts != nullptr);
        CHECK_EQUAL("22 rows", Call("Tags"));
    }

    TEST_FIXTURE(ObjectRowsFixture, Components_AreFoundByNameAndByType)
    {
        REQUIRE CHECK(scripts != nullptr);
        ExpectLogMessageTriggeredByTest(LogType_Log, "Can't add component because class 'NoSuchClass' doesn't exist!");
        ExpectLogMessageTriggeredByTest(LogType_Warning,
                                        "AddComponent asking for \"String\" which is not a Norvo engine type.");
        CHECK_EQUAL("38 rows", Call("ComponentsByNameAndType"));
    }

    TEST_FIXTURE(ObjectRowsFixture, Messages_ReachTheActiveObjectsOfTheirDirection)
    {
        REQUIRE CHECK(scripts != nullptr);
        CHECK_EQUAL("5 rows", Call("Messages"));
    }

    TEST_FIXTURE(ObjectRowsFixture, Clones_AndSearches_AndTheTextOfObjects)
    {
        REQUIRE CHECK(scripts != nullptr);
        CHECK_EQUAL("18 rows", Call("CloningAndFinding"));
    }

    // Each frame is one fixed step of 0.02 s of the game's clock.
    TEST_FIXTURE(ObjectRowsFixture, DelayedDestructionCallsAndCoroutines_ComeDueInTheirFrames)
    {
        REQUIRE CHECK(scripts != nullptr);
        CHECK_EQUAL("destroyed:True,False,False", PlayFrames("BuildTimedScene", 2, "TimedSceneAfterTwoFrames"));
        RunFrames(8);
        // Invoke and InvokeRepeating (every other frame) from Start, one
        // call cancelled by name, one of a missing method; three coroutines,
        // two stopped in frame 2 by enumerator and by handle; every call
        // cancelled in frame 8.
        CHECK_EQUAL(
            "destroyed:True,True invoking:True,True,False routine0@0 stopped0@0 handle0@0 again@0 again@1 routine1@2 "
            "once@2 routine2@3 again@3 routine3@4 again@5 again@7 before-cancel:True after-cancel:False",
            Call("TimedSceneAfterTenFrames"));
    }
}
