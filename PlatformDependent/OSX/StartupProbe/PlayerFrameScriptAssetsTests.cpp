#include "PlatformDependent/OSX/StartupProbe/ProbeAssemblies.h"
#include "Runtime/Application/PlayerLoop.h"
#include "Runtime/Shaders/ShaderNameRegistry.h"
#include "Runtime/Shaders/Shader.h"
#include <UnitTest++/UnitTest++.h>
#include <string>

// Assets a game's scripts make as it plays (clips built curve by curve,
// primitives), seen through the player's own frames after its start-up.
namespace PlayerFrameScriptAssetsTestsDetail
{
    using namespace startupprobe;

    struct ScriptAssetsFixture
    {
        ScriptAssetsFixture() : scripts(LoadProbeAssembly("frameScripts")) {}
        ~ScriptAssetsFixture()
        {
            if (scripts != nullptr)
            {
                Call("Clear");
                CallStatic(scripts, "FrameProbe", "FrameLog", "Take");
            }
        }

        std::string Call(const char* method) { return CallStatic(scripts, "FrameProbe", "ScriptAssets", method); }

        std::string PlayFrames(const char* buildScene, int frames)
        {
            const std::string built = Call(buildScene);
            if (built != "ok")
                return "no scene: " + built;
            for (int i = 0; i < frames; ++i)
                PlayerLoop(true, true, nullptr);
            return CallStatic(scripts, "FrameProbe", "FrameLog", "Take");
        }

        MonoImage* scripts;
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
