#include "PlatformDependent/OSX/StartupProbe/ScriptRowsFixture.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include <UnitTest++/UnitTest++.h>

// The mesh and texture rows a game's procedural geometry, paint and photo
// code calls, as its scripts call them after the player's own start-up.
namespace PlayerScriptRowsMeshesAndTexturesTestsDetail
{
    struct MeshTextureRowsFixture : startupprobe::ScriptRowsFixture
    {
        MeshTextureRowsFixture() : ScriptRowsFixture("MeshesAndTextures") {}
    };
}

SUITE(PlayerScriptRowsMeshesAndTexturesTests)
{
    using namespace PlayerScriptRowsMeshesAndTexturesTestsDetail;

    TEST_FIXTURE(MeshTextureRowsFixture, Meshes_FromListsAndArraysWithTheirNormals)
    {
        REQUIRE CHECK(scripts != nullptr);
        CHECK_EQUAL("16 rows", Call("Meshes"));
    }

    TEST_FIXTURE(MeshTextureRowsFixture, MeshShapes_SubMeshesBlendShapesAndBaking)
    {
        REQUIRE CHECK(scripts != nullptr);
        CHECK_EQUAL("10 rows", Call("MeshShapes"));
    }

    TEST_FIXTURE(MeshTextureRowsFixture, Textures_PixelsEncodingsAndRawBytes)
    {
        REQUIRE CHECK(scripts != nullptr);
        ExpectLogMessageTriggeredByTest(LogType_Error, "Array size must be at least width*height");
        ExpectLogMessageTriggeredByTest(LogType_Error, "SetPixels32 failed: array of size 15 cannot contain 4x4 area");
        ExpectLogMessageTriggeredByTest(LogType_Error, "SetPixels32 failed: invalid miplevel, must be between 0 and 1");
        ExpectLogMessageTriggeredByTest(LogType_Error, "SetPixels32 called with invalid number of pixels in the array");
        CHECK_EQUAL("28 rows", Call("Textures"));
    }
}
