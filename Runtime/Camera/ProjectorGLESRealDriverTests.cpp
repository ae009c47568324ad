#include <UnitTest++/UnitTest++.h>
#include "Runtime/Camera/Projector.h"
#include "Runtime/Camera/testing/FrameGLESFixture.h"
#include <string>

// A projector drawn by a whole camera frame on the core device over the
// software renderer, read back.
namespace
{
    using ProjectorFrameFixture = cameratest::FrameFixture;
    using cameratest::Bytes;
    using cameratest::ColorName;

    // Paints red where "_Projector" puts the fragment inside the projector's
    // texture square, and nothing elsewhere.
    Norvo::Material* ProjectedRedMaterial(scenekit::SceneKitGLES& kit)
    {
        const std::string glsl =
            scenekit::VertexStage("uniform mat4 _Projector;\nout vec4 projected;\n", "projected = _Projector * in_POSITION0;") +
            scenekit::FragmentStage("in vec4 projected;\n"
                                    "float InsideSquare(vec2 uv) { return step(0.0, uv.x) * step(uv.x, 1.0) * step(0.0, uv.y) * step(uv.y, 1.0); }\n",
                                    "vec4(1.0, 0.0, 0.0, 1.0) * InsideSquare(projected.xy / projected.w)");
        // Where the test paints nothing it must leave the receiver's colour.
        const std::string pass = scenekit::PassUsing(0, "ZWrite Off Blend One OneMinusSrcAlpha");
        return kit.MakeMaterial(*kit.MakeShader("Shader \"Test/ProjectedRed\" { SubShader { " + pass + " } }",
                                                {scenekit::ProgramEntry(glsl)}));
    }
}

SUITE(ProjectorGLESRealDriver)
{
    TEST_FIXTURE(ProjectorFrameFixture, ProjectorOnAQuad_LightsOnlyItsFrustum)
    {
        REQUIRE CHECK(device != nullptr);
        ScopedIgnoreDriverAllocationsGL ignore;
        // Orthographic of half height 1: 32 pixels per unit.
        Camera* camera = NewFrameCamera(true);
        Norvo::Material* grey = kit.UnlitMaterialColor();
        grey->SetColor(ColorName(), ColorRGBAf(0.25F, 0.25F, 0.25F, 1.0F));
        // A quad filling the view, 5 units ahead.
        NewRenderer(*kit.Plane(), *grey, Vector3f(0, 0, 5), Vector3f(4, 4, 1));

        // Looking along the camera's axis, a square of half size 0.25 at any depth.
        Norvo::GameObject& holder = NewObject(Vector3f(0, 0, 0));
        std::string error;
        Projector* projector = static_cast<Projector*>(AddComponent(holder, Projector::kClassID, nullptr, &error));
        REQUIRE CHECK(projector != nullptr);
        projector->SetOrthographic(true);
        projector->SetOrthographicSize(0.25F);
        projector->SetNearClipPlane(0.1F);
        projector->SetFarClipPlane(20.0F);
        projector->SetMaterial(ProjectedRedMaterial(kit));
        holder.Activate();

        Render(*camera);
        const ColorRGBA32 lit(255, 0, 0, 255);
        const ColorRGBA32 unlit = Bytes(0.25F, 0.25F, 0.25F);
        for (int i = 0; i < kSize; ++i)
        {
            // Pixels 24 to 39 lie within 0.25 of the centre.
            const bool inside = i >= 24 && i < 40;
            CHECK_PIXEL(inside ? lit : unlit, At(i, 32));
            CHECK_PIXEL(inside ? lit : unlit, At(32, i));
        }
        CHECK_PIXEL(unlit, At(2, 2));
        CHECK_PIXEL(lit, At(26, 37));

        // Off, the quad shows its own colour everywhere.
        projector->SetEnabled(false);
        Render(*camera);
        CHECK_PIXEL(unlit, At(32, 32));
        CHECK_EQUAL(GLenum(GL_NO_ERROR), device->GetApi().glGetError());
    }
}
