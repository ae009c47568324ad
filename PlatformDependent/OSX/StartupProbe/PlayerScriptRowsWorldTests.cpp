#include "PlatformDependent/OSX/StartupProbe/ScriptRowsFixture.h"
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
        // The game's data holds no terrain shaders, and the tree's prefab
        // has no tree shader.
        ExpectLogMessageTriggeredByTest(LogType_Error, "Unable to find shaders used for the terrain engine.");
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

    TEST_FIXTURE(WorldRowsFixture, HumanoidTablesProfilerGizmosLightingAndPing)
    {
        REQUIRE CHECK(scripts != nullptr);
        CHECK_EQUAL("16 rows", Call("Tables"));
    }
}
