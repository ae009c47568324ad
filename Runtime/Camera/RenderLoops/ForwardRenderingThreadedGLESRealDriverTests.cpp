#include <UnitTest++/UnitTest++.h>
#include "Runtime/Camera/testing/FrameGLESFixture.h"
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
// recording device's scripted frames compare that mode.)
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
