#include "PlatformDependent/OSX/StartupProbe/ProbeScenes.h"
#include "External/TextureCompressors/Crunch/CrnTestWriter.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/RuntimeAnimatorController.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptClassIdentifier.h"
#include "Runtime/Shaders/ShaderNameRegistry.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <UnitTest++/UnitTest++.h>
#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

// Assets a game's scripts make as it plays (clips built curve by curve,
// primitives), seen through the player's own frames after its start-up.
namespace PlayerFrameScriptAssetsTestsDetail
{
    using namespace startupprobe;

    struct ScriptAssetsFixture : ProbeSceneFixture
    {
        ScriptAssetsFixture() : ProbeSceneFixture("ScriptAssets") {}
    };

    // A crunched file of a side x side texture of one level, every block
    // opaque red.
    std::vector<uint8_t> RedCrunchedFile(int side)
    {
        // Both end colours red (565): every selector 0 reads red.
        const uint8_t redBlock[8] = {0x00, 0xF8, 0x00, 0xF8, 0, 0, 0, 0};
        std::vector<uint8_t> blocks;
        for (int i = 0; i < (side / 4) * (side / 4); ++i)
            blocks.insert(blocks.end(), redBlock, redBlock + sizeof(redBlock));
        return WriteCrnFromBlocks(crnd::cCRNFmtDXT1, side, side, 1, 1, blocks.data());
    }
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

    // A script's legacy clip of a light's intensity, colour and range, and
    // of a GUI texture's inset, moves them frame by frame: fields that live
    // outside the component bind through the setters the Animator uses, or
    // in place, instead of staying unbound.
    TEST_FIXTURE(ScriptAssetsFixture, LegacyClipOfALightAndAnInset_MovesThemEachFrame)
    {
        REQUIRE CHECK(scripts != nullptr);
        CHECK_EQUAL("intensity=1.000 color=1.000,0.250,1.000 range=3.000 inset=5.000,6.000,20.000,8.000@1 "
                    "intensity=3.000 color=1.000,0.750,1.000 range=5.000 inset=15.000,6.000,40.000,8.000@2",
                    PlayFrames("BuildLightAndInsetCurves", 2));
    }

    // A behaviour class nested in another, added by a script to many
    // objects, has one script asset that names the class itself (as its
    // identifier does, Outer+Inner): a look-up by the short name finds the
    // top-level class of that name, one by the nested name the nested
    // class, and a legacy clip finds the nested class's asset by its type.
    TEST_FIXTURE(ScriptAssetsFixture, NestedBehaviourAddedAtRunTime_HasOneScriptAssetNamingItself)
    {
        REQUIRE CHECK(scripts != nullptr);
        CHECK_EQUAL("short FrameProbe.ProbeNested, nested FrameProbe.ProbeOuter+ProbeNested, added "
                    "FrameProbe.ProbeNested@0 level=1.000@1",
                    PlayFrames("AddNestedBehaviours", 1));
        std::string assets;
        dynamic_array<Object*> found(kMemTempAlloc);
        Object::FindObjectsOfType(MonoScript::kClassID, found);
        std::vector<std::string> named;
        for (Object* object : found)
        {
            MonoScript* script = static_cast<MonoScript*>(object);
            const std::string className(script->GetScriptClassName().c_str());
            if (className.find("ProbeNested") == std::string::npos)
                continue;
            MonoClass* klass = script->GetClass();
            named.push_back(std::string(script->GetNameSpace().c_str()) + ":" + className + " is " +
                            (klass != nullptr ? BuildScriptClassId(klass) : std::string("no class")));
        }
        std::sort(named.begin(), named.end());
        for (const std::string& entry : named)
            assets += entry + "; ";
        CHECK_EQUAL("FrameProbe:ProbeNested is NorvoFrameProbeScripts:FrameProbe:ProbeNested; "
                    "FrameProbe:ProbeOuter+ProbeNested is NorvoFrameProbeScripts:FrameProbe:ProbeOuter+ProbeNested; ",
                    assets);
    }

    // A legacy clip a script lengthens while its state plays: the state
    // plays on to the clip's new end instead of stopping at the old one.
    TEST_FIXTURE(ScriptAssetsFixture, ClipLengthenedWhileItsStatePlays_PlaysOnToTheNewEnd)
    {
        REQUIRE CHECK(scripts != nullptr);
        CHECK_EQUAL("playing@2", PlayFrames("BuildClipLengthenedWhilePlaying", 2));
    }

    // A legacy state's event that adds curves to the clip of a state
    // updated before it in the same frame: that frame's pose already comes
    // from the clip's new curves (the earlier state's curve table is not
    // read as it was, which the sanitizer sees).
    TEST_FIXTURE(ScriptAssetsFixture, ClipOfAnEarlierStateEditedByAnEvent_PosesThatFrameFromItsNewCurves)
    {
        REQUIRE CHECK(scripts != nullptr);
        CHECK_EQUAL("edited@2 Leg.x=5.000@2", PlayFrames("BuildClipEditedByAnEvent", 2));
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

    // Parameters a script misspells or gives the wrong type are named in
    // the log while the animator logs warnings, once each however often the
    // script sets them; with its warnings off, nothing is logged.
    TEST_FIXTURE(ScriptAssetsFixture, MisspeltAnimatorParameters_AreNamedWhileTheAnimatorLogsWarnings)
    {
        REQUIRE CHECK(scripts != nullptr);
        logtest::LogCapture capture;
        REQUIRE CHECK_EQUAL("set@2", PlayFrames("BuildMisspeltParameters", 2));
        std::string named;
        for (const logtest::CapturedLine& line : capture.Lines())
            if (line.text.find("Parameter") != std::string::npos)
                named += line.text.substr(0, line.text.find('\n')) + "; ";
        CHECK_EQUAL("Parameter 'Sped' does not exist.; Parameter type 'Speed' does not match.; "
                    "Parameter 'Landd' does not exist.; ",
                    named);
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

    // A crunched texture a script loads and packs into an atlas is read
    // de-crunched: the atlas holds its colour.
    TEST_FIXTURE(ScriptAssetsFixture, CrunchedTexturePackedByScript_GivesTheAtlasItsColour)
    {
        REQUIRE CHECK(scripts != nullptr);
        const logtest::TemporaryFolder folder;
        REQUIRE CHECK(!folder.Path().empty());
        const std::string path = folder / "red.crn";
        const std::vector<uint8_t> file = RedCrunchedFile(16);
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
        CHECK_EQUAL("1 placed, 16x16 RGBA(1.000, 0.000, 0.000, 1.000)", Call("PackCrunchedTexture", path.c_str()));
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
