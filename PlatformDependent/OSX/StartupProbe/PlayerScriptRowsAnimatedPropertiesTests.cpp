#include "PlatformDependent/OSX/StartupProbe/ScriptRowsFixture.h"
#include <UnitTest++/UnitTest++.h>

// Clips that animate the stored fields of components by name, through the
// player's frames: each binding walks its component class's type tree.
namespace PlayerScriptRowsAnimatedPropertiesTestsDetail
{
    struct AnimatedPropertiesFixture : startupprobe::ScriptRowsFixture
    {
        AnimatedPropertiesFixture() : ScriptRowsFixture("AnimatedProperties") {}
    };
}

SUITE(PlayerScriptRowsAnimatedPropertiesTests)
{
    using namespace PlayerScriptRowsAnimatedPropertiesTestsDetail;

    TEST_FIXTURE(AnimatedPropertiesFixture, FieldsOfEachFamily_HoldTheirClipsValues)
    {
        REQUIRE CHECK(scripts != nullptr);
        REQUIRE CHECK_EQUAL("ok", Call("Build"));
        RunFrames(2);
        CHECK_EQUAL("joints:5 joints2D:4 effectors:5 audio:7 cloth:2", Call("Animated"));
    }
}
