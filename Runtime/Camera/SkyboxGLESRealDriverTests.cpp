#include <UnitTest++/UnitTest++.h>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/Skybox.h"
#include "Runtime/Camera/SkyboxGenerator.h"
#include "Runtime/Camera/testing/SceneGLESFixture.h"
#include "Runtime/Camera/testing/SceneKitGLES.h"
#include "Runtime/GI/AmbientProbeBaker.h"
#include "Runtime/Graphics/DrawUtil.h"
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
    struct SkyGLFixture : cameratest::SceneGLESFixture
    {
        enum { kSize = 64 };

        SkyGLFixture() : SceneGLESFixture(kSize) {}

        Camera* NewSkyCamera(Norvo::Material* sky)
        {
            Camera* camera = NewCamera();
            std::string error;
            Skybox* skybox =
                static_cast<Skybox*>(AddComponent(*camera->GetGameObjectPtr(), Skybox::kClassID, nullptr, &error));
            skybox->SetMaterial(sky);
            camera->SetFov(90.0F);
            camera->SetAspect(1.0F);
            return camera;
        }

    };

    using cameratest::NearColor;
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
            CHECK(NearColor(expected, Pixel(32, 32)));
            CHECK(NearColor(expected, Pixel(20, 44)));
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

    TEST_FIXTURE(SkyGLFixture, KitMeshes_DrawnUnlit_FillTheirOutlineOnly)
    {
        REQUIRE CHECK(device != nullptr);
        ScopedIgnoreDriverAllocationsGL ignore;
        const ColorRGBAf color(0.25F, 0.5F, 0.75F, 1.0F);
        Norvo::Material* unlit = kit.UnlitColor(color, "Cull Off");
        Matrix4x4f identity, projection;
        identity.SetIdentity();
        projection.SetOrtho(-1.0F, 1.0F, -1.0F, 1.0F, -10.0F, 10.0F);
        device->SetViewport(RectT<int>(0, 0, kSize, kSize));
        device->SetViewMatrix(identity);
        device->SetProjectionMatrix(projection);
        struct Case
        {
            Mesh* mesh;
            int vertexCount;
        };
        const Case cases[] = {{kit.Plane(), 4}, {kit.Cube(), 24}, {kit.Sphere(), 17 * 33}};
        for (const Case& c : cases)
        {
            CHECK_EQUAL(c.vertexCount, c.mesh->GetVertexCount());
            device->Clear(7, ColorRGBAf(0, 0, 0, 0), 1.0F, 0);
            const ChannelAssigns* channels = unlit->SetPassSlow(0, *g_SharedPassContext, 0, true);
            REQUIRE CHECK(channels != nullptr);
            DrawUtil::DrawMesh(*channels, *c.mesh, identity, 0);
            // Plane and cube span [-0.5, 0.5], the sphere [-1, 1]: the centre
            // is covered, a corner pixel is not.
            CHECK(NearColor(ColorRGBA32(64, 128, 191, 255), Pixel(32, 32)));
            CHECK(NearColor(ColorRGBA32(0, 0, 0, 0), Pixel(1, 1)));
        }
        CHECK_EQUAL(GLenum(GL_NO_ERROR), device->GetApi().glGetError());
    }

    TEST_FIXTURE(SkyGLFixture, MaterialColour_ReachesTheProgramsUniform)
    {
        REQUIRE CHECK(device != nullptr);
        ScopedIgnoreDriverAllocationsGL ignore;
        Norvo::Material* material = kit.UnlitMaterialColor("Cull Off");
        Prismal::FastPropertyName colorName;
        colorName.Init("_Color");
        Matrix4x4f identity, projection;
        identity.SetIdentity();
        projection.SetOrtho(-1.0F, 1.0F, -1.0F, 1.0F, -10.0F, 10.0F);
        device->SetViewport(RectT<int>(0, 0, kSize, kSize));
        device->SetViewMatrix(identity);
        device->SetProjectionMatrix(projection);
        Mesh* plane = kit.Plane();
        // Two colours one after the other: the second draw must not keep the
        // first one's uniform.
        const ColorRGBAf colors[] = {ColorRGBAf(0.25F, 0.5F, 0.75F, 1.0F), ColorRGBAf(1.0F, 0.0F, 0.5F, 1.0F)};
        const ColorRGBA32 expected[] = {ColorRGBA32(64, 128, 191, 255), ColorRGBA32(255, 0, 128, 255)};
        for (int i = 0; i < 2; ++i)
        {
            material->SetColor(colorName, colors[i]);
            device->Clear(7, ColorRGBAf(0, 0, 0, 0), 1.0F, 0);
            const ChannelAssigns* channels = material->SetPassSlow(0, *g_SharedPassContext, 0, true);
            REQUIRE CHECK(channels != nullptr);
            DrawUtil::DrawMesh(*channels, *plane, identity, 0);
            CHECK(NearColor(expected[i], Pixel(32, 32)));
        }
    }
}
