#pragma once
// Camera image tests on the core device over the software renderer: a
// size x size offscreen framebuffer (with depth when asked) made the
// default one, the camera test scope, one camera object and pixel reads.
// The colour space and the mesh formats' declarations (they belong to the
// device) are put back.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/CameraTestFixture.h"
#include "Runtime/GfxDevice/opengles/testing/GfxDeviceGLESFixture.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include <cstdlib>
#include <string>

namespace cameratest
{
    // Within 2/255 per colour channel: what the software renderer's
    // rounding leaves of an exact colour.
    inline bool NearColor(const ColorRGBA32& expected, const ColorRGBA32& actual)
    {
        return std::abs(expected.r - actual.r) <= 2 && std::abs(expected.g - actual.g) <= 2 &&
               std::abs(expected.b - actual.b) <= 2;
    }

    struct CameraGLESFixture : GfxDeviceGLESFixture, CameraScope, TestFixtureBase
    {
        explicit CameraGLESFixture(int size, bool withDepth = false) : savedColorSpace(GetActiveColorSpace())
        {
            // Declarations other suites left belong to their devices.
            GetMeshVertexFormatManager().ReleaseAll();
            if (!CreateOnRealDriver())
                return;
            // What the player's device set-up derives from the caps (the deferred paths).
            GetGraphicsCaps().SharedCapsPostInitialize();
            ScopedIgnoreDriverAllocationsGL ignore;
            UseOffscreenDefaultFramebuffer(size, withDepth);
        }

        ~CameraGLESFixture() override
        {
            if (Object* object = Object::IDToPointer(gameObjectID))
                DestroyObjectHighLevel(object);
            SetActiveColorSpaceForTests(savedColorSpace == kColorSpaceUnset ? kColorSpaceGamma : savedColorSpace);
            if (device == nullptr)
                return;
            ScopedIgnoreDriverAllocationsGL ignore;
            GetMeshVertexFormatManager().ReleaseAll();
            ReleaseOffscreenDefaultFramebuffer();
        }

        // An active game object with a transform and a camera, destroyed
        // with the fixture.
        Camera* NewCamera()
        {
            Norvo::GameObject* gameObject = NewTestObject<Norvo::GameObject>(false);
            gameObjectID = gameObject->GetInstanceID();
            std::string error;
            AddComponent(*gameObject, Transform::kClassID, nullptr, &error);
            Camera* camera = static_cast<Camera*>(AddComponent(*gameObject, Camera::kClassID, nullptr, &error));
            gameObject->Activate();
            return camera;
        }

        ColorRGBA32 Pixel(int x, int y)
        {
            uint8_t rgba[4] = {};
            ApiGLES& api = device->GetApi();
            api.BindFramebuffer(gl::kReadFramebuffer, offscreenFramebuffer);
            api.glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
            return ColorRGBA32(rgba[0], rgba[1], rgba[2], rgba[3]);
        }

        ColorSpace savedColorSpace;
        int gameObjectID = 0;
    };
}
