/*
 * Checks the framebuffer manager on a real driver by its results: surfaces are cleared to known
 * colours, then read back or grabbed into another surface, and the pixels compared; the last test
 * reads debug labels instead. The fixture builds a device and a manager over the window
 * framebuffer, and its helpers make surfaces, clear them and read them. Activate only requests a
 * target, so a Clear or Prepare has to follow before anything reads from it. Surfaces belong to
 * the fixture, which releases them after the test body.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/GfxDevice/opengles/FramebufferGLES.h"
#include "Runtime/GfxDevice/opengles/testing/FramebufferTestDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/testing/RealDriverFixtureGLES.h"
#include "Runtime/Graphics/Image.h"
#include <cstring>
#include <vector>

// Render surfaces, clears and readback on the software renderer: the
// pixels that come back are the oracle.
SUITE(FramebufferGLESRealDriver)
{
    // The device and manager are held by pointer because they can only be built once Ready()
    // reports a context. Without one they stay null and the destructor skips its work, so a test
    // must require Ready() before it touches them.
    struct RealFramebufferFixture : RealDriverFixtureGLES
    {
        // Edge length of the surfaces Color makes. The readback buffers are sized from it too: 8 *
        // 8 * 4 = 256 bytes for an RGBA32 image.
        static constexpr int kSize = 8;

        RealFramebufferFixture()
        {
            if (!Ready())
                return;
            // The device comes first: the scoped device is built over it, and the manager keeps a
            // pointer to it for its barriers.
            device = new FramebufferTestDeviceGLES(*api);
            scopedDevice = new ScopedGfxDeviceForTests(device, device);
            fb = new GfxFramebufferGLES(*api, nullptr);
            fb->SetBarriers(device);
            RenderSurfaceBase* color;
            RenderSurfaceBase* depth;
            // Framebuffer 0 is the window's own, so no object is made for the default set-up. The
            // two surfaces handed out are not needed here.
            fb->SetupDefaultFramebuffer(&color, &depth, 0);
        }

        ~RealFramebufferFixture()
        {
            if (!Ready())
                return;
            // Moves off the test's surfaces before they are released. Releasing one that is still
            // the pending target logs an error and forces a switch to the default.
            fb->Activate(GfxFramebufferGLES::kDefault, false);
            fb->Prepare();
            for (RenderSurfaceGLES* surface : surfaces)
            {
                // Drops the framebuffers that attach the surface and its GL storage; the surface
                // object itself is still valid and is handed back by the next call. There is no
                // other context to tell, hence the null.
                fb->ReleaseFramebuffer(surface, nullptr);
                device->DeallocRenderSurface(surface);
            }
            // The quad lives inside the manager, so its GL objects have to go before fb is
            // deleted.
            gles::UninitializeBlitFramebuffer(*api, fb->BlitQuad());
            api->BindFramebuffer(gl::kDrawFramebuffer, 0);
            api->BindFramebuffer(gl::kReadFramebuffer, 0);
            // The device goes last, because both the manager and the scoped device refer to it.
            delete fb;
            delete scopedDevice;
            delete device;
            // GL keeps an error until it is read, so whatever the teardown raised is cleared here
            // and cannot show up in a later check.
            DrainErrors();
        }

        // Makes a kSize square colour surface with storage and records it for the destructor, so
        // callers must not free it. With textured false the texture ID stays empty and the storage
        // is a renderbuffer, the kind the Labels test names through c->renderbuffer.
        RenderSurfaceGLES* Color(gl::TexFormat format, bool textured, int samples = 1)
        {
            RenderSurfaceDesc desc;
            desc.width = desc.height = kSize;
            desc.samples = samples;
            const TextureID id = textured ? device->CreateTextureID() : TextureID();
            RenderSurfaceGLES* surface =
                gles::CreateUpdateRenderSurface(api, nullptr, kRenderSurfaceColor, kTexDim2D, id, 0, format, 0, desc);
            gles::CreateColorRenderSurface(api, surface, format);
            surfaces.push_back(surface);
            return surface;
        }

        // Leaves the surface bound as well as cleared, since Clear prepares the requested set-up.
        // Flag 1 is colour alone, so the depth and stencil values passed have no effect.
        void ClearInto(RenderSurfaceGLES* surface, const ColorRGBAf& color)
        {
            fb->Activate(MakeSetupGLES({ surface }, nullptr));
            fb->Clear(1, color, 1.0f, 0, false);
        }

        // Returns the surface as tightly packed RGBA rows. It makes the surface the current
        // target, so a test that cares about the earlier binding must look at it before calling
        // this.
        std::vector<uint8_t> ReadRGBA(RenderSurfaceGLES* surface)
        {
            fb->Activate(MakeSetupGLES({ surface }, nullptr));
            fb->Prepare();
            std::vector<uint8_t> pixels(kSize * kSize * 4, 0);
            ImageReference image(kSize, kSize, kSize * 4, kTexFormatRGBA32, pixels.data());
            CHECK(fb->ReadbackImage(image, 0, 0, kSize, kSize, 0, 0));
            return pixels;
        }

        // Allows one step of rounding: 0.5 * 255 is 127.5, which may be stored as 127 or 128.
        static bool Near(int a, int b) { return a - b <= 1 && b - a <= 1; }

        // Held by value, so the map exists before the constructor body runs and outlasts the
        // destructor body, where surfaces still give up their textures.
        ScopedTextureIdMapGLES idMap;
        FramebufferTestDeviceGLES* device = nullptr;
        ScopedGfxDeviceForTests* scopedDevice = nullptr;
        GfxFramebufferGLES* fb = nullptr;
        std::vector<RenderSurfaceGLES*> surfaces;
    };

    TEST_FIXTURE(RealFramebufferFixture, ReadbackImage_EachImageFormatGetsTheClearedColour)
    {
        // REQUIRE ends the test on failure; a plain CHECK would carry on with a null manager.
        REQUIRE CHECK(Ready());
        RenderSurfaceGLES* target = Color(gl::kTexFormatRGBA8, true);
        ClearInto(target, ColorRGBAf(1.0f, 0.5f, 0.25f, 0.75f));
        struct Case
        {
            TextureFormat format;
            int bytes;
            // One pixel in the image's own byte order. The clear gives 255, 128, 64, 191 as RGBA,
            // so ARGB32 starts with the 191. Entries past bytes are not compared.
            uint8_t first[4];
        };
        // Alpha8 and RGB24 go through an RGBA32 copy; ARGB32 has no GL layout of its own.
        const Case cases[] = {
            { kTexFormatRGBA32, 4, { 255, 128, 64, 191 } },
            { kTexFormatAlpha8, 1, { 191 } },
            { kTexFormatRGB24, 3, { 255, 128, 64 } },
            { kTexFormatARGB32, 4, { 191, 255, 128, 64 } },
        };
        for (const Case& c : cases)
        {
            std::vector<uint8_t> pixels(size_t(kSize * kSize * c.bytes), 0);
            ImageReference image(kSize, kSize, kSize * c.bytes, c.format, pixels.data());
            CHECK(fb->ReadbackImage(image, 0, 0, kSize, kSize, 0, 0));
            // Looks at the last pixel, so a read that stopped early would show the zeros of the
            // buffer. For RGB24 that is byte 63 * 3 = 189 onwards, out of 192.
            for (int i = 0; i < c.bytes; ++i)
                CHECK(Near(c.first[i], pixels[size_t(kSize * kSize - 1) * c.bytes + i]));
        }
        CHECK_EQUAL(GLenum(GL_NO_ERROR), DrainErrors());
    }

    TEST_FIXTURE(RealFramebufferFixture, ReadbackImage_PlacesTheRectangleAndRefusesOneThatDoesNotFit)
    {
        REQUIRE CHECK(Ready());
        RenderSurfaceGLES* target = Color(gl::kTexFormatRGBA8, true);
        ClearInto(target, ColorRGBAf(0, 1, 0, 1));
        // Filled with 7, a value the green clear cannot produce, so untouched pixels can be told
        // from written ones.
        std::vector<uint8_t> pixels(kSize * kSize * 4, 7);
        ImageReference image(kSize, kSize, kSize * 4, kTexFormatRGBA32, pixels.data());
        // Four by four pixels placed at (2, 3) cover columns 2 to 5 and rows 3 to 6. The checks
        // take two opposite corners of that block and then pixels just left, right and beyond its
        // last row.
        CHECK(fb->ReadbackImage(image, 0, 0, 4, 4, 2, 3));
        auto pixel = [&pixels](int x, int y) { return &pixels[size_t(y * kSize + x) * 4]; };
        CHECK_EQUAL(255, int(pixel(2, 3)[1]));
        CHECK_EQUAL(255, int(pixel(5, 6)[1]));
        CHECK_EQUAL(7, int(pixel(1, 3)[1]));
        CHECK_EQUAL(7, int(pixel(6, 6)[1]));
        CHECK_EQUAL(7, int(pixel(2, 7)[1]));

        const std::vector<uint8_t> before = pixels;
        // The first two run past the edge, as 5 + 4 = 9 exceeds 8; then come a width larger than
        // the image, a negative destination and a negative width.
        const struct
        {
            int width, height, destX, destY;
        } outside[] = { { 4, 4, 5, 0 }, { 4, 4, 0, 5 }, { 9, 1, 0, 0 }, { 2, 2, -1, 0 }, { -2, 2, 0, 0 } };
        for (const auto& r : outside)
            CHECK(!fb->ReadbackImage(image, 0, 0, r.width, r.height, r.destX, r.destY));
        // A refusal has to come before any write, so the whole buffer is compared.
        CHECK(before == pixels);

        // No pixels to write into: nothing is read, and that is success.
        ImageReference empty(kSize, kSize, kTexFormatRGBA32);
        CHECK(fb->ReadbackImage(empty, 0, 0, kSize, kSize, 0, 0));
        CHECK_EQUAL(GLenum(GL_NO_ERROR), DrainErrors());
    }

    TEST_FIXTURE(RealFramebufferFixture, ReadbackImage_FloatImageOfAFloatTargetKeepsValuesAboveOne)
    {
        REQUIRE CHECK(Ready());
        RenderSurfaceGLES* target = Color(gl::kTexFormatRGBA32F, true);
        // 2.0 is the value that matters: a path through normalised bytes would bring it back as 1.
        // All four components are exact in binary, so the checks need no tolerance.
        ClearInto(target, ColorRGBAf(0.25f, 0.5f, 2.0f, 1.0f));
        std::vector<float> pixels(kSize * kSize * 4, -1.0f);
        ImageReference image(kSize, kSize, kSize * 16, kTexFormatRGBAFloat, pixels.data());
        CHECK(fb->ReadbackImage(image, 0, 0, kSize, kSize, 0, 0));
        CHECK_EQUAL(0.25f, pixels[0]);
        CHECK_EQUAL(2.0f, pixels[2]);
        CHECK_EQUAL(1.0f, pixels[pixels.size() - 1]);
        CHECK_EQUAL(GLenum(GL_NO_ERROR), DrainErrors());
    }

    TEST_FIXTURE(RealFramebufferFixture, ReadbackImage_MultisampledTargetIsResolvedThroughATemporarySurface)
    {
        REQUIRE CHECK(Ready());
        // The software renderer multisamples and resolves only on request.
        REQUIRE CHECK(GetGraphicsCaps().supportsMultiSampling && !GetGraphicsCaps().supportsMultiSampleAutoResolve);
        RenderSurfaceGLES* target = Color(gl::kTexFormatRGBA8, false, 4);
        CHECK(target->samples > 1);
        ClearInto(target, ColorRGBAf(0, 0, 1, 1));
        // Counted after the clear, which already made and cached the target's own framebuffer.
        // ReadRGBA then finds that one again, so any growth would come from the temporary surface.
        const size_t cached = fb->GetCachedFramebufferCount();
        const size_t textures = TextureIdMap::GetCount();
        const std::vector<uint8_t> pixels = ReadRGBA(target);
        CHECK_EQUAL(255, int(pixels[2]));
        CHECK_EQUAL(0, int(pixels[0]));
        // The temporary surface went with its framebuffer and texture.
        CHECK_EQUAL(cached, fb->GetCachedFramebufferCount());
        CHECK_EQUAL(textures, TextureIdMap::GetCount());
        CHECK_EQUAL(GLenum(GL_NO_ERROR), DrainErrors());
    }

    TEST_FIXTURE(RealFramebufferFixture, Grab_FromTextureRenderbufferAndMultisampledSourcesReachTheTarget)
    {
        REQUIRE CHECK(Ready());
        struct Case
        {
            bool textured;
            int samples;
        };
        const Case cases[] = { { true, 1 }, { false, 1 }, { false, 4 } };
        for (const Case& c : cases)
        {
            RenderSurfaceGLES* source = Color(gl::kTexFormatRGBA8, c.textured, c.samples);
            RenderSurfaceGLES* target = Color(gl::kTexFormatRGBA8, true);
            // The target is cleared first and the source last, because the grab reads from
            // whatever is bound. Starting the target at zero means magenta can only have come from
            // the grab.
            ClearInto(target, ColorRGBAf(0, 0, 0, 0));
            ClearInto(source, ColorRGBAf(1, 0, 1, 1));
            fb->Prepare();
            fb->GrabIntoRenderTexture(target, 0, 0, kSize, kSize);
            // The grab leaves the source bound.
            CHECK_EQUAL(fb->GetCurrentFramebufferName(), api->GetFramebufferBinding(gl::kDrawFramebuffer));
            // Switches to the target, which is why the binding is checked first.
            const std::vector<uint8_t> pixels = ReadRGBA(target);
            CHECK_EQUAL(255, int(pixels[0]));
            CHECK_EQUAL(0, int(pixels[1]));
            // Blue of the last pixel: 256 - 2 = 254, the third byte of its four.
            CHECK_EQUAL(255, int(pixels[pixels.size() - 2]));
        }
        CHECK_EQUAL(GLenum(GL_NO_ERROR), DrainErrors());
    }

    TEST_FIXTURE(RealFramebufferFixture, Labels_AFramebufferIsNamedOnlyWhenAllItsAttachmentsAgree)
    {
        REQUIRE CHECK(Ready());
        REQUIRE CHECK(GetGraphicsCaps().gles.hasDebugLabels);
        // Two textures and a renderbuffer, so the labels have to be gathered from both kinds of
        // attachment.
        RenderSurfaceGLES* a = Color(gl::kTexFormatRGBA8, true);
        RenderSurfaceGLES* b = Color(gl::kTexFormatRGBA8, true);
        RenderSurfaceGLES* c = Color(gl::kTexFormatRGBA8, false);
        const struct
        {
            const char* labels[3];
            const char* expected;
        } cases[] = { { { "A", "A", "A" }, "A" }, { { "A", "A", "B" }, "" } };
        // Reverses a and b for the second case. The key stores texture IDs by slot, so the order
        // alone makes it a different one; with the same order the cached framebuffer would come
        // back still labelled A.
        bool swap = false;
        for (const auto& k : cases)
        {
            api->DebugLabel(gl::kTextureObject, gles::GetTextureName(a->textureID), -1, k.labels[0]);
            api->DebugLabel(gl::kTextureObject, gles::GetTextureName(b->textureID), -1, k.labels[1]);
            api->DebugLabel(gl::kRenderbufferObject, c->renderbuffer, -1, k.labels[2]);
            // Another order: another framebuffer, labelled afresh.
            const GLuint fbo = fb->GetFramebufferName(swap ? MakeSetupGLES({ b, a, c }, nullptr)
                                                           : MakeSetupGLES({ a, b, c }, nullptr));
            swap = true;
            char label[64] = {};
            GLsizei length = 0;
            api->GetDebugLabel(gl::kFramebufferObject, fbo, sizeof(label), &length, label);
            CHECK_EQUAL(k.expected, std::string(label, size_t(length)));
        }
        DrainErrors();
    }
}
