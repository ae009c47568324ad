#include <UnitTest++/UnitTest++.h>
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/RenderLoops/DeferredRenderLoop.h"
#include "Runtime/Camera/testing/CubeFilterShadersGLES.h"
#include "Runtime/Camera/testing/DeferredShadersGLES.h"
#include "Runtime/Camera/testing/FrameGLESFixture.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderNameRegistry.h"
#include <algorithm>
#include <cmath>

// Deferred shading camera frames on the core device over the software
// renderer: the G-buffer, the lights and the final pass of our test shaders,
// and the copy of the camera's target to the framebuffer.
namespace
{
    using cameratest::Bytes;
    using cameratest::ColorName;

    struct DeferredFrameFixture : cameratest::FrameFixture
    {
        DeferredFrameFixture() : savedGraphicsSettings(GetManagerPtrFromContext(ManagerContext::kGraphicsSettings))
        {
            graphicsSettings = NewTestObject<GraphicsSettings>(true);
            SetManagerPtrInContext(ManagerContext::kGraphicsSettings, graphicsSettings);
            graphicsSettings->GetBuiltinShaderSettings(GraphicsSettings::kDeferredReflections).m_Mode =
                BuiltinShaderSettings::kBuiltinShaderModeDisabled;
            CleanupDeferredRenderLoop();
            if (device == nullptr)
                return;
            // The player finishes the capabilities after making its device;
            // the fixture's device skips that step.
            GetGraphicsCaps().SharedCapsPostInitialize();
            // The camera's target reaches the framebuffer through the blit copy.
            blitCopy = kit.MakeShader(cubefiltertest::BlitCopyShader(),
                                      {cubefiltertest::ProgramEntry(cubefiltertest::kBlitCopyGLSL)});
            GetScriptMapper().AddBuiltinShader("Hidden/BlitCopy", PPtr<Shader>(blitCopy));
        }

        ~DeferredFrameFixture() override
        {
            DestroySceneObjects();
            if (device != nullptr)
            {
                ScopedIgnoreDriverAllocationsGL ignore;
                RenderTexture::SetActiveBackBuffer();
                for (Norvo::Material* material : {DeferredPrivate::s_LightMaterial, DeferredPrivate::s_ReflectionsMaterial})
                    if (material != nullptr)
                        DestroySingleObject(material);
                if (Norvo::Material* copy = ImageFilters::GetBlitCopyMaterial())
                    DestroySingleObject(copy);
                ImageFilters::CleanupImageFilterGlobals();
                GetScriptMapper().GetShaders().Remove(PPtr<Shader>(blitCopy));
            }
            CleanupDeferredRenderLoop();
            SetManagerPtrInContext(ManagerContext::kGraphicsSettings, savedGraphicsSettings);
        }

        // A perspective camera at the origin looking along +Z on the deferred path.
        Camera* NewDeferredCamera(const std::string& lightStage)
        {
            graphicsSettings->GetBuiltinShaderSettings(GraphicsSettings::kDeferredShading).m_Shader =
                PPtr<Shader>(deferredkit::LightShader(kit, lightStage));
            Camera* camera = NewFrameCamera(false);
            camera->SetRenderingPath(kRenderPathDeferred);
            return camera;
        }

        Object* savedGraphicsSettings;
        GraphicsSettings* graphicsSettings = nullptr;
        Shader* blitCopy = nullptr;
    };

    // Where the pixel's centre ray meets the plane z = depth, for the
    // 60-degree test camera.
    Vector3f OnPlane(int x, int y, float depth)
    {
        const float tanHalf = std::tan(0.5235988F);
        return Vector3f(((x + 0.5F) / 32.0F - 1.0F) * tanHalf * depth, ((y + 0.5F) / 32.0F - 1.0F) * tanHalf * depth, depth);
    }
}

