/*
 * Renders a lit, textured plane in gamma space and again in linear space, and compares a pixel
 * with the product worked out for each. The fixture puts its own player settings object in the
 * manager slot, and StartGameIn changes the wanted space there. Script probes supply the texture
 * and report the space and the default render texture as scripts see them. The space is chosen
 * before a case makes its light, material and texture.
 */
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Bindings/RuntimeBindingsTestSupport.h"
#include "Runtime/Camera/testing/FrameGLESFixture.h"
#include "Runtime/Math/ColorSpaceConversion.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include <UnitTest++/UnitTest++.h>
#include <string>

// The game's colour space as its player settings give it, through the
// engine's own answer of the active space (nothing in the cache first): a
// script's sRGB texture lit by a light on the core device over the software
// renderer, and its render textures.
namespace ColorSpaceGLESRealDriverTestsDetail
{
    using runtimebindingstest::ProbeOf;

    // The texel times the light's colour, halved in the shader, as it
    // leaves the pass (the offscreen target stores it unencoded).
    const char* kTexturedLightGLSL =
        "#ifdef VERTEX\nuniform mat4 glstate_matrix_mvp;\nin vec4 in_POSITION0;\n"
        "void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; }\n#endif\n"
        "#ifdef FRAGMENT\nout vec4 fragColor;\nuniform sampler2D _MainTex;\nuniform vec4 _LightColor0;\n"
        "void main() { fragColor = vec4(texture(_MainTex, vec2(0.5)).rgb * _LightColor0.rgb * 0.5, 1.0); }\n#endif\n";

    struct GameColorSpaceFixture : cameratest::FrameFixture
    {
        // The initialiser reads the current settings object before the body replaces it. The
        // destructor puts that object back, or later tests would find this fixture's settings in
        // the slot.
        GameColorSpaceFixture() : savedSettings(GetManagerPtrFromContext(ManagerContext::kPlayerSettings))
        {
            gCameraRenderingHooks.Install(savedHooks);
            gRenderPathLoopHooks.Install(savedLoops);
            settings = NewTestObject<PlayerSettings>(true);
            SetManagerPtrInContext(ManagerContext::kPlayerSettings, settings);
        }

        ~GameColorSpaceFixture() override { SetManagerPtrInContext(ManagerContext::kPlayerSettings, savedSettings); }

        // The game's settings ask for the space; the engine answers afresh.
        void StartGameIn(ColorSpace space)
        {
            settings->SetDesiredColorSpace(space);
            // Without this the second case could still be answered with the gamma space remembered
            // from the first.
            SetActiveColorSpaceForTests(kColorSpaceUnset);
        }

        // The texture defaults to white, so a script texture that never arrived would show: the
        // gamma pixel would be 0.8 * 0.5 = 0.4 instead of 0.32.
        Norvo::Material* TexturedLightMaterial()
        {
            Shader* shader = kit.MakeShader(
                "Shader \"Test/TexturedLight\" { Properties { _MainTex (\"T\", 2D) = \"white\" {} } SubShader { " +
                    scenekit::PassUsing(0, "Tags { \"LightMode\" = \"ForwardBase\" }") + " } }",
                {scenekit::ProgramEntry(kTexturedLightGLSL)});
            return kit.MakeMaterial(*shader);
        }

        Object* savedSettings;
        PlayerSettings* settings = nullptr;
        scriptframetest::ScriptFrameFixture script;
    };
}

using ColorSpaceGLESRealDriverTestsDetail::GameColorSpaceFixture;

SUITE(ColorSpaceGLESRealDriver)
{
    TEST_FIXTURE(GameColorSpaceFixture, SRGBTextureUnderALight_FollowsTheGamesColorSpace)
    {
        REQUIRE CHECK(device != nullptr);
        REQUIRE CHECK(GetGraphicsCaps().supportsSRGBReadWrite);
        ScopedIgnoreDriverAllocationsGL ignore;
        const float texel = 0.8F, light = 0.8F;
        struct Case
        {
            ColorSpace space;
            const char* scriptSpace;
            float expected;
            const char* renderTexture;
        };
        // Gamma multiplies the stored values as they are: 0.8 * 0.8 * 0.5 = 0.32. Linear decodes
        // texel and light first, to about 0.60 each, which gives about 0.18, so neither result can
        // pass for the other.
        const Case cases[] = {
            {kColorSpaceGamma, "Gamma", texel * light * 0.5F, "linear"},
            {kColorSpaceLinear, "Linear", GammaToLinearSpace(texel) * GammaToLinearSpace(light) * 0.5F, "sRGB"},
        };
        Camera* camera = NewFrameCamera(true);
        for (const Case& c : cases)
        {
            StartGameIn(c.space);
            NewLight(kLightDirectional, ColorRGBAf(light, light, light, 1), Vector3f(0, 5, 0));
            Norvo::Material* material = TexturedLightMaterial();
            CHECK_EQUAL("ok", ProbeOf("ColorSpaceProbe", "UseSRGBTexture",
                                      runtimebindingstest::Obj(Scripting::ScriptingWrapperFor(material)),
                                      runtimebindingstest::Float(texel)));
            NewRenderer(*kit.Plane(), *material, Vector3f(0, 0, 5));
            Render(*camera);
            CHECK_EQUAL(int(c.space), int(GetActiveColorSpace()));
            CHECK_EQUAL(c.scriptSpace, ProbeOf("ColorSpaceProbe", "ActiveColorSpace"));
            const float value = c.expected;
            // The shader samples the texture at one fixed point, so the pixels the plane covers
            // share one colour and the exact position matters only in that the plane must cover
            // it.
            CHECK_PIXEL(cameratest::Bytes(value, value, value), At(32, 32));
            CHECK_EQUAL(c.renderTexture, ProbeOf("ColorSpaceProbe", "DefaultRenderTextureIsSRGB"));
            // Without this the first case's light and plane would still be there when the second
            // case renders. The camera made before the loop serves both cases.
            DestroySceneObjects();
        }
        CHECK_EQUAL(GLenum(GL_NO_ERROR), device->GetApi().glGetError());
    }
}
