#include <UnitTest++/UnitTest++.h>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/CameraTestFixture.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/Skybox.h"
#include "Runtime/Camera/SkyboxGenerator.h"
#include "Runtime/Camera/Testing/SceneKitGLES.h"
#include "Runtime/GI/AmbientProbeBaker.h"
#include "Runtime/GfxDevice/opengles/testing/GfxDeviceGLESFixture.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Math/ColorSpaceConversion.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include <cstdlib>

// Skies drawn by the core device over the software renderer into a 64 x 64
// framebuffer and read back.
namespace
{
    struct SkyGLFixture : GfxDeviceGLESFixture, cameratest::CameraScope, TestFixtureBase
    {
        enum { kSize = 64 };

        SkyGLFixture() : savedColorSpace(GetActiveColorSpace()), ownsPool(GetRenderBufferManagerPtr() == nullptr)
        {
            CameraRenderingHooks hooks = GetCameraRenderingHooks();
            hooks.getSkyboxMaterial = &GetCameraSkyboxMaterial;
            hooks.renderSkybox = &Skybox::RenderSkybox;
            SetCameraRenderingHooks(hooks);
            SetActiveColorSpaceForTests(kColorSpaceGamma);
            if (ownsPool)
                RenderBufferManager::InitRenderBufferManager();
            // Declarations other suites left belong to their devices.
            GetMeshVertexFormatManager().ReleaseAll();
            if (!CreateOnRealDriver())
                return;
            ScopedIgnoreDriverAllocationsGL ignore;
            UseOffscreenDefaultFramebuffer(kSize);
        }

        ~SkyGLFixture() override
        {
            if (Object* object = Object::IDToPointer(gameObjectID))
                DestroyObjectHighLevel(object);
            SetActiveColorSpaceForTests(savedColorSpace == kColorSpaceUnset ? kColorSpaceGamma : savedColorSpace);
            if (device != nullptr)
            {
                ScopedIgnoreDriverAllocationsGL ignore;
                SkyboxGenerator::ReleaseSkyboxVertexBuffers();
                GetMeshVertexFormatManager().ReleaseAll();
                RenderTexture::SetActiveBackBuffer();
                GetRenderBufferManager().DestroyAllTextures();
                kit.DestroyAll();
                ReleaseOffscreenDefaultFramebuffer();
            }
            if (ownsPool)
                RenderBufferManager::CleanupRenderBufferManager();
        }

        Camera* NewSkyCamera(Norvo::Material* sky)
        {
            Norvo::GameObject* gameObject = NewTestObject<Norvo::GameObject>(false);
            gameObjectID = gameObject->GetInstanceID();
            std::string error;
            AddComponent(*gameObject, Transform::kClassID, nullptr, &error);
            Camera* camera = static_cast<Camera*>(AddComponent(*gameObject, Camera::kClassID, nullptr, &error));
            Skybox* skybox = static_cast<Skybox*>(AddComponent(*gameObject, Skybox::kClassID, nullptr, &error));
            skybox->SetMaterial(sky);
            gameObject->Activate();
            camera->SetFov(90.0F);
            camera->SetAspect(1.0F);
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
        bool ownsPool;
        int gameObjectID = 0;
        scenekit::SceneKitGLES kit;
    };

    bool Near(const ColorRGBA32& expected, const ColorRGBA32& actual)
    {
        return std::abs(expected.r - actual.r) <= 2 && std::abs(expected.g - actual.g) <= 2 &&
               std::abs(expected.b - actual.b) <= 2;
    }
}

SUITE(SkyboxGLESRealDriver)
{
    TEST_FIXTURE(SkyGLFixture, SixSidedSky_TheCameraSeesTheColourOfTheFaceItLooksAt)
    {
        REQUIRE CHECK(device != nullptr);
        ScopedIgnoreDriverAllocationsGL ignore;
        Norvo::Material* sky = kit.SixSidedSky();
        Camera* camera = NewSkyCamera(sky);
        CHECK(camera->GetSkyboxMaterial() == sky);
        const float quarter = 1.5707964F;
        // Where the camera looks (its +Z) for each face, +Z, -Z, +X, -X, +Y, -Y.
        const Vector3f turns[6] = {Vector3f(0, 0, 0),        Vector3f(0, 2 * quarter, 0), Vector3f(0, quarter, 0),
                                   Vector3f(0, -quarter, 0), Vector3f(-quarter, 0, 0),    Vector3f(quarter, 0, 0)};
        for (int face = 0; face < 6; ++face)
        {
            camera->GetGameObjectPtr()->GetTransformPtr()->SetLocalRotation(EulerToQuaternion(turns[face]));
            device->SetViewport(RectT<int>(0, 0, kSize, kSize));
            device->SetViewMatrix(camera->GetWorldToCameraMatrix());
            camera->Clear();
            const ColorRGBA32 expected = scenekit::SixSidedSkyColors()[face];
            // The centre and a point off it, well inside the face at 90 degrees.
            CHECK(Near(expected, Pixel(32, 32)));
            CHECK(Near(expected, Pixel(20, 44)));
        }
        CHECK_EQUAL(GLenum(GL_NO_ERROR), device->GetApi().glGetError());
    }

    TEST_FIXTURE(SkyGLFixture, Bake_ConstantSkyGivesItsLinearColourAsTheConstantTerm)
    {
        REQUIRE CHECK(device != nullptr);
        ScopedIgnoreDriverAllocationsGL ignore;
        const ColorRGBAf color(0.8F, 0.4F, 0.2F, 1.0F);
        Norvo::Material* sky = kit.ConstantSky(color);
        struct Case
        {
            bool halfFloat;
            float intensity;
        };
        const Case cases[] = {{true, 1.0F}, {false, 1.0F}, {true, 0.0F}};
        const bool savedHalf = GetGraphicsCaps().supportsRenderTextureFormat[kRTFormatARGBHalf];
        for (const Case& c : cases)
        {
            GetGraphicsCaps().supportsRenderTextureFormat[kRTFormatARGBHalf] = c.halfFloat && savedHalf;
            SphericalHarmonicsL2 probe;
            CHECK(AmbientProbeBaker::BakeAmbientProbe(sky, probe, c.intensity));
            // 8-bit targets round the colour to bytes first.
            const float tolerance = c.halfFloat ? 2e-3F : 5e-3F;
            for (int channel = 0; channel < 3; ++channel)
            {
                const float expected = GammaToLinearSpace(color[channel] * c.intensity);
                CHECK_CLOSE(expected, probe.sh[channel * 9], tolerance);
                for (int k = 1; k < 9; ++k)
                    CHECK_CLOSE(0.0F, probe.sh[channel * 9 + k], 1e-3F);
            }
        }
        GetGraphicsCaps().supportsRenderTextureFormat[kRTFormatARGBHalf] = savedHalf;
        CHECK_EQUAL(GLenum(GL_NO_ERROR), device->GetApi().glGetError());
    }
}
