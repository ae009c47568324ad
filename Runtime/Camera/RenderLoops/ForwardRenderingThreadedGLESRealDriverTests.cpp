#include <UnitTest++/UnitTest++.h>
#include "Runtime/Camera/testing/FrameGLESFixture.h"
#include "Runtime/Camera/ShadowMapRendering.h"
#include "Runtime/Camera/VertexLights.h"
#include "Runtime/GfxDevice/threaded/testing/BuiltinValuesTable.h"
#include "Runtime/GfxDevice/threaded/testing/RenderThreadInFront.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <random>
#include <string>
#include <vector>

// The forward scene's camera frames on the core device over the software
// renderer, drawn directly and through the client with its render thread:
// the same pixels both ways, and frames that wait for the render thread only
// to read their picture back. (A client without a render thread, made round a
// device already running, activates the device's main graphics context
// again, which this fixture's offscreen framebuffer does not survive; the
// recording device's scripted frames compare that mode.) And the built-in
// values shaders read, the same after each call whichever device was called.
namespace forwardthreadedtest
{
    typedef cameratest::SizedFrameFixture<96> Fixture;

    // Lit cubes and spheres in front of the camera under a directional light
    // and two point lights, every light reaching every object.
    void BuildForwardScene(Fixture& fixture, int objectCount)
    {
        fixture.quality->SetPixelLightCount(3);
        scenekit::SceneKitGLES::LambertOptions options;
        options.forwardAdd = true;
        Norvo::Material* materials[2] = {fixture.kit.Lambert(options), fixture.kit.Lambert(options)};
        materials[0]->SetColor(cameratest::ColorName(), ColorRGBAf(0.9F, 0.5F, 0.3F, 1.0F));
        materials[1]->SetColor(cameratest::ColorName(), ColorRGBAf(0.3F, 0.6F, 0.9F, 1.0F));
        Mesh* meshes[2] = {fixture.kit.Cube(), fixture.kit.Sphere(8, 16)};
        std::mt19937 random(7);
        std::uniform_real_distribution<float> unit(-1.0F, 1.0F), depth(6.0F, 20.0F);
        for (int i = 0; i < objectCount; ++i)
        {
            const float z = depth(random);
            const Vector3f position(unit(random) * z * 0.5F, unit(random) * z * 0.5F, z);
            fixture.NewRenderer(*meshes[i % 2], *materials[(i / 2) % 2], position, Vector3f(0.6F, 0.6F, 0.6F));
        }
        fixture.NewLight(kLightDirectional, ColorRGBAf(0.8F, 0.75F, 0.7F, 1.0F), Vector3f(0, 10, 0),
                         EulerToQuaternion(Vector3f(0.9F, -0.5F, 0.0F)));
        fixture.NewLight(kLightPoint, ColorRGBAf(0.2F, 0.5F, 0.9F, 1.0F), Vector3f(-3, 2, 8), Quaternionf::identity(), 50.0F);
        fixture.NewLight(kLightPoint, ColorRGBAf(0.9F, 0.3F, 0.2F, 1.0F), Vector3f(4, -1, 12), Quaternionf::identity(), 50.0F);
    }

    Matrix4x4f Placed(const Vector3f& position, const Vector3f& euler)
    {
        Matrix4x4f matrix;
        matrix.SetTR(position, EulerToQuaternion(euler));
        return matrix;
    }

    // The calls the player's frames make that write built-in values: each
    // one straight on the device, or through the camera, light, settings and
    // shadow code that writes into the current device's values.
    std::vector<builtintable::Step> BuiltinSteps(Fixture& fixture, Camera& camera, RenderTexture& target)
    {
        Matrix4x4f projection;
        projection.SetPerspective(50.0F, 1.25F, 0.5F, 80.0F);
        Matrix4x4f view = Placed(Vector3f(1, -2, 3), Vector3f(0.3F, 0.8F, 0.1F));
        std::vector<Light*> lights = {&fixture.NewLight(kLightPoint, ColorRGBAf(0.9F, 0.3F, 0.2F, 1.0F),
                                                        Vector3f(4, -1, 12), Quaternionf::identity(), 50.0F),
                                      &fixture.NewLight(kLightDirectional, ColorRGBAf(0.8F, 0.75F, 0.7F, 1.0F),
                                                        Vector3f(0, 10, 0),
                                                        EulerToQuaternion(Vector3f(0.9F, -0.5F, 0.0F)))};
        return {
            {"projection", [=](GfxDevice& device) { device.SetProjectionMatrix(projection); }},
            {"view", [=](GfxDevice& device) { device.SetViewMatrix(view); }},
            {"world",
             [](GfxDevice& device) { device.SetWorldMatrix(Placed(Vector3f(0, 0, 5), Vector3f(0.2F, 0, 0))); }},
            {"viewport", [](GfxDevice& device) { device.SetViewport(RectT<int>(4, 8, 40, 30)); }},
            {"inverted projection",
             [=](GfxDevice& device) {
                 device.SetInvertProjectionMatrix(true);
                 device.SetProjectionMatrix(projection);
                 device.SetViewMatrix(Placed(Vector3f(-1, 0, 2), Vector3f(0, 0.4F, 0)));
             }},
            {"projection upright again", [](GfxDevice& device) { device.SetInvertProjectionMatrix(false); }},
            {"render target", [&target](GfxDevice&) { RenderTexture::SetActive(&target); }},
            {"camera on the target", [&camera](GfxDevice&) { camera.StandaloneSetup(*g_SharedPassContext); }},
            {"back buffer", [](GfxDevice&) { RenderTexture::SetActiveBackBuffer(); }},
            {"camera", [&camera](GfxDevice&) { camera.StandaloneSetup(*g_SharedPassContext); }},
            {"vertex lights", [lights](GfxDevice&) { SetupVertexLights(lights, *g_SharedPassContext); }},
            {"fog",
             [&fixture](GfxDevice&) {
                 fixture.settings->SetUseFog(true);
                 fixture.settings->SetFogColor(ColorRGBAf(0.3F, 0.4F, 0.5F, 1.0F));
                 fixture.settings->SetFogDensity(0.07F);
                 fixture.settings->ApplyFogParams();
             }},
            {"ambient",
             [&fixture](GfxDevice&) {
                 fixture.settings->SetAmbientSkyColor(ColorRGBAf(0.2F, 0.3F, 0.1F, 1.0F));
                 fixture.settings->SetupAmbient();
             }},
            {"shadows",
             [](GfxDevice& device) {
                 Matrix4x4f toShadow[kMaxShadowCascades];
                 Vector4f spheres[kMaxShadowCascades];
                 for (int c = 0; c < kMaxShadowCascades; ++c)
                 {
                     toShadow[c] = Placed(Vector3f(float(c), 1, 2), Vector3f(0.1F * float(c), 0.5F, 0));
                     spheres[c] = Vector4f(float(c), 0, 4.0F * float(c + 1), 2.0F * float(c + 1));
                 }
                 const float splits[kMaxShadowCascades + 1] = {0.5F, 6, 14, 30, 80};
                 SetCascadedShadowShaderParams(toShadow, 4, splits, spheres, 512, *g_SharedPassContext);
                 SetShadowMapTexelOffsets(device.GetBuiltinParamValues(), 512, 256);
             }},
            {"LOD fade", [](GfxDevice& device) { device.SetLODFade(0.4F); }},
            {"state invalidated", [](GfxDevice& device) { device.InvalidateState(); }},
        };
    }

