#include "PlatformDependent/OSX/StartupProbe/ScriptRowsFixture.h"
#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/Scripting/TextAsset.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include <UnitTest++/UnitTest++.h>

// More rows of the kinds games call, as their scripts call them after the
// player's own start-up and through its frames.
namespace PlayerScriptRowsMoreTestsDetail
{
    struct MoreRowsFixture : startupprobe::ScriptRowsFixture
    {
        MoreRowsFixture() : ScriptRowsFixture("MoreRows") {}
        ~MoreRowsFixture()
        {
            if (level != nullptr)
                DestroySingleObject(level);
        }

        // A level file among the game's objects, as its data holds one.
        void AddLevelFile()
        {
            level = CreateObjectFromCode<TextAsset>();
            level->SetName("RowsLevel");
            level->SetScriptDontDirty(NorvoStr("ab\nc"));
        }

        TextAsset* level = nullptr;
    };
}

SUITE(PlayerScriptRowsMoreTests)
{
    using namespace PlayerScriptRowsMoreTestsDetail;

    TEST_FIXTURE(MoreRowsFixture, TextFilesPreferencesAndObjectsByClassName)
    {
        REQUIRE CHECK(scripts != nullptr);
        AddLevelFile();
        ExpectLogMessageTriggeredByTest(
            LogType_Error, "Instance of RowsSettings couldn't be created because there is no script with that name.");
        ExpectLogMessageTriggeredByTest(
            LogType_Error, "Instance of NoSuchClass couldn't be created because there is no script with that name.");
        CHECK_EQUAL("7 rows", Call("TextAndPreferences"));
    }

    // Started by name with a value, it steps once a frame until stopped by
    // name.
    TEST_FIXTURE(MoreRowsFixture, CoroutinesByName)
    {
        REQUIRE CHECK(scripts != nullptr);
        REQUIRE CHECK_EQUAL("ok", Call("StartCoroutineByName"));
        RunFrames(3);
        CHECK_EQUAL("steps:4 given:7", Call("StopCoroutineByName"));
        RunFrames(2);
        CHECK_EQUAL("steps:4", Call("Steps"));
    }

    TEST_FIXTURE(MoreRowsFixture, MathsQualityStepsDetailAndPlanes)
    {
        REQUIRE CHECK(scripts != nullptr);
        // The sample's built-in spot cookie is readable and stored without
        // pixels: each change of the texture size limit uploads it again
        // quietly (an unexpected error fails the test).
        CHECK_EQUAL("8 rows", Call("MathsQualityAndDetail"));
    }

    // The body settles on its wheel's suspension over the floor.
    TEST_FIXTURE(MoreRowsFixture, AWheelOnTheGround)
    {
        REQUIRE CHECK(scripts != nullptr);
        CHECK_EQUAL("grounded:True on:RowsFloor pose below the body:True", PlayFrames("BuildCar", 10, "Car"));
    }

    TEST_FIXTURE(MoreRowsFixture, CollidersBodiesMaterialsAndCubeMaps)
    {
        REQUIRE CHECK(scripts != nullptr);
        CHECK_EQUAL("11 rows", Call("CollidersAndMaps"));
    }

    TEST_FIXTURE(MoreRowsFixture, ScreenTexturesBatchingAndProbes)
    {
        REQUIRE CHECK(scripts != nullptr);
        CHECK_EQUAL("8 rows", Call("ScreenTextures"));
    }
}
