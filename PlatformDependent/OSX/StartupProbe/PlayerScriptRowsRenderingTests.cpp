#include "PlatformDependent/OSX/StartupProbe/ScriptRowsFixture.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include <UnitTest++/UnitTest++.h>

// The rendering rows a game's scripts call beside their drawing, as they
// call them after the player's own start-up.
namespace PlayerScriptRowsRenderingTestsDetail
{
    struct RenderingRowsFixture : startupprobe::ScriptRowsFixture
    {
        RenderingRowsFixture() : ScriptRowsFixture("Rendering") {}
    };
}

SUITE(PlayerScriptRowsRenderingTests)
{
    using namespace PlayerScriptRowsRenderingTestsDetail;

    TEST_FIXTURE(RenderingRowsFixture, Materials_ValuesKeywordsTagsAndBlends)
    {
        REQUIRE CHECK(scripts != nullptr);
        CHECK_EQUAL("25 rows", Call("Materials"));
    }

    TEST_FIXTURE(RenderingRowsFixture, Shaders_GlobalsAndKeywords)
    {
        REQUIRE CHECK(scripts != nullptr);
        CHECK_EQUAL("6 rows", Call("Shaders"));
    }

    TEST_FIXTURE(RenderingRowsFixture, PropertyBlocks_OnARenderer)
    {
        REQUIRE CHECK(scripts != nullptr);
        CHECK_EQUAL("11 rows", Call("PropertyBlocks"));
    }

    TEST_FIXTURE(RenderingRowsFixture, RenderTextures_TemporaryAndTargets)
    {
        REQUIRE CHECK(scripts != nullptr);
        CHECK_EQUAL("7 rows", Call("RenderTextures"));
    }

    TEST_FIXTURE(RenderingRowsFixture, Sprites_CutFromATextureAndShown)
    {
        REQUIRE CHECK(scripts != nullptr);
        CHECK_EQUAL("12 rows", Call("Sprites"));
    }
}