    // One frame as the player draws a camera, without the read-back.
    void DrawFrame(GfxDevice& device, Camera& camera)
    {
        scenekit::RenderCameraFrame(device, camera);
        RenderTexture::SetActiveBackBuffer();
    }
}

SUITE(ForwardRenderingThreadedGLESRealDriver)
{
    using namespace forwardthreadedtest;

    // The table comes from the device: after each call, the values that
    // call wrote on it directly; the client with and without its render
    // thread must then leave every vector and matrix as the device did.
    TEST_FIXTURE(Fixture, BuiltinValues_AfterEachCall_TheClientsAreTheDevicesWithAndWithoutTheRenderThread)
    {
        REQUIRE CHECK(device != nullptr);
        ScopedIgnoreDriverAllocationsGL ignore;
        Camera* camera = NewFrameCamera(false);
        camera->GetGameObjectPtr()->GetTransformPtr()->SetLocalPosition(Vector3f(0.5F, 1.0F, -2.0F));
        RenderTexture* target = NewTestObject<RenderTexture>(true);
        target->SetWidth(32);
        target->SetHeight(16);
        target->SetDepthFormat(kDepthFormat16);
        target->AwakeFromLoad(kAwakeDefault);
        const builtintable::Comparison table = builtintable::Compare(
            *device, BuiltinSteps(*this, *camera, *target), [this] {
                settings->SetUseFog(false);
                settings->SetAmbientSkyColor(ColorRGBAf(0, 0, 0, 1));
            });
        // Most calls write values (the table is the device's, not empty);
        // the others must leave them on the clients too.
        CHECK(table.writingSteps > 8);
        for (const std::string& missed : table.missed)
            CHECK_EQUAL("", missed);
        RenderTexture::SetActiveBackBuffer();
    }

    TEST_FIXTURE(Fixture, ForwardScene_SamePictureDirectAndThroughTheRenderThread_FramesStreamWithoutWaits)
    {
        REQUIRE CHECK(device != nullptr);
        ScopedIgnoreDriverAllocationsGL ignore;
        Camera* camera = NewFrameCamera(false);
        BuildForwardScene(*this, 120);
        DrawFrame(*device, *camera);
        ReadBack();
        const std::vector<uint8_t> direct = pixels;
        int lit = 0;
        for (size_t i = 0; i < direct.size(); i += 4)
            lit += direct[i] + direct[i + 1] + direct[i + 2] > 60 ? 1 : 0;
        // The scene fills a good part of the picture.
        CHECK(lit > kSize * kSize / 8);

        {
            RenderThreadInFront client(*device);
            REQUIRE CHECK(client.Get() != nullptr && client.Get()->IsThreaded());
            // The first frame makes what the client has not met yet.
            DrawFrame(*client.Get(), *camera);
            client.Get()->ResetRenderThreadWaits();
            const int kFrames = 4;
            for (int frame = 0; frame < kFrames; ++frame)
                DrawFrame(*client.Get(), *camera);
            const RenderThreadWaits& waits = client.Get()->GetRenderThreadWaits();
            CHECK_EQUAL(0u, waits.GetTotal());
            if (waits.GetTotal() != 0)
                CHECK_EQUAL("", waits.Describe());

            // Reading the picture is the one wait a frame asks for.
            pixels.assign(kSize * kSize * 4, 0);
            ImageReference image(kSize, kSize, kSize * 4, kTexFormatRGBA32, pixels.data());
            CHECK(client.Get()->ReadbackImage(image, 0, 0, kSize, kSize, 0, 0));
            CHECK_EQUAL(1u, waits.GetTotal(RenderThreadWaits::kReadback));
            int differing = 0;
            for (size_t i = 0; i < pixels.size(); ++i)
                differing += pixels[i] != direct[i] ? 1 : 0;
            CHECK_EQUAL(0, differing);
        }
    }
}
