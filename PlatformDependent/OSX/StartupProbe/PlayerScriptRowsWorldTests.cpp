#include "PlatformDependent/OSX/StartupProbe/ScriptRowsFixture.h"
#include "Runtime/Camera/Culling/CullingGroupManager.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include <UnitTest++/UnitTest++.h>

// The world rows a game's levels call, as its scripts call them after the
// player's own start-up and through its frames.
namespace PlayerScriptRowsWorldTestsDetail
{
    struct WorldRowsFixture : startupprobe::ScriptRowsFixture
    {
        WorldRowsFixture() : ScriptRowsFixture("WorldRows") {}
    };
}

SUITE(PlayerScriptRowsWorldTests)
{
    using namespace PlayerScriptRowsWorldTestsDetail;

    TEST_FIXTURE(WorldRowsFixture, TerrainsMadeInCode)
    {
        REQUIRE CHECK(scripts != nullptr);
        // The terrain finds its shaders among the always-included ones; the
        // tree's prefab has no tree shader.
        ExpectLogMessageTriggeredByTest(LogType_Warning, "The tree Cube must use the Nature/Soft Occlusion shader.");
        ExpectLogMessageTriggeredByTest(LogType_Warning, "The tree Cube must use the Nature/Soft Occlusion shader.");
        CHECK_EQUAL("27 rows", Call("Terrains"));
    }

    TEST_FIXTURE(WorldRowsFixture, ParticlesEmittedReadAndWritten)
    {
        REQUIRE CHECK(scripts != nullptr);
        CHECK_EQUAL("8 rows", Call("Particles"));
    }

    TEST_FIXTURE(WorldRowsFixture, ParticleModules_PlanesBurstsSubEmittersAndCurrentValues)
    {
        REQUIRE CHECK(scripts != nullptr);
        CHECK_EQUAL("12 rows", Call("ParticleModules"));
    }

    TEST_FIXTURE(WorldRowsFixture, TheWalkableGroundsQueries)
    {
        REQUIRE CHECK(scripts != nullptr);
        CHECK_EQUAL("14 rows", Call("NavigationQueries"));
    }

    // A camera's cull sorts the group's spheres and sends their events.
    TEST_FIXTURE(WorldRowsFixture, CullingGroupsSortedByACamerasCull)
    {
        REQUIRE CHECK(scripts != nullptr);
        CHECK_EQUAL("6 rows", Call("CullingGroups"));
    }

    // A group the script never disposes is reported when the collector
    // finalises it, and freed by the next frame on the main thread, not by
    // the finaliser's thread under the manager's walk.
    TEST_FIXTURE(WorldRowsFixture, CullingGroupLeftUndisposed_ReportedByTheCollectorAndFreedByTheNextFrame)
    {
        REQUIRE CHECK(scripts != nullptr);
        const size_t before = GetCullingGroupManager().GetGroupCount();
        REQUIRE CHECK_EQUAL("made", Call("LeaveAGroupUndisposed"));
        CHECK_EQUAL(before + 1, GetCullingGroupManager().GetGroupCount());
        ExpectLogMessageTriggeredByTest(LogType_Error,
                                        "Culling group was not disposed. You have to call Dispose explicitly "
                                        "from the main thread. This will likely result in a crash.");
        CHECK_EQUAL("collected", Call("CollectGarbage"));
        CHECK_EQUAL(before + 1, GetCullingGroupManager().GetGroupCount());
        RunFrames(1);
        CHECK_EQUAL(before, GetCullingGroupManager().GetGroupCount());
    }

    TEST_FIXTURE(WorldRowsFixture, HumanoidTablesProfilerGizmosLightingAndPing)
    {
        REQUIRE CHECK(scripts != nullptr);
        CHECK_EQUAL("16 rows", Call("Tables"));
    }
}
