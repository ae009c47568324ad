#pragma once
// Whole camera frames (cull, render loop, passes) on the core device over
// the software renderer into a square framebuffer with depth (64 x 64 unless
// a test needs finer pixels), read back for
// comparison with what the test shaders' formulas give. Render settings
// (flat black ambient unless asked) and quality settings (four pixel
// lights) are the fixture's own; scene objects go with the fixture.
#include "PlatformDependent/OSX/PlayerPrefs.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/testing/SceneComponents.h"
#include "Runtime/Camera/testing/SceneGLESFixture.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/Quaternion.h"
#include <cstdlib>
#include "Runtime/Shaders/ShaderPassContext.h"
#include <UnitTest++/UnitTest++.h>
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace cameratest
{
    template<int kSizeInPixels>
    struct SizedFrameFixture : SceneGLESFixture
    {
        static constexpr int kSize = kSizeInPixels;

        SizedFrameFixture()
            : SceneGLESFixture(kSize, true),
              savedSettings(GetManagerPtrFromContext(ManagerContext::kRenderSettings)),
              savedQuality(GetManagerPtrFromContext(ManagerContext::kQualitySettings))
        {
            screen.width = kSize;
            screen.height = kSize;
            // The scope records render loops; frames need the real ones.
            gRenderPathLoopHooks.Install(savedLoops);
            CameraRenderingHooks hooks = gCameraRenderingHooks.Get();
            hooks.updateAllRenderersInternal = savedHooks.updateAllRenderersInternal;
            gCameraRenderingHooks.Install(hooks);
            settings = NewTestObject<RenderSettings>(true);
            SetManagerPtrInContext(ManagerContext::kRenderSettings, settings);
            // No ambient unless the test asks for it.
            settings->SetAmbientMode(RenderSettings::kAmbientFlat);
            settings->SetAmbientSkyColor(ColorRGBAf(0, 0, 0, 1));
            // The level comes from a preference; a domain of our own keeps
            // the host's out (and gives the built-in default level).
            PlayerPrefs::SetDomainForTests("forward-frame-tests");
            quality = NewTestObject<QualitySettings>(true);
            SetManagerPtrInContext(ManagerContext::kQualitySettings, quality);
            quality->SetPixelLightCount(4);
        }

        ~SizedFrameFixture() override
        {
            DestroySceneObjects();
            SetManagerPtrInContext(ManagerContext::kRenderSettings, savedSettings);
            SetManagerPtrInContext(ManagerContext::kQualitySettings, savedQuality);
            PlayerPrefs::SetDomainForTests("");
        }

        // Renderers and lights; the camera stays.
        void DestroySceneObjects()
        {
            for (int instanceID : sceneObjects)
                if (Object* object = Object::IDToPointer(instanceID))
                    DestroyObjectHighLevel(object);
            sceneObjects.clear();
        }

        // A camera at the origin looking along +Z, clearing to black.
        Camera* NewFrameCamera(bool orthographic)
        {
            Camera* camera = NewCamera();
            camera->SetClearFlags(Camera::kSolidColor);
            camera->SetBackgroundColor(ColorRGBAf(0, 0, 0, 0));
            camera->SetOrthographic(orthographic);
            camera->SetOrthographicSize(1.0F);
            camera->SetFov(60.0F);
            camera->SetNear(0.3F);
            camera->SetFar(100.0F);
            return camera;
        }

        Norvo::GameObject& NewObject(const Vector3f& position)
        {
            Norvo::GameObject* gameObject = NewTestObject<Norvo::GameObject>(false);
            sceneObjects.push_back(gameObject->GetInstanceID());
            std::string error;
            AddComponent(*gameObject, Transform::kClassID, nullptr, &error);
            gameObject->GetTransformPtr()->SetLocalPosition(position);
            return *gameObject;
        }

        MeshRenderer& NewRenderer(Mesh& mesh, Norvo::Material& material, const Vector3f& position,
                                  const Vector3f& scale = Vector3f(1, 1, 1))
        {
            Norvo::GameObject& gameObject = NewObject(position);
            gameObject.GetTransformPtr()->SetLocalScale(scale);
            return scenekit::AddMeshRenderer(gameObject, mesh, material);
        }

        Light& NewLight(LightType type, const ColorRGBAf& color, const Vector3f& position,
                        const Quaternionf& rotation = Quaternionf::identity(), float range = 10.0F)
        {
            Norvo::GameObject& gameObject = NewObject(position);
            gameObject.GetTransformPtr()->SetLocalRotation(rotation);
            return scenekit::AddLight(gameObject, type, color, range);
        }

        // Culls and renders the camera as the render manager does, then
        // reads the whole framebuffer back.
        void Render(Camera& camera)
        {
            // Renderers join the scene at the manager's renderer update.
            GetRenderManager().UpdateAllRenderers();
            CullResults results;
            camera.Cull(results);
            CHECK(results.isValid);
            // The loops draw with the shared context, as under the render manager.
            camera.Render(results, *g_SharedPassContext, Camera::kRenderFlagSetupTarget);
            RenderTexture::SetActiveBackBuffer();
            ReadBack();
        }

        // The back buffer into pixels, for At.
        void ReadBack()
        {
            pixels.assign(kSize * kSize * 4, 0);
            ImageReference image(kSize, kSize, kSize * 4, kTexFormatRGBA32, pixels.data());
            CHECK(device->ReadbackImage(image, 0, 0, kSize, kSize, 0, 0));
        }

        ColorRGBA32 At(int x, int y) const
        {
            const uint8_t* p = &pixels[(y * kSize + x) * 4];
            return ColorRGBA32(p[0], p[1], p[2], p[3]);
        }

        // The pixels whose red reaches 128: how many, and the box around them
        // (min above max when there are none).
        struct LitPixels
        {
            int count = 0;
            int minX = kSize, maxX = -1, minY = kSize, maxY = -1;
        };
        LitPixels FindLit() const
        {
            LitPixels lit;
            for (int y = 0; y < kSize; ++y)
            {
                for (int x = 0; x < kSize; ++x)
                {
                    if (At(x, y).r < 128)
                        continue;
                    ++lit.count;
                    lit.minX = x < lit.minX ? x : lit.minX;
                    lit.maxX = x > lit.maxX ? x : lit.maxX;
                    lit.minY = y < lit.minY ? y : lit.minY;
                    lit.maxY = y > lit.maxY ? y : lit.maxY;
                }
            }
            return lit;
        }

        // Exactly a filled box lit, within a pixel of the one given.
        void CheckOnlyLitBox(int minX, int maxX, int minY, int maxY) const
        {
            const LitPixels lit = FindLit();
            CHECK(std::abs(lit.minX - minX) <= 1 && std::abs(lit.maxX - maxX) <= 1);
            CHECK(std::abs(lit.minY - minY) <= 1 && std::abs(lit.maxY - maxY) <= 1);
            CHECK_EQUAL((lit.maxX - lit.minX + 1) * (lit.maxY - lit.minY + 1), lit.count);
        }

        Object* savedSettings;
        Object* savedQuality;
        RenderSettings* settings = nullptr;
        QualitySettings* quality = nullptr;
        std::vector<int> sceneObjects;
        std::vector<uint8_t> pixels;
    };

    typedef SizedFrameFixture<64> FrameFixture;

    inline uint8_t Byte(float value) { return uint8_t(std::lround(std::clamp(value, 0.0F, 1.0F) * 255.0F)); }

    inline ColorRGBA32 Bytes(float r, float g, float b) { return ColorRGBA32(Byte(r), Byte(g), Byte(b), 255); }

    inline std::string Text(const ColorRGBA32& c)
    {
        return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
    }

    inline const Prismal::FastPropertyName& ColorName()
    {
        static const Prismal::FastPropertyName name = [] {
            Prismal::FastPropertyName n;
            n.Init("_Color");
            return n;
        }();
        return name;
    }
}

// The expected colour is reported when the pixel is within the software
// renderer's rounding of it, the pixel otherwise.
#define CHECK_PIXEL(expected, actual)                                                                                  \
    CHECK_EQUAL(cameratest::Text(expected),                                                                            \
                cameratest::NearColor(expected, actual) ? cameratest::Text(expected) : cameratest::Text(actual))
