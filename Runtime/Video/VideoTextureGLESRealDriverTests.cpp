/*
 * Checks colours and row order of a decoded movie frame on a real GLES driver. The test encodes a
 * striped movie, lets the texture decode and upload one frame, then reads the texture back through
 * a temporary framebuffer and counts the pixels that differ. Everything depends on the fixture
 * having created a device, which the test requires first.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/GfxDevice/opengles/testing/GfxDeviceGLESFixture.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include "Runtime/Video/MovieTexture.h"
#include "Runtime/Video/testing/MovieTestEncoder.h"
#include "Runtime/Video/VideoModuleHooks.h"
#include "Runtime/Video/VideoTestFixture.h"
#include <cstdlib>
#include <vector>

// A movie frame uploaded to the core device on the software renderer and
// read back from the texture: the picture's bottom row is texture row 0.
namespace
{
    struct RGBA
    {
        std::uint8_t r, g, b, a;
    };

    // Bases are destroyed in reverse order, so the object fixture is torn down while the device
    // fixture still exists.
    struct VideoTextureRealFixture : GfxDeviceGLESFixture, TestFixtureBase
    {
        VideoTextureRealFixture()
        {
            if (!CreateOnRealDriver())
                return;
            InstallVideoModuleHooks();
        }

        std::vector<RGBA> Read(const Texture& texture, int width, int height)
        {
            ApiGLES& api = device->GetApi();
            ScopedIgnoreDriverAllocationsGL ignore;
            const GLuint name = GLuint(device->GetNativeTexturePointer(texture.GetTextureID()));
            const AttachmentDescGLES color = {GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, name, 0, 1};
            GLuint framebuffer = api.CreateFramebuffer(1, &color);
            // RGBA is four bytes without padding, so glReadPixels can write straight into the
            // vector. Row 0 comes first, which makes pixel (x, y) element y * width + x.
            std::vector<RGBA> pixels(size_t(width) * size_t(height));
            api.BindFramebuffer(gl::kReadFramebuffer, framebuffer);
            api.glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
            api.BindFramebuffer(gl::kReadFramebuffer, 0);
            api.BindFramebuffer(gl::kDrawFramebuffer, 0);
            api.DeleteFramebuffer(framebuffer, 0);
            return pixels;
        }
    };

    bool Near(const RGBA& pixel, int r, int g, int b)
    {
        // Each colour may be off by 6, which leaves room for lossy encoding and colour conversion:
        // 248 passes for 254, 247 does not. Alpha must be exact.
        return std::abs(pixel.r - r) <= 6 && std::abs(pixel.g - g) <= 6 && std::abs(pixel.b - b) <= 6 && pixel.a == 255;
    }
}

SUITE(VideoTextureGLESRealDriver)
{
    TEST_FIXTURE(VideoTextureRealFixture, StripedFrame_ReadsBackBottomRowFirst)
    {
        REQUIRE CHECK(device != nullptr);
        // Four bands of 8 rows, top to bottom: red, green, blue, grey.
        movietest::MoviePlan plan;
        plan.width = 32;
        plan.height = 32;
        plan.frames = 2;
        plan.bands = {{81, 90, 240}, {145, 54, 34}, {41, 240, 110}, {235, 128, 128}};
        plan.bandRows = 8;
        const std::vector<std::uint8_t> bytes = movietest::EncodeMovie(plan);
        MovieTexture* texture = videotest::NewMovieTexture(*this, false);
        texture->SetMovieData(bytes.data(), bytes.size());
        {
            ScopedIgnoreDriverAllocationsGL ignore;
            texture->AwakeFromLoad(kAwakeDefault);
            texture->Play();
            texture->Update();
        }
        // Without a new frame the comparison below would say nothing about the upload.
        REQUIRE CHECK(texture->DidUpdateThisFrame());
        const std::vector<RGBA> pixels = Read(*texture, 32, 32);
        // The plan's bands in reverse, since texture row 0 is the picture's bottom: rows 0 to 7
        // use expected[0], the fourth band, and row 31 uses expected[31 / 8 = 3], the red first
        // band.
        const int expected[4][3] = {{254, 254, 254}, {0, 0, 255}, {0, 255, 1}, {254, 0, 0}};
        int wrong = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                wrong += Near(pixels[size_t(y * 32 + x)], expected[y / 8][0], expected[y / 8][1], expected[y / 8][2]) ? 0 : 1;
        CHECK_EQUAL(0, wrong);
        CHECK_EQUAL(GLenum(GL_NO_ERROR), device->GetApi().glGetError());
        ScopedIgnoreDriverAllocationsGL ignore;
        // Made with destroyAtTearDown false, so the test destroys it here, while the ignore scope
        // is active.
        DestroySingleObject(texture);
    }
}
