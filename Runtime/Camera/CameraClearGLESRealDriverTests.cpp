#include <UnitTest++/UnitTest++.h>
#include "Runtime/Camera/CameraTestFixture.h"
#include "Runtime/GfxDevice/opengles/testing/GfxDeviceGLESFixture.h"
#include "Runtime/Math/ColorSpace.h"

// A camera's clears on the core device over the software renderer, read
// back from a 16x16 framebuffer.
namespace
{
    struct CameraClearGLFixture : GfxDeviceGLESFixture, cameratest::CameraScope, TestFixtureBase
    {
        enum { kSize = 16 };

        CameraClearGLFixture() : savedColorSpace(GetActiveColorSpace())
        {
            if (!CreateOnRealDriver())
                return;
            ScopedIgnoreDriverAllocationsGL ignore;
            UseOffscreenDefaultFramebuffer(kSize);
        }

        ~CameraClearGLFixture() override
        {
            if (Object* object = Object::IDToPointer(gameObjectID))
                DestroyObjectHighLevel(object);
            SetActiveColorSpaceForTests(savedColorSpace == kColorSpaceUnset ? kColorSpaceGamma : savedColorSpace);
            if (device == nullptr)
                return;
            ScopedIgnoreDriverAllocationsGL ignore;
            ReleaseOffscreenDefaultFramebuffer();
        }

        Camera* NewSolidColorCamera(const ColorRGBAf& background)
        {
            Norvo::GameObject* gameObject = NewTestObject<Norvo::GameObject>(false);
            gameObjectID = gameObject->GetInstanceID();
            std::string error;
            AddComponent(*gameObject, Transform::kClassID, nullptr, &error);
            Camera* camera = static_cast<Camera*>(AddComponent(*gameObject, Camera::kClassID, nullptr, &error));
            gameObject->Activate();
            camera->SetClearFlags(Camera::kSolidColor);
            camera->SetBackgroundColor(background);
            return camera;
        }

        int Red(int x, int y)
        {
            uint8_t rgba[4] = {};
            ApiGLES& api = device->GetApi();
            api.BindFramebuffer(gl::kReadFramebuffer, offscreenFramebuffer);
            api.glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
            return rgba[0];
        }

        ColorSpace savedColorSpace;
        int gameObjectID = 0;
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
        camera->Clear();
        CHECK_CLOSE(128, Red(4, 4), 1);
        CHECK(!device->IsScissorEnabled());
        CHECK_EQUAL(GLenum(GL_NO_ERROR), device->GetApi().glGetError());
    }
}
