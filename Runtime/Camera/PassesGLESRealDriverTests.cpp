#include "Runtime/Camera/testing/FrameGLESFixture.h"
#include "Runtime/Shaders/ShaderImpl/Pass.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <UnitTest++/UnitTest++.h>
#include <string>

// What a pass's text asks for (its render states, its programs), as frames the
// render manager runs on the core device over the software renderer draw it.
namespace PassesGLESRealDriverTestsDetail
{
    struct PassFrameFixture : cameratest::FrameFixture
    {
        PassFrameFixture()
        {
            gCameraRenderingHooks.Install(savedHooks);
            gRenderPathLoopHooks.Install(savedLoops);
        }

        // A lit pass and a shadow caster whose program cuts its shadow at
        // "_Cutoff"; neither program is listed with its uniforms in the blob.
        Shader* CutoutShader()
        {
            const std::string caster = scenekit::VertexStage("", "") +
                                       scenekit::FragmentStage("uniform float _Cutoff;\n",
                                                               "vec4(_Cutoff > 0.5 ? 1.0 : 0.0)");
            return kit.MakeShader(
                "Shader \"Test/Cutout\" { Properties { _Cutoff (\"C\", Range(0, 1)) = 0.5 } "
                "SubShader { " +
                    scenekit::PassUsing(0, "Tags { \"LightMode\" = \"ForwardBase\" }") + " " +
                    scenekit::PassUsing(1, "Tags { \"LightMode\" = \"ShadowCaster\" }") + " } }",
                {scenekit::ProgramEntry(scenekit::VertexStage("", "") + scenekit::FragmentStage("", "vec4(1.0)")),
                 scenekit::ProgramEntry(caster)});
        }
    };
}

using PassesGLESRealDriverTestsDetail::PassFrameFixture;

SUITE(PassesGLESRealDriver)
{
    // "Offset factor, units": the factor scales the depth slope, the units
    // move by the depth buffer's resolution. A quad facing the camera has no
    // slope, so only units can bring a second quad in the same place in front.
    TEST_FIXTURE(PassFrameFixture, Offset_FactorScalesTheSlopeAndUnitsShiftTheDepth)
    {
        REQUIRE CHECK(device != nullptr);
        ScopedIgnoreDriverAllocationsGL ignore;
        const struct
        {
            const char* offset;
            bool secondInFront;
        } cases[] = {
            {"Offset 0, -10", true},
            {"Offset -10, 0", false},
            {"Offset 0, 0", false},
        };
        const ColorRGBA32 red(255, 0, 0, 255), green(0, 255, 0, 255);
        Camera* camera = NewFrameCamera(true);
        for (const auto& c : cases)
        {
            NewRenderer(*kit.Plane(), *kit.UnlitColor(ColorRGBAf(1, 0, 0, 1)), Vector3f(0, 0, 5), Vector3f(2, 2, 1));
            Norvo::Material* second = kit.UnlitColor(ColorRGBAf(0, 1, 0, 1), std::string("ZTest Less ") + c.offset);
            // Drawn after the first, at the very same depth.
            second->SetCustomRenderQueue(2001);
            NewRenderer(*kit.Plane(), *second, Vector3f(0, 0, 5), Vector3f(2, 2, 1));
            Render(*camera);
            const ColorRGBA32 expected = c.secondInFront ? green : red;
            const ColorRGBA32 actual = At(32, 32);
            CHECK_EQUAL(c.offset + cameratest::Text(expected),
                        c.offset + cameratest::Text(cameratest::NearColor(expected, actual) ? expected : actual));
            CHECK_EQUAL(GLenum(GL_NO_ERROR), device->GetApi().glGetError());
            DestroySceneObjects();
            kit.DestroyAll();
        }
    }

    // Shadow casters of one shader join into one batch while their materials'
    // caster hashes agree, so the hash must follow every value the caster's
    // programs read, though only the device finds those in the compiled program.
    TEST_FIXTURE(PassFrameFixture, ShadowCasterHash_FollowsAValueTheCompiledCasterReads)
    {
        REQUIRE CHECK(device != nullptr);
        ScopedIgnoreDriverAllocationsGL ignore;
        Shader* shader = CutoutShader();
        REQUIRE CHECK(shader->GetShadowCasterPass() != nullptr);
        Norvo::Material* kept = kit.MakeMaterial(*shader);
        Norvo::Material* changed = kit.MakeMaterial(*shader);
        Prismal::FastPropertyName cutoff;
        cutoff.Init("_Cutoff");
        CHECK(shader->GetShadowCasterPass()->GetPropertyNames().Contains(cutoff.index));

        SharedMaterialData* before = changed->AcquireSharedMaterialData();
        const uint32_t hashBefore = before->shadowCasterHash;
        before->Release();
        SharedMaterialData* same = kept->AcquireSharedMaterialData();
        CHECK_EQUAL(hashBefore, same->shadowCasterHash);
        same->Release();

        changed->SetFloat(cutoff, 0.9F);
        SharedMaterialData* after = changed->AcquireSharedMaterialData();
        CHECK(after->shadowCasterHash != hashBefore);
        after->Release();
    }

    // The device names the shader whose program it could not make.
    TEST_FIXTURE(PassFrameFixture, ProgramThatDoesNotCompile_IsReportedWithItsShadersName)
    {
        REQUIRE CHECK(device != nullptr);
        ScopedIgnoreDriverAllocationsGL ignore;
        logtest::LogCapture capture;
        kit.MakeShader(
            "Shader \"Test/DoesNotCompile\" { SubShader { " + scenekit::PassUsing(0, "") + " } }",
            {scenekit::ProgramEntry("#ifdef VERTEX\nvoid main() { gl_Position = missing; }\n#endif\n"
                                    "#ifdef FRAGMENT\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n#endif\n")});
        CHECK(capture.Text().find("Note: Creation of internal variant of shader 'Test/DoesNotCompile' failed.\n") !=
              std::string::npos);
    }
}
