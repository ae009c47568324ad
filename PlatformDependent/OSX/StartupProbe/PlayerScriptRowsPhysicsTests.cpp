#include "PlatformDependent/OSX/StartupProbe/ScriptRowsFixture.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include <UnitTest++/UnitTest++.h>

// The physics and navigation rows a game's movement, aiming and enemies
// call, through the player's frames (each one fixed step of 0.02 s).
namespace PlayerScriptRowsPhysicsTestsDetail
{
    struct PhysicsRowsFixture : startupprobe::ScriptRowsFixture
    {
        PhysicsRowsFixture() : ScriptRowsFixture("PhysicsRows") {}
    };
}

SUITE(PlayerScriptRowsPhysicsTests)
{
    using namespace PlayerScriptRowsPhysicsTestsDetail;

    TEST_FIXTURE(PhysicsRowsFixture, Queries2D_LineRayCircleAndBoxCastsAndOverlaps)
    {
        REQUIRE CHECK(scripts != nullptr);
        CHECK_EQUAL("32 rows", Call("Queries2D"));
    }

    // Paths of a polygon collider, a body asleep until woken, and contacts
    // after the frames' steps: the box rests on the floor, the woken body
    // falls.
    TEST_FIXTURE(PhysicsRowsFixture, Bodies2D_PathsSleepAndContacts)
    {
        REQUIRE CHECK(scripts != nullptr);
        REQUIRE CHECK_EQUAL("ok", Call("BuildBodies2D"));
        RunFrames(2);
        CHECK_EQUAL("body:True collider:True falling:False far:False", Call("Touching2D"));
        CHECK_EQUAL("9 rows", Call("Bodies2D"));
        RunFrames(5);
        CHECK_EQUAL("body:True collider:True falling:True far:False", Call("Touching2D"));
    }

    TEST_FIXTURE(PhysicsRowsFixture, BodiesMovedToAPose_StandThereAfterTheStep)
    {
        REQUIRE CHECK(scripts != nullptr);
        REQUIRE CHECK_EQUAL("ok", Call("BuildMovingBodies"));
        RunFrames(20);
        // A free body and a kinematic one, each moved and turned in its
        // first fixed step, stand at the pose the steps after; a box that
        // falls for 0.2 s meets the floor, its contact naming both.
        CHECK_EQUAL(
            "FreeBody:(0.000,0.000,0.000)(0.000,90.000,0.000) KinematicBody:(0.000,0.000,0.000)(0.000,90.000,0.000) "
            "FreeBody:(0.000,0.000,0.000)(0.000,90.000,0.000) KinematicBody:(0.000,0.000,0.000)(0.000,90.000,0.000) "
            "Faller met Floor as Faller",
            Call("MovedBodies"));
    }

    TEST_FIXTURE(PhysicsRowsFixture, CollidersAndMaterials)
    {
        REQUIRE CHECK(scripts != nullptr);
        CHECK_EQUAL("7 rows", Call("Colliders3D"));
    }

    TEST_FIXTURE(PhysicsRowsFixture, Agent_PlacedMovedAndRoutedByScript)
    {
        REQUIRE CHECK(scripts != nullptr);
        REQUIRE CHECK_EQUAL("ok", Call("BuildAgent"));
        RunFrames(1);
        CHECK_EQUAL("19 rows", Call("AgentRows"));
        // Its destination set by script, the agent walks on the ground.
        RunFrames(30);
        CHECK_EQUAL("moving:True remaining:True at:0.000", Call("AgentAfterFrames"));
        ExpectLogMessageTriggeredByTest(LogType_Warning,
                                        "Failed to create agent because it is not close enough to the NavMesh");
        // Warped off the mesh it stands there, out of the crowd.
        CHECK_EQUAL("warped:False on:False at:(40.000,0.000,40.000)", Call("WarpOffTheMesh"));
    }
}