SUITE(DeferredShadingGLESRealDriver)
{
    TEST_FIXTURE(DeferredFrameFixture, WhiteQuad_UnderADirectionalLight_IsNDotLTimesTheLightColour)
    {
        REQUIRE CHECK(device != nullptr);
        ScopedIgnoreDriverAllocationsGL ignore;
        REQUIRE CHECK(GetGraphicsCaps().supportsDeferredRenderLoop);
        Camera* camera = NewDeferredCamera(deferredkit::DirectionalLightStage());
        const ColorRGBAf lightColor(0.9F, 0.7F, 0.5F, 1.0F);
        const Quaternionf rotation = EulerToQuaternion(Vector3f(0.4F, -0.7F, 0.0F));
        NewLight(kLightDirectional, lightColor, Vector3f(0, 3, 0), rotation);
        const Vector3f toLight = -(rotation * Vector3f(0, 0, 1));
        // At 60 degrees a 3 x 3 quad 4 away covers pixels 11 to 52.
        NewRenderer(*kit.Plane(), *deferredkit::GBufferLambert(kit, false), Vector3f(0, 0, 4), Vector3f(3, 3, 1));
        Render(*camera);
        REQUIRE CHECK_EQUAL(kRenderPathDeferred, camera->CalculateRenderingPath());

        const float lambert = std::max(0.0F, Dot(Vector3f(0, 0, -1), toLight));
        REQUIRE CHECK(lambert > 0.3F);
        const ColorRGBA32 lit = Bytes(lightColor.r * lambert, lightColor.g * lambert, lightColor.b * lambert);
        for (int i = 0; i < kSize; i += 3)
        {
            const bool covered = i >= 13 && i <= 50;
            const bool outside = i < 9 || i > 54;
            if (covered)
            {
                CHECK_PIXEL(lit, At(i, 32));
                CHECK_PIXEL(lit, At(32, i));
            }
            else if (outside)
            {
                CHECK_PIXEL(ColorRGBA32(0, 0, 0, 0), At(i, 32));
                CHECK_PIXEL(ColorRGBA32(0, 0, 0, 0), At(32, i));
            }
        }
        CHECK_EQUAL(GLenum(GL_NO_ERROR), device->GetApi().glGetError());
    }

    TEST_FIXTURE(DeferredFrameFixture, QuadCaster_ShadowsTheNearHalfOfTheReceiver_TheFarHalfIsLit)
    {
        REQUIRE CHECK(device != nullptr);
        ScopedIgnoreDriverAllocationsGL ignore;
        quality->SetShadowDistance(20.0F);
        quality->SetShadowCascades(1);
        Camera* camera = NewDeferredCamera(deferredkit::ShadowedSpotLightStage());
        // The spot reaches past both clip planes, so it is drawn as a quad.
        camera->SetFar(8.0F);
        const ColorRGBAf lightColor(0.8F, 0.9F, 0.6F, 1.0F);
        const Vector3f lightPosition(-1.5F, 0, 0);
        const float range = 10.0F;
        Light& light = NewLight(kLightSpot, lightColor, lightPosition, Quaternionf::identity(), range);
        light.GetWritableLightData().m_SpotAngle = 90.0F;
        light.Precalc();
        light.SetShadowType(1);
        // The caster covers x -3 to 0 at z = 3: the edge's shadow falls on
        // x = 1.5 of the receiver (x 0 to 3 at z = 6), whose left half
        // the camera sees beside the caster. Both share one material, so the
        // geometry pass draws them as one batch.
        Norvo::Material* shared = deferredkit::GBufferLambert(kit, true);
        NewRenderer(*kit.Plane(), *shared, Vector3f(-1.5F, 0, 3), Vector3f(3, 3, 1));
        NewRenderer(*kit.Plane(), *shared, Vector3f(1.5F, 0, 6), Vector3f(3, 3, 1));
        Render(*camera);

        struct Case
        {
            int x;
            bool shadowed;
        };
        const Case cases[] = {{36, true}, {40, true}, {50, false}, {54, false}};
        for (const Case& c : cases)
        {
            const Vector3f point = OnPlane(c.x, 32, 6.0F);
            REQUIRE CHECK(point.x > 0.1F && point.x < 2.9F && std::fabs(point.x - 1.5F) > 0.3F);
            const Vector3f toLight = lightPosition - point;
            const float lit = Dot(Vector3f(0, 0, -1), Normalize(toLight)) * (1.0F - SqrMagnitude(toLight) / (range * range));
            const ColorRGBA32 expected =
                c.shadowed ? ColorRGBA32(0, 0, 0, 255) : Bytes(lightColor.r * lit, lightColor.g * lit, lightColor.b * lit);
            CHECK_PIXEL(expected, At(c.x, 32));
        }
        CHECK_EQUAL(GLenum(GL_NO_ERROR), device->GetApi().glGetError());
    }
}
