#include <UnitTest++/UnitTest++.h>
#include "Runtime/Camera/testing/FrameGLESFixture.h"
#include "Runtime/Graphics/LineRenderer.h"
#include "Runtime/Shaders/GpuPrograms/testing/GpuProgramEntryBuilder.h"
#include <string>

// A line renderer in a whole camera frame on the core device over the
// software renderer: culling schedules its geometry jobs, the render loop
// draws the chunk they wrote.
namespace
{
    struct LineFrameFixture : cameratest::FrameFixture
    {
        // Unlit, painting the interpolated vertex colour on both faces.
        Norvo::Material* VertexColorMaterial()
        {
            Shader* shader = kit.MakeShader("Shader \"Test/VertexColor\" { SubShader { " + scenekit::PassUsing(0, "Cull Off") + " } }",
                                            {scenekit::VertexColorProgramEntry()});
            return kit.MakeMaterial(*shader);
        }

        LineRenderer& NewLine(Norvo::Material& material)
        {
            Norvo::GameObject& gameObject = NewObject(Vector3f(0, 0, 0));
            std::string error;
            LineRenderer* line = static_cast<LineRenderer*>(AddComponent(gameObject, LineRenderer::kClassID, nullptr, &error));
            line->SetMaterialCount(1);
            line->SetMaterial(PPtr<Norvo::Material>(&material), 0);
            gameObject.Activate();
            return *line;
        }
    };
}

SUITE(LineRendererGLESRealDriver)
{
    TEST_FIXTURE(LineFrameFixture, RedToBlueLine_CoversItsWidthAcrossTheView_MixedHalfWayAtTheCentre)
    {
        REQUIRE CHECK(device != nullptr);
        ScopedIgnoreDriverAllocationsGL ignore;
        Camera* camera = NewFrameCamera(true);
        camera->GetGameObjectPtr()->GetTransformPtr()->SetPosition(Vector3f(0, 0, -5));
        LineRenderer& line = NewLine(*VertexColorMaterial());
        line.SetPosition(0, Vector3f(-0.5F, 0, 0));
        line.SetPosition(1, Vector3f(0.5F, 0, 0));
        line.SetWidth(0.25F, 0.25F);
        line.SetColors(ColorRGBA32(255, 0, 0, 255), ColorRGBA32(0, 0, 255, 255));

        // One unit is 32 pixels: the strip covers columns 16 to 47 and rows 28 to 35.
        Render(*camera);
        const ColorRGBA32 black(0, 0, 0, 0);
        CHECK_PIXEL(black, At(32, 26));
        CHECK_PIXEL(black, At(32, 37));
        CHECK_PIXEL(black, At(12, 32));
        CHECK_PIXEL(black, At(51, 32));
        CHECK(At(17, 32).r > 240 && At(17, 32).b < 15);
        CHECK(At(46, 32).b > 240 && At(46, 32).r < 15);
        CHECK(At(32, 29).g == 0 && At(32, 34).r > 100);

        // Zoomed in on the middle, one pixel is under a two-hundredth of the line.
        camera->SetOrthographicSize(0.125F);
        Render(*camera);
        CHECK_PIXEL(ColorRGBA32(128, 0, 128, 255), At(32, 32));
        CHECK_EQUAL(GLenum(GL_NO_ERROR), device->GetApi().glGetError());
    }
}
