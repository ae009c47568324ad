#include "PlatformDependent/OSX/StartupProbe/ScriptRowsFixture.h"
#include <UnitTest++/UnitTest++.h>

// A configurable joint's projection through the player's fixed steps (one
// of 0.02 s a frame).
namespace PlayerScriptRowsJointsTestsDetail
{
    struct JointRowsFixture : startupprobe::ScriptRowsFixture
    {
        JointRowsFixture() : ScriptRowsFixture("Joints") {}
    };
}

SUITE(PlayerScriptRowsJointsTests)
{
    using namespace PlayerScriptRowsJointsTestsDetail;

    TEST_FIXTURE(JointRowsFixture, ProjectedJoint_PutsAKnockedBodyBackWithinItsDistance)
    {
        REQUIRE CHECK(scripts != nullptr);
        REQUIRE CHECK_EQUAL("mode:PositionAndRotation distance:0.100 angle:5.000", Call("Build"));
        RunFrames(5);
        // Knocked 3 units off in step 2: the projected joint has its body
        // back on the joint after step 3; without projection (PositionOnly
        // leaves it off too) the solver takes back a fifth a step.
        CHECK_EQUAL("PositionOnly@3:2.400 PositionOnly@4:1.920 Projected@3:0.000 Projected@4:0.000 Unprojected@3:2.400 "
                    "Unprojected@4:1.920",
                    Call("Knocked"));
    }

    TEST_FIXTURE(JointRowsFixture, ProjectionLimits_AreClamped)
    {
        REQUIRE CHECK(scripts != nullptr);
        Call("Build");
        CHECK_EQUAL("3 rows", Call("ProjectionRows"));
    }
}
