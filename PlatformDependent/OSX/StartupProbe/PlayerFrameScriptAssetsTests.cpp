#include "PlatformDependent/OSX/StartupProbe/ProbeScenes.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/RuntimeAnimatorController.h"
#include "Runtime/Shaders/ShaderNameRegistry.h"
#include "Runtime/Shaders/Shader.h"
#include <UnitTest++/UnitTest++.h>
#include <string>

// Assets a game's scripts make as it plays (clips built curve by curve,
// primitives), seen through the player's own frames after its start-up.
namespace PlayerFrameScriptAssetsTestsDetail
{
    using namespace startupprobe;

    struct ScriptAssetsFixture : ProbeSceneFixture
    {
        ScriptAssetsFixture() : ProbeSceneFixture("ScriptAssets") {}
    };
}

SUITE(PlayerFrameScriptAssetsTests)
{
    using namespace PlayerFrameScriptAssetsTestsDetail;

    // A script's legacy clip keeps the shape of each curve it set: the key
    // another component's curve added at 1 does not bend x(t) = t.
    TEST_FIXTURE(ScriptAssetsFixture, ClipBuiltByScriptCurveByCurve_KeepsEachCurvesShape)
    {
        REQUIRE CHECK(scripts != nullptr);
        CHECK_EQUAL("x(0.5)=0.500@1 x(1.5)=1.500@2", PlayFrames("BuildScriptClip", 2));
    }

    // A script's legacy clip of some components of a position or a scale
    // moves those alone: the object keeps the others where it stands,
    // played, blended with a clip of another component, copied, cut,
    // instantiated or sampled.
    TEST_FIXTURE(ScriptAssetsFixture, ClipOfSomeComponents_LeavesTheOthersWhereTheyStand)
    {
        REQUIRE CHECK(scripts != nullptr);
        CHECK_EQUAL("Height:0.600,0.500,0.250/1.000,2.000,3.000@1 Width:0.600,1.000,0.250/2.000,2.000,3.000@1 "
                    "Blended:1.000,0.500,0.250/1.000,2.000,3.000@1 Copied:0.600,0.500,0.250/1.000,2.000,3.000@1 "
                    "Cropped:0.600,0.500,0.250/1.000,2.000,3.000@1 "
                    "Instantiated:0.600,0.500,0.250/1.000,2.000,3.000@1 Sampled:0.600,0.500,0.250/1.000,2.000,3.000@1",
                    PlayFrames("BuildPartialClips", 1));
    }

    // An animator a script swaps between two overrides of its controller
    // is linked to the one it plays only, once, however many swaps came
    // before: the next change of that override reaches it once.
    TEST_FIXTURE(ScriptAssetsFixture, AnimatorSwappedBetweenOverrides_IsLinkedOnceToTheOneItPlays)
    {
        REQUIRE CHECK(scripts != nullptr);
        REQUIRE CHECK_EQUAL("", PlayFrames("BuildOverrideSwapper", 11));
        Norvo::GameObject* swapped = FindNamedObject<Norvo::GameObject>("Swapped");
        Animator* animator = swapped != nullptr
                                 ? static_cast<Animator*>(swapped->QueryComponentImplementation(Animator::kClassID))
                                 : nullptr;
        RuntimeAnimatorController* overrides[] = {FindNamedObject<RuntimeAnimatorController>("Override0"),
                                                  FindNamedObject<RuntimeAnimatorController>("Override1")};
        REQUIRE CHECK(animator != nullptr && overrides[0] != nullptr && overrides[1] != nullptr);
        std::string links;
        for (RuntimeAnimatorController* controller : overrides)
            links += std::string(controller->GetName()) +
                     (controller == animator->GetRuntimeAnimatorController() ? " (played)" : "") + ": " +
                     std::to_string(controller->GetUsers().size()) + "; ";
        const bool playsFirst = animator->GetRuntimeAnimatorController() == overrides[0];
        CHECK_EQUAL(playsFirst ? "Override0 (played): 1; Override1: 0; " : "Override0: 0; Override1 (played): 1; ",
                    links);
    }

    // A mesh with float colours that a script grows by vertices without
    // new colours gives the new vertices opaque white.
    TEST_FIXTURE(ScriptAssetsFixture, MeshGrownWithoutNewColours_GivesTheNewVerticesWhite)
    {
        REQUIRE CHECK(scripts != nullptr);
        CHECK_EQUAL("4 colours: RGBA(0.500, 0.250, 0.000, 1.000) RGBA(1.000, 1.000, 1.000, 1.000)",
                    Call("GrownMeshColours"));
    }

    // A mesh collider 0.01 across under a parent scaled 0.01 (a world
    // scale of 0.0001) still has its shape: a ray meets it.
    TEST_FIXTURE(ScriptAssetsFixture, SmallMeshColliderUnderASmallParent_IsMetByARay)
    {
        REQUIRE CHECK(scripts != nullptr);
        REQUIRE CHECK_EQUAL("", PlayFrames("BuildTinyMeshCollider", 2));
        CHECK_EQUAL("TinyFloor at 1.000", Call("RayOntoTinyFloor"));
    }

    // A script's primitive draws with the default material: made from
    // "Standard" when the game ships it, else from the default shader, kept
    // out of the game's saving and unloading, and the same default that a
    // renderer without a material instantiates.
    TEST_FIXTURE(ScriptAssetsFixture, PrimitiveMadeByScript_HasTheDefaultMaterial)
    {
        REQUIRE CHECK(scripts != nullptr);
        ScriptMapper* mapper = GetScriptMapperPtr();
        const bool shipsStandard = mapper != nullptr && mapper->FindShader("Standard") != nullptr;
        Shader* fallback = Shader::GetDefault();
        REQUIRE CHECK(shipsStandard || fallback != nullptr);
        const std::string shader = shipsStandard ? std::string("Standard") : std::string(fallback->GetName());
        CHECK_EQUAL(shader + ", flags 61, the renderers' default", Call("PrimitiveMaterial"));
    }
}
