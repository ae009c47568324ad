#include "Runtime/Camera/testing/FrameGLESFixture.h"
#include <UnitTest++/UnitTest++.h>
#include <string>

// Grab passes in frames the render manager runs on the core device over the
// software renderer, with the services the engine's start-up installed.
namespace GrabPassGLESRealDriverTestsDetail
{
    // A grab pass, then a pass that shows the grabbed pixel under each of its
    // own with its channels reversed (red behind turns blue).
    const char* kShowGrabGLSL =
        "#ifdef VERTEX\nuniform mat4 glstate_matrix_mvp;\nin vec4 in_POSITION0;\n"
        "void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; }\n#endif\n"
        "#ifdef FRAGMENT\nout vec4 fragColor;\nuniform sampler2D _GrabTexture;\n"
        "void main() { fragColor = vec4(texelFetch(_GrabTexture, ivec2(gl_FragCoord.xy), 0).bgr, 1.0); }\n#endif\n";

    struct GrabFrameFixture : cameratest::FrameFixture
    {
        GrabFrameFixture()
        {
            gCameraRenderingHooks.Install(savedHooks);
            gRenderPathLoopHooks.Install(savedLoops);
        }

        Norvo::Material* ShowGrabMaterial()
        {
            Shader* shader = kit.MakeShader(
                "Shader \"Test/ShowGrab\" { Properties { _GrabTexture (\"G\", 2D) = \"white\" {} } "
                "SubShader { Tags { \"Queue\" = \"Transparent\" } GrabPass { } " +
                    scenekit::PassUsing(0, "ZWrite Off") + " } }",
                {scenekit::ProgramEntry(kShowGrabGLSL)});
            Norvo::Material* material = kit.MakeMaterial(*shader);
            material->SetCustomRenderQueue(3000);
            return material;
        }
    };
}

using GrabPassGLESRealDriverTestsDetail::GrabFrameFixture;

SUITE(GrabPassGLESRealDriver)
{
    TEST_FIXTURE(GrabFrameFixture, QuadWithAGrabPass_ShowsThePixelsDrawnBehindIt)
    {
        REQUIRE CHECK(device != nullptr);
        ScopedIgnoreDriverAllocationsGL ignore;
        NewFrameCamera(true);
        // Red behind the left half of the view, the clear's black behind the right.
        Norvo::Material* red = kit.UnlitMaterialColor();
        red->SetColor(cameratest::ColorName(), ColorRGBAf(1, 0, 0, 1));
        NewRenderer(*kit.Plane(), *red, Vector3f(-0.5F, 0, 6), Vector3f(1, 2, 1));
        NewRenderer(*kit.Plane(), *ShowGrabMaterial(), Vector3f(0, 0, 5), Vector3f(2, 2, 1));
        GetRenderManager().UpdateAllRenderers();
        GetRenderManager().RenderCameras(0);
        ReadBack();
        const ColorRGBA32 blue(0, 0, 255, 255), black(0, 0, 0, 255);
        for (int y : {8, 32, 56})
        {
            CHECK_PIXEL(blue, At(8, y));
            CHECK_PIXEL(blue, At(24, y));
            CHECK_PIXEL(black, At(40, y));
            CHECK_PIXEL(black, At(56, y));
        }
        CHECK_EQUAL(GLenum(GL_NO_ERROR), device->GetApi().glGetError());
    }
}
