#include "Runtime/Camera/testing/FrameGLESFixture.h"
#include <UnitTest++/UnitTest++.h>
#include <string>

// The render states a pass's text asks for, as frames the render manager runs
// on the core device over the software renderer draw them.
namespace PassStatesGLESRealDriverTestsDetail
{
    struct PassStateFrameFixture : cameratest::FrameFixture
    {
        PassStateFrameFixture()
        {
            gCameraRenderingHooks.Install(savedHooks);
            gRenderPathLoopHooks.Install(savedLoops);
        }
    };
}

using PassStatesGLESRealDriverTestsDetail::PassStateFrameFixture;

SUITE(PassStatesGLESRealDriver)
{
    // "Offset factor, units": the factor scales the depth slope, the units
    // move by the depth buffer's resolution. A quad facing the camera has no
    // slope, so only units can bring a second quad in the same place in front.
    TEST_FIXTURE(PassStateFrameFixture, Offset_FactorScalesTheSlopeAndUnitsShiftTheDepth)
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
}
