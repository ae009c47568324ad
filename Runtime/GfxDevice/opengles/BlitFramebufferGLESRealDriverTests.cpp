/*
 * Draws the blit quad into an 8x8 texture and compares the pixels read back with a known 4x4
 * source. The fixture builds source, target and framebuffer, and the tests initialise the quad
 * themselves, since its modes are part of what they check. A test must confirm Ready() before it
 * touches api or device, because the constructor stops early without a driver. A second suite
 * checks the generated shader text and needs no driver.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/opengles/BlitFramebufferGLES.h"
#include "Runtime/GfxDevice/opengles/TextureEntryGLES.h"
#include "Runtime/GfxDevice/opengles/testing/FramebufferTestDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/testing/RealDriverFixtureGLES.h"
#include <cstdlib>
#include <vector>

// The blit quad drawn by the software renderer into a framebuffer of its
// own; pixels read back are the oracle.
SUITE(BlitFramebufferGLESRealDriver)
{
    // Owns the GL objects and the device for one test. When Ready() is false the names stay 0 and
    // device stays null, and the destructor skips their cleanup by the same test.
    struct BlitFixture : RealDriverFixtureGLES
    {
        static constexpr int kSize = 4;
        // Larger than the source, so that pixels outside the copied area exist and can be checked
        // too.
        static constexpr int kTargetSize = 8;

        // The id map is global. The fixture sets it up just when nobody else has, and remembers
        // this so that the destructor does not tear down a map it did not create.
        BlitFixture() : ownsIdMap(!TextureIdMap::IsInitialized())
        {
            if (ownsIdMap)
                TextureIdMap::Initialize();
            if (!Ready())
                return;
            device = new ViewportDeviceGLES(*api);
            for (int i = 0; i < kSize * kSize; ++i)
            {
                // With i up to 15 each value fits a byte, the last texel being (240, 135, 75, 79).
                // Red differs in each texel, so a shifted copy shows up, and alpha stays within 64
                // to 79, so a kept alpha cannot be mistaken for the forced 255.
                const uint8_t texel[4] = { uint8_t(16 * i), uint8_t(255 - 8 * i), uint8_t(i * 5), uint8_t(64 + i) };
                texels.insert(texels.end(), texel, texel + 4);
            }
            source = api->CreateTexture(kTexDim2D, gl::kTexFormatRGBA8, 1, 0, kSize, kSize, 1, false);
            api->TextureSubImage(source, kTexDim2D, gl::kTexFormatRGBA8, 0, 0, 0, 0, kSize, kSize, 1,
                                 int(texels.size()), texels.data());
            // Nearest filtering makes a pixel equal to one texel; a blend of neighbours would
            // break the exact comparisons.
            api->TextureSampler(source, kTexDim2D, kTexFilterNearest, kTexWrapClamp, 0, 0.0f, false,
                                kShadowSamplingNone, 0);
            // Draw looks the GL name up by TextureID, so the source has to be registered under
            // kTexture before a blit.
            gles::QueryOrCreateTextureEntry(kTexture)->name = source;

            target = api->CreateTexture(kTexDim2D, gl::kTexFormatRGBA8, 1, 0, kTargetSize, kTargetSize, 1, false);
            const AttachmentDescGLES color = { GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target, 0, 1 };
            framebuffer = api->CreateFramebuffer(1, &color);
            api->BindFramebuffer(gl::kDrawFramebuffer, framebuffer);
            // glReadPixels reads from the read binding, the blit writes to the draw binding; both
            // must be this framebuffer.
            api->BindFramebuffer(gl::kReadFramebuffer, framebuffer);
            api->Clear(GL_COLOR_BUFFER_BIT, ColorRGBAf(0, 0, 0, 0), 1.0f, 0);
        }

        ~BlitFixture()
        {
            if (Ready())
            {
                // The quad and the texture entry go first, while the objects they name still
                // exist; the framebuffer is unbound before it is deleted.
                gles::UninitializeBlitFramebuffer(*api, quad);
                gles::EraseTextureEntry(*api, kTexture, false);
                api->BindFramebuffer(gl::kDrawFramebuffer, 0);
                api->BindFramebuffer(gl::kReadFramebuffer, 0);
                api->DeleteFramebuffer(framebuffer, 0);
                api->DeleteTexture(source);
                api->DeleteTexture(target);
                delete device;
            }
            if (ownsIdMap)
                TextureIdMap::Cleanup();
        }

        // Returns 8 * 8 * 4 = 256 bytes, four per pixel, in the same row order as the uploaded
        // texels, so no flip is needed when comparing.
        std::vector<uint8_t> ReadBack()
        {
            std::vector<uint8_t> pixels(kTargetSize * kTargetSize * 4);
            api->glReadPixels(0, 0, kTargetSize, kTargetSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
            return pixels;
        }

        // The first of four bytes of a texel: (0, 2) is texel 8, at byte 32, with red 128.
        const uint8_t* Texel(int x, int y) const { return &texels[size_t(y * kSize + x) * 4]; }

        const TextureID kTexture = TextureID(4242);
        bool ownsIdMap;
        ViewportDeviceGLES* device = nullptr;
        std::vector<uint8_t> texels;
        GLuint source = 0;
        GLuint target = 0;
        GLuint framebuffer = 0;
        gles::BlitFramebufferDrawQuad quad;
    };

    TEST_FIXTURE(BlitFixture, WholeTextureBlit_ReadsBackTheTexelsWithTheModesAlpha)
    {
        REQUIRE CHECK(Ready());
        struct Case
        {
            gles::BlitFramebufferAlphaMode alpha;
            bool keepsAlpha;
        };
        const Case cases[] = { { gles::kBlitFramebufferAlphaKeep, true }, { gles::kBlitFramebufferAlphaOne, false } };
        for (const Case& c : cases)
        {
            // Needed between the cases, as initialising a quad that has a program would keep the
            // first case's alpha mode. On the first pass the quad is still empty and this does
            // nothing.
            gles::UninitializeBlitFramebuffer(*api, quad);
            REQUIRE CHECK(gles::InitializeBlitFramebuffer(*api, *device, quad, c.alpha, gles::kBlitFramebufferNoConversion));
            // The viewport has the size of the texture, so each pixel centre falls on a texel
            // centre.
            device->SetViewport(RectT<int>(0, 0, kSize, kSize));
            gles::BlitFramebuffer(*api, quad, *device, kTexture);
            const std::vector<uint8_t> pixels = ReadBack();
            for (int y = 0; y < kSize; ++y)
                for (int x = 0; x < kSize; ++x)
                {
                    // Rows are kTargetSize pixels apart here, not kSize: pixel (1, 2) starts at (2
                    // * 8 + 1) * 4 = 68.
                    const uint8_t* got = &pixels[size_t(y * kTargetSize + x) * 4];
                    CHECK_ARRAY_EQUAL(Texel(x, y), got, 3);
                    // Alpha is compared apart from the three colour bytes, because it is the one
                    // channel the mode changes.
                    CHECK_EQUAL(c.keepsAlpha ? int(Texel(x, y)[3]) : 255, int(got[3]));
                }
        }
        CHECK_EQUAL(GLenum(GL_NO_ERROR), DrainErrors());
    }

    TEST_FIXTURE(BlitFixture, RectangleBlit_LandsInTheDestinationAndRestoresViewportAndScissor)
    {
        REQUIRE CHECK(Ready());
        REQUIRE CHECK(gles::InitializeBlitFramebuffer(*api, *device, quad, gles::kBlitFramebufferAlphaKeep,
                                                      gles::kBlitFramebufferNoConversion));
        const RectT<int> viewport(0, 0, kTargetSize, kTargetSize);
        for (bool scissorOn : { true, false })
        {
            // Removes the previous round's pixels, which would otherwise pass for a copy made in
            // this one.
            api->Clear(GL_COLOR_BUFFER_BIT, ColorRGBAf(0, 0, 0, 0), 1.0f, 0);
            device->SetViewport(viewport);
            // One pixel at the origin, wholly outside the destination: if the blit left this
            // scissor on, nothing would arrive.
            const RectT<int> scissor(0, 0, 1, 1);
            if (scissorOn)
                device->SetScissorRect(scissor);
            else
                device->DisableScissor();
            // Texels (2..3, 1..2) into the pixels (5..6, 4..5): the scissor
            // before the blit must not clip it.
            gles::BlitFramebuffer(*api, quad, *device, kSize, kSize, kTexture, 2, 1, 2, 2, 5, 4, 2, 2);

            CHECK_EQUAL(scissorOn, device->IsScissorEnabled());
            // Asks GL as well as the device, so that a device record that disagrees with the real
            // state is noticed.
            CHECK_EQUAL(scissorOn, bool(api->glIsEnabled(GL_SCISSOR_TEST)));
            if (scissorOn)
                CHECK(device->GetScissorRect() == scissor);
            GLint glViewport[4] = {};
            api->glGetIntegerv(GL_VIEWPORT, glViewport);
            // The blit's own viewport is 2 wide, so 8 shows that the old one reached GL again.
            CHECK_EQUAL(kTargetSize, glViewport[2]);
            CHECK(device->GetViewport() == viewport);

            // glClear obeys the scissor, so the clear of the next round would reach a single pixel
            // if it stayed on.
            device->DisableScissor();
            const std::vector<uint8_t> pixels = ReadBack();
            for (int y = 0; y < kTargetSize; ++y)
                for (int x = 0; x < kTargetSize; ++x)
                {
                    const uint8_t* got = &pixels[size_t(y * kTargetSize + x) * 4];
                    const bool inside = x >= 5 && x < 7 && y >= 4 && y < 6;
                    const uint8_t zero[4] = {};
                    // Source (2, 1) goes to (5, 4), so both coordinates shift by 3: pixel (6, 5)
                    // must hold texel (3, 2).
                    const uint8_t* expected = inside ? Texel(x - 3, y - 3) : zero;
                    CHECK_ARRAY_EQUAL(expected, got, 4);
                }
        }
        CHECK_EQUAL(GLenum(GL_NO_ERROR), DrainErrors());
    }

    TEST_FIXTURE(BlitFixture, LinearToSRGB_ConvertsColourAndTheFirstModesStay)
    {
        REQUIRE CHECK(Ready());
        REQUIRE CHECK(gles::InitializeBlitFramebuffer(*api, *device, quad, gles::kBlitFramebufferAlphaOne,
                                                      gles::kBlitFramebufferLinearToSRGB));
        const GLuint program = quad.program;
        // Asks for the opposite modes on an initialised quad; the call reports success but must
        // keep the program.
        CHECK(gles::InitializeBlitFramebuffer(*api, *device, quad, gles::kBlitFramebufferAlphaKeep,
                                              gles::kBlitFramebufferNoConversion));
        CHECK_EQUAL(program, quad.program);

        device->SetViewport(RectT<int>(0, 0, kSize, kSize));
        gles::BlitFramebuffer(*api, quad, *device, kTexture);
        const std::vector<uint8_t> pixels = ReadBack();
        // Texel 8 has red 128: 0.502 linear is about 0.737 in sRGB.
        const uint8_t* got = &pixels[size_t(2 * kTargetSize + 0) * 4];
        // Pins the fixture's pattern, on which the expected value below rests.
        CHECK_EQUAL(128, int(Texel(0, 2)[0]));
        // 0.737 * 255 is about 188, with one step allowed for rounding. Had the second call's
        // modes been taken, red would be 128.
        CHECK_CLOSE(188, int(got[0]), 1);
        // The source alpha of this texel is 64 + 8 = 72, so 255 shows that the first alpha mode is
        // still in force.
        CHECK_EQUAL(255, int(got[3]));

        gles::UninitializeBlitFramebuffer(*api, quad);
        CHECK_EQUAL(0u, quad.program);
        CHECK_EQUAL(0u, quad.vertexBuffer);
        CHECK(quad.blendState == nullptr);
        CHECK_EQUAL(GLenum(GL_NO_ERROR), DrainErrors());
    }
}

// Works on strings alone, so these checks run without a fixture or a GL context.
SUITE(BlitFramebufferGLES)
{
    TEST(Sources_FollowTheDeviceLevel)
    {
        struct Case
        {
            GfxDeviceLevelGL level;
            // Has to be the very beginning of both texts. On ES 2 the header is empty, so the text
            // begins with the line break that follows it.
            const char* start;
            const char* attribute;
            const char* output;
        };
        const Case cases[] = {
            { kGfxLevelES2, "\n#define ATTRIBUTE_IN attribute\n", "#define FRAG_COLOR gl_FragColor\n", "texture2D" },
            { kGfxLevelES31AEP, "#version 300 es\n#define ATTRIBUTE_IN in\n", "#define FRAG_COLOR fragColor\n",
              "SAMPLE_TEXTURE_2D texture\n" },
            { kGfxLevelCore32, "#version 150\n#define ATTRIBUTE_IN in\n", "out vec4 fragColor;", "texture\n" },
            { kGfxLevelCore45, "#version 150\n", "#define VARYING_OUT out\n", "in\n" },
        };
        for (const Case& c : cases)
        {
            std::string vertex, fragment;
            gles::GetBlitFramebufferSources(c.level, gles::kBlitFramebufferAlphaOne,
                                            gles::kBlitFramebufferNoConversion, vertex, fragment);
            // Position 0 means the text starts with the string; a string that is not found gives a
            // large number and fails as well.
            CHECK_EQUAL(0u, unsigned(vertex.find(c.start)));
            CHECK_EQUAL(0u, unsigned(fragment.find(c.start)));
            CHECK(fragment.find(c.attribute) != std::string::npos || vertex.find(c.attribute) != std::string::npos);
            CHECK(fragment.find(c.output) != std::string::npos);
            CHECK(fragment.find("FRAG_COLOR = vec4(c.rgb, 1.0);") != std::string::npos);
            // Without conversion the helper must be absent, not merely unused.
            CHECK(fragment.find("LinearToSRGB") == std::string::npos);
        }
    }
}
