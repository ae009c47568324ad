/*
 * Clears a small framebuffer through a real device and reads a pixel back, to pin down how the two
 * clear methods treat the background in linear colour space. The fixture makes a camera in
 * solid-colour mode, and the test runs both methods on it one after the other.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Camera/testing/CameraGLESFixture.h"
#include "Runtime/Math/ColorSpace.h"

// A camera's clears on the core device over the software renderer, read
// back from a 16x16 framebuffer.
namespace
{
    struct CameraClearGLFixture : cameratest::CameraGLESFixture
    {
        enum { kSize = 16 };

        CameraClearGLFixture() : CameraGLESFixture(kSize) {}

        Camera* NewSolidColorCamera(const ColorRGBAf& background)
        {
            Camera* camera = NewCamera();
            camera->SetClearFlags(Camera::kSolidColor);
            camera->SetBackgroundColor(background);
            return camera;
        }

        int Red(int x, int y) { return Pixel(x, y).r; }
    };
}

SUITE(CameraClearGLESRealDriver)
{
    TEST_FIXTURE(CameraClearGLFixture, LinearSpace_ClearNoSkyboxConvertsTheBackground_ClearKeepsIt)
    {
        CHECK(device != nullptr);
        if (device == nullptr)
            return;
        SetActiveColorSpaceForTests(kColorSpaceLinear);
        Camera* camera = NewSolidColorCamera(ColorRGBAf(0.5F, 0.5F, 0.5F, 1.0F));
        ScopedIgnoreDriverAllocationsGL ignore;
        camera->ClearNoSkybox(false);
        // 0.214 of 255.
        CHECK_CLOSE(55, Red(4, 4), 1);
        // Same camera and same background: 0.5 of 255 is 128 when left unconverted, so this clear
        // must replace the 55 of the first.
        camera->Clear();
        CHECK_CLOSE(128, Red(4, 4), 1);
        CHECK(!device->IsScissorEnabled());
        CHECK_EQUAL(GLenum(GL_NO_ERROR), device->GetApi().glGetError());
    }
}
