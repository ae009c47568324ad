#include "PlatformDependent/OSX/StartupProbe/ScriptRowsFixture.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include <UnitTest++/UnitTest++.h>

// The text rows a game's labels, scores and interface call, as its scripts
// call them after the player's own start-up.
namespace PlayerScriptRowsTextTestsDetail
{
    struct TextRowsFixture : startupprobe::ScriptRowsFixture
    {
        TextRowsFixture() : ScriptRowsFixture("TextRows") {}
    };
}

SUITE(PlayerScriptRowsTextTests)
{
    using namespace PlayerScriptRowsTextTestsDetail;

    TEST_FIXTURE(TextRowsFixture, FontsFromTheSystemAndMadeInCode)
    {
        REQUIRE CHECK(scripts != nullptr);
        CHECK_EQUAL("17 rows", Call("Fonts"));
    }

    TEST_FIXTURE(TextRowsFixture, NameTagsInTheWorld)
    {
        REQUIRE CHECK(scripts != nullptr);
        CHECK_EQUAL("10 rows", Call("NameTags"));
    }

    TEST_FIXTURE(TextRowsFixture, ScreenTexts)
    {
        REQUIRE CHECK(scripts != nullptr);
        CHECK_EQUAL("7 rows", Call("ScreenTexts"));
    }

    TEST_FIXTURE(TextRowsFixture, TheTextGeneratorsLayout)
    {
        REQUIRE CHECK(scripts != nullptr);
        CHECK_EQUAL("13 rows", Call("Layout"));
    }

    TEST_FIXTURE(TextRowsFixture, CanvasesAndTheirRenderers)
    {
        REQUIRE CHECK(scripts != nullptr);
        CHECK_EQUAL("12 rows", Call("Canvases"));
    }

    // A canvas's renderers are given their depths in drawing order as a
    // frame draws the canvas.
    TEST_FIXTURE(TextRowsFixture, DepthsAfterAFrame)
    {
        REQUIRE CHECK(scripts != nullptr);
        CHECK_EQUAL("Image0:0/0 Image1:1/1", PlayFrames("BuildDrawnCanvas", 1, "DrawnDepths"));
    }
}
