/*
 * Drives the legacy device's texture calls and compares the outcome with what GL reports, with the
 * device's own records, or with a text log of GL calls. Where GL can answer, a test binds the
 * texture through the device and reads its levels or parameters back, so such queries must follow
 * the call that binds. Where the renderer cannot, GLEW function pointers are swapped for recorders
 * that append lines to one shared log, which is cleared before the calls under test. Errors a test
 * provokes are announced before the call that logs them. Most tests end by deleting their textures
 * and then checking or discarding the pending GL errors.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/GfxDevice/opengl/GfxDeviceGLTestFixture.h"
#include "Runtime/GfxDevice/opengl/TexturesGL.h"
#include "Runtime/GfxDevice/threaded/testing/RenderThreadInFront.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/ImageConversion.h"
#include "Runtime/Graphics/UploadedTextureDecoding.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Utilities/Word.h"
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Textures of the legacy device on the software renderer; the compressed
// and sparse entry points are recorded where the renderer lacks them.
SUITE(TexturesGL)
{
    // Swaps a function pointer for the length of a scope. The old value is put back by the
    // destructor, so an early return out of a test cannot leave a recorder installed for the tests
    // that run later.
    template <typename Pointer>
    struct ScopedEntryPoint
    {
        // The parameter hides the member of the same name, but both refer to the caller's
        // variable, so the assignment in the body changes the real entry point. The old pointer
        // has been copied into saved by then, because initialisers run before the body.
        ScopedEntryPoint(Pointer& slot, Pointer replacement) : slot(slot), saved(slot) { slot = replacement; }
        ~ScopedEntryPoint() { slot = saved; }
        Pointer& slot;
        Pointer saved;
    };

    // GL entry points are plain functions without a user pointer, so the recorders have no other
    // way to reach a test's data than a shared object. The log outlives each test; whoever
    // compares it must clear it first.
    std::vector<std::string>& Calls()
    {
        static std::vector<std::string> calls;
        return calls;
    }

    // Adds ways to look at a texture as GL sees it. ReadLevel binds the texture it is given, while
    // LevelParameter takes no ID and reports on whatever is bound at that moment.
    struct TextureFixture : public GfxDeviceGLFixture
    {
        TextureID NewID() { return device->CreateTextureID(); }

        // The level as GL holds it, read through unit 0.
        std::vector<uint8_t> ReadLevel(TextureID id, int level, int width, int height)
        {
            // Binding goes through the device, not glBindTexture, so that the device's record of
            // bound textures still matches GL after the read.
            GfxTextureParam param;
            param.textureID = id;
            device->SetTextures(kShaderFragment, 1, &param);
            // The filler 7 is none of the values the tests look for, so a read that GL refuses
            // shows up as a mismatch instead of passing on leftover zeros. The cast comes first so
            // that the product is computed in size_t.
            std::vector<uint8_t> pixels(size_t(width) * height * 4, 7);
            // Without row padding the level takes exactly width * height * 4 bytes, the size of
            // the buffer, whatever pack alignment earlier code had set.
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
            return pixels;
        }

        // Acts on the texture bound to the active unit, so call it after ReadLevel for the same
        // ID. The result stays 0 if GL rejects the query.
        GLint LevelParameter(GLenum target, int level, GLenum name)
        {
            GLint value = 0;
            glGetTexLevelParameteriv(target, level, name, &value);
            return value;
        }
    };

    // Each case starts from an ID that has no GL texture yet, and SetTextureParams alone has to
    // create one on the right target. No pixels are uploaded, since filters and wraps belong to
    // the texture object and can be queried without an image.
    TEST_FIXTURE(TextureFixture, SetTextureParams_OnAFreshID_CreatesTheTextureAndSetsFiltersAndWraps)
    {
        // The skip stands before the device check, so that a driver without such a context skips
        // the test before anything can fail on it.
        NORVO_SKIP_TEST_UNLESS(driverMakesContexts, kNoCompatibilityContextGL);
        REQUIRE CHECK(device != nullptr);
        // The first two rows show why the mip flag matters: trilinear gives GL_LINEAR without mips
        // and GL_LINEAR_MIPMAP_LINEAR with them. A mipmapping filter on a texture that has one
        // level would leave it incomplete for sampling. Magnification has no mipmapping filters,
        // so that column holds only GL_LINEAR or GL_NEAREST.
        const struct
        {
            TextureDimension dimension;
            TextureFilterMode filter;
            bool mips;
            TextureWrapMode wrap;
            GLenum target, minFilter, magFilter, wrapGL;
        } kCases[] = {
            { kTexDim2D, kTexFilterTrilinear, false, kTexWrapRepeat, GL_TEXTURE_2D, GL_LINEAR, GL_LINEAR, GL_REPEAT },
            { kTexDim2D, kTexFilterTrilinear, true, kTexWrapClamp, GL_TEXTURE_2D, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE },
            { kTexDim2D, kTexFilterBilinear, true, kTexWrapRepeat, GL_TEXTURE_2D, GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR, GL_REPEAT },
            { kTexDim2D, kTexFilterNearest, true, kTexWrapRepeat, GL_TEXTURE_2D, GL_NEAREST_MIPMAP_NEAREST, GL_NEAREST, GL_REPEAT },
            { kTexDimCUBE, kTexFilterNearest, false, kTexWrapClamp, GL_TEXTURE_CUBE_MAP, GL_NEAREST, GL_NEAREST, GL_CLAMP_TO_EDGE },
            { kTexDim3D, kTexFilterBilinear, false, kTexWrapClamp, GL_TEXTURE_3D, GL_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE },
        };
        for (const auto& c : kCases)
        {
            const TextureID id = NewID();
            // An ID is only a number until something creates its record; 0 is the answer for an ID
            // without one.
            CHECK_EQUAL(0, int(device->GetNativeTexturePointer(id)));
            device->SetTextureParams(id, c.dimension, c.filter, c.wrap, 1, 0.0F, c.mips, kTexColorSpaceLinear,
                                     kShadowSamplingRawDepth);
            const GLuint name = GLuint(device->GetNativeTexturePointer(id));
            CHECK(name != 0 && glIsTexture(name));
            GLint value = 0;
            // These queries bind nothing themselves. They rely on SetTextureParams leaving the new
            // texture bound on the active unit.
            glGetTexParameteriv(c.target, GL_TEXTURE_MIN_FILTER, &value);
            CHECK_EQUAL(GLint(c.minFilter), value);
            glGetTexParameteriv(c.target, GL_TEXTURE_MAG_FILTER, &value);
            CHECK_EQUAL(GLint(c.magFilter), value);
            glGetTexParameteriv(c.target, GL_TEXTURE_WRAP_T, &value);
            CHECK_EQUAL(GLint(c.wrapGL), value);
            // The third coordinate is checked for cube maps and volumes only, as a 2D texture is
            // not sampled along it.
            if (c.dimension != kTexDim2D)
            {
                glGetTexParameteriv(c.target, GL_TEXTURE_WRAP_R, &value);
                CHECK_EQUAL(GLint(c.wrapGL), value);
            }
            // Raw depth sampling must leave the comparison off, so that a shader reads the stored
            // value and not the result of a depth test.
            glGetTexParameteriv(c.target, GL_TEXTURE_COMPARE_MODE, &value);
            CHECK_EQUAL(GL_NONE, value);
            device->DeleteTexture(id);
        }
        CHECK_EQUAL(GLenum(GL_NO_ERROR), DrainErrors());
    }

    // Uploads the same ID twice and then patches one texel, so creation, replacement and partial
    // update all run on one texture.
    TEST_FIXTURE(TextureFixture, UploadTexture2D_EveryLevelLandsAndAnUpdateReplacesThem)
    {
        NORVO_SKIP_TEST_UNLESS(driverMakesContexts, kNoCompatibilityContextGL);
        REQUIRE CHECK(device != nullptr);
        // 4x4, 2x2 and 1x1 levels of RGBA32, each level one grey value.
        std::vector<uint8_t> data;
        // The levels lie one after another without gaps, largest first: 64 bytes of 10, 16 bytes
        // of 20 and 4 bytes of 30, 84 in total. A wrong offset between levels would bring a
        // neighbour's grey value into the comparison.
        for (int level = 0, size = 4; level < 3; ++level, size /= 2)
            data.insert(data.end(), size_t(size) * size * 4, uint8_t(10 * (level + 1)));
        const TextureID id = NewID();
        device->UploadTexture2D(id, kTexDim2D, data.data(), int(data.size()), 4, 4, kTexFormatRGBA32, 3, 0,
                                kTexUsageNone, kTexColorSpaceLinear);
        CHECK(std::vector<uint8_t>(64, 10) == ReadLevel(id, 0, 4, 4));
        CHECK(std::vector<uint8_t>(16, 20) == ReadLevel(id, 1, 2, 2));
        CHECK(std::vector<uint8_t>(4, 30) == ReadLevel(id, 2, 1, 1));

        // The second upload finds an existing texture and does not ask for full specification.
        // Looking at the 1x1 level shows that the replacement went through the whole chain and did
        // not stop at the first level.
        std::fill(data.begin(), data.end(), 99);
        device->UploadTexture2D(id, kTexDim2D, data.data(), int(data.size()), 4, 4, kTexFormatRGBA32, 3, 0,
                                kTexUsageNone, kTexColorSpaceLinear);
        CHECK(std::vector<uint8_t>(4, 99) == ReadLevel(id, 2, 1, 1));

        const std::vector<uint8_t> patch(4, 50);
        device->UploadTextureSubData2D(id, patch.data(), 4, 0, 1, 1, 1, 1, kTexFormatRGBA32, kTexColorSpaceLinear);
        // Texel (1, 1) of a row of four is texel 5, so its red byte is at index 20.
        CHECK_EQUAL(50, int(ReadLevel(id, 0, 4, 4)[(1 * 4 + 1) * 4]));
        device->DeleteTexture(id);
        CHECK_EQUAL(GLenum(GL_NO_ERROR), DrainErrors());
    }

    // An RGBM lightmap is double-LDR once uploaded, and the decode values the
    // shaders get with this device current, or a client with its render
    // thread in front of it, turn its texels back into the value the RGBM
    // texel held (within the decode's truncation).
    TEST_FIXTURE(TextureFixture, UploadTexture2D_RGBMLightmap_DecodesToTheValueItsDecodeValuesGive)
    {
        NORVO_SKIP_TEST_UNLESS(driverMakesContexts, kNoCompatibilityContextGL);
        REQUIRE CHECK(device != nullptr);
        // 2x2 RGBM texels of range 5: red, green, blue, multiplier.
        const std::vector<uint8_t> rgbm = {200, 100, 20, 51, 255, 255, 255, 40, 10, 128, 60, 90, 0, 0, 0, 255};
        // The first pass uploads straight to the device, the second through a client whose render
        // thread stands in front of it. Both must store texels that fit the decode values handed
        // out on their side.
        for (const bool throughClient : {false, true})
        {
            const TextureID id = NewID();
            // Declared outside the inner scope because it is needed after the client is gone. The
            // client has to be destroyed before ReadLevel and DeleteTexture talk to the device
            // directly.
            Vector4f decode;
            {
                std::unique_ptr<RenderThreadInFront> client(throughClient ? new RenderThreadInFront(*device) : nullptr);
                GfxDevice& uploader = throughClient ? static_cast<GfxDevice&>(*client->Get()) : *device;
                uploader.UploadTexture2D(id, kTexDim2D, rgbm.data(), int(rgbm.size()), 2, 2, kTexFormatRGBA32, 1, 0,
                                         kTexUsageLightmapRGBM, kTexColorSpaceLinear);
                // The decode query below takes no device argument, so the test first makes sure
                // that the current device is the one that did the upload.
                REQUIRE CHECK(GetGfxDevice() == &uploader);
                decode = GetUploadedTextureDecodeValues(kTexDim2D, kTexUsageLightmapRGBM, kTexColorSpaceLinear);
            }
            const std::vector<uint8_t> stored = ReadLevel(id, 0, 2, 2);
            for (size_t texel = 0; texel < 4; ++texel)
            {
                // The value the RGBM texel stands for. For the first texel the multiplier is 5 *
                // 51 / 255 = 1, so its red is 200 / 255, about 0.784. The last texel is black
                // under the largest multiplier and must stay 0.
                const float multiplier = float(kLightmapRGBMMax) * rgbm[texel * 4 + 3] / 255.0F;
                const float alpha = stored[texel * 4 + 3] / 255.0F;
                for (size_t channel = 0; channel < 3; ++channel)
                {
                    const float held = multiplier * rgbm[texel * 4 + channel] / 255.0F;
                    // The same arithmetic a shader does with the decode values: a scale in x, and
                    // an exponent in y applied to the stored alpha. The tolerance of 2 / 255
                    // leaves room for what is lost when the converted texel is stored in bytes.
                    const float decoded = decode.x * std::pow(alpha, decode.y) * stored[texel * 4 + channel] / 255.0F;
                    CHECK_CLOSE(held, decoded, 2.0F / 255.0F);
                }
            }
            device->DeleteTexture(id);
        }
        CHECK_EQUAL(GLenum(GL_NO_ERROR), DrainErrors());
    }

    // Formats with alpha keep it in the sRGB colour space: the stored alpha
    // reads back, through an sRGB format that has an alpha channel.
    TEST_FIXTURE(TextureFixture, UploadTexture2D_SRGBFormatsWithAlpha_KeepTheirAlpha)
    {
        NORVO_SKIP_TEST_UNLESS(driverMakesContexts, kNoCompatibilityContextGL);
        REQUIRE CHECK(device != nullptr);
        // Both sources describe the same alpha: 64 as a byte, and 0.25 as a float, which is 63.75
        // of 255 and rounds to 64. The sRGB curve applies to colour only, so 64 must come back
        // unchanged.
        const uint8_t bgra[4] = {10, 20, 30, 64};
        const float rgbaFloat[4] = {0.5F, 0.5F, 0.5F, 0.25F};
        const struct
        {
            TextureFormat format;
            const void* texel;
            int size;
        } kCases[] = {
            {kTexFormatBGRA32, bgra, 4},
            {kTexFormatARGBFloat, rgbaFloat, 16},
        };
        for (const auto& c : kCases)
        {
            const TextureID id = NewID();
            device->UploadTexture2D(id, kTexDim2D, static_cast<const uint8_t*>(c.texel), c.size, 1, 1, c.format, 1, 0,
                                    kTexUsageNone, kTexColorSpaceSRGB);
            const std::vector<uint8_t> pixels = ReadLevel(id, 0, 1, 1);
            // ReadLevel has just bound the texture, which this query depends on. The float source
            // must end up in the 8-bit sRGB format too.
            CHECK_EQUAL(GL_SRGB8_ALPHA8, LevelParameter(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT));
            CHECK_EQUAL(64, int(pixels[3]));
            device->DeleteTexture(id);
        }
        CHECK_EQUAL(GLenum(GL_NO_ERROR), DrainErrors());
    }

    // One 4x4 DXT5 block: opaque alpha, every texel colour 0 (pure red).
    const uint8_t kRedDXT5Block[16] = { 255, 255, 0, 0, 0, 0, 0, 0, 0x00, 0xF8, 0x00, 0xF8, 0, 0, 0, 0 };

    TEST_FIXTURE(TextureFixture, UploadTexture2D_DXT5InTheXenonColourSpace_IsDecompressedToSRGBRGBA)
    {
        NORVO_SKIP_TEST_UNLESS(driverMakesContexts, kNoCompatibilityContextGL);
        REQUIRE CHECK(device != nullptr);
        // With S3TC reported as supported, the decompression seen below must come from the colour
        // space and not from a missing capability.
        GetGraphicsCaps().supportsS3TCCompression = true;
        const TextureID id = NewID();
        device->UploadTexture2D(id, kTexDim2D, kRedDXT5Block, 16, 4, 4, kTexFormatDXT5, 1, 0, kTexUsageNone,
                                kTexColorSpaceSRGBXenon);
        const std::vector<uint8_t> pixels = ReadLevel(id, 0, 4, 4);
        CHECK_EQUAL(GL_SRGB8_ALPHA8, LevelParameter(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT));
        CHECK_EQUAL(GL_FALSE, LevelParameter(GL_TEXTURE_2D, 0, GL_TEXTURE_COMPRESSED));
        // Bytes 60 to 63 are the last texel of the 4x4 level, so the whole block must have been
        // decoded for them to be right.
        CHECK((std::vector<uint8_t>{ 255, 0, 0, 255 }) == std::vector<uint8_t>(pixels.begin() + 60, pixels.end()));
        device->DeleteTexture(id);
        CHECK_EQUAL(GLenum(GL_NO_ERROR), DrainErrors());
    }

    // Stands in for glCompressedTexImage2D and must keep its exact signature and calling
    // convention. It logs level, size and byte count as "full 0 8x8 32" and gives GL no image.
    void GLAPIENTRY RecordCompressedImage(GLenum, GLint level, GLenum, GLsizei width, GLsizei height, GLint, GLsizei size,
                                          const void*)
    {
        Calls().push_back(Format("full %d %dx%d %d", level, width, height, size));
    }
    // The counterpart for partial updates. The offsets are left out of the log, so a test can tell
    // which call was used and for which level, but not where in the level it wrote.
    void GLAPIENTRY RecordCompressedSubImage(GLenum, GLint level, GLint, GLint, GLsizei width, GLsizei height, GLenum,
                                             GLsizei size, const void*)
    {
        Calls().push_back(Format("sub %d %dx%d %d", level, width, height, size));
    }

    // A level smaller than a 4x4 block cannot be updated in place by whole blocks, so it must be
    // specified anew even when the texture exists. The byte counts also show that such a level
    // still takes a full block: 8 bytes for 2x2 and for 1x1.
    TEST_FIXTURE(TextureFixture, UploadTexture2D_CompressedLevelsBelowABlock_AreAlwaysFullySpecified)
    {
        NORVO_SKIP_TEST_UNLESS(driverMakesContexts, kNoCompatibilityContextGL);
        REQUIRE CHECK(device != nullptr);
        GetGraphicsCaps().supportsS3TCCompression = true;
        // The replacements go in only once the device exists, and the guards restore both pointers
        // when the test ends.
        ScopedEntryPoint<PFNGLCOMPRESSEDTEXIMAGE2DPROC> full(__glewCompressedTexImage2D, &RecordCompressedImage);
        ScopedEntryPoint<PFNGLCOMPRESSEDTEXSUBIMAGE2DPROC> sub(__glewCompressedTexSubImage2D, &RecordCompressedSubImage);
        // 8x8, 4x4, 2x2, 1x1 of DXT1: 4 blocks, then one block each.
        const std::vector<uint8_t> data(32 + 8 + 8 + 8, 0);
        const TextureID id = NewID();
        Calls().clear();
        // On a fresh ID there is nothing to update, so all four levels must arrive as full
        // specifications.
        device->UploadTexture2D(id, kTexDim2D, data.data(), int(data.size()), 8, 8, kTexFormatDXT1, 4, 0, kTexUsageNone,
                                kTexColorSpaceLinear);
        CHECK((std::vector<std::string>{ "full 0 8x8 32", "full 1 4x4 8", "full 2 2x2 8", "full 3 1x1 8" }) == Calls());
        Calls().clear();
        // The same call again, with the texture now in place: 8x8 and 4x4 consist of whole blocks
        // and become partial updates, while 2x2 and 1x1 remain full.
        device->UploadTexture2D(id, kTexDim2D, data.data(), int(data.size()), 8, 8, kTexFormatDXT1, 4, 0, kTexUsageNone,
                                kTexColorSpaceLinear);
        CHECK((std::vector<std::string>{ "sub 0 8x8 32", "sub 1 4x4 8", "full 2 2x2 8", "full 3 1x1 8" }) == Calls());
        device->DeleteTexture(id);
        // Errors are discarded here, not checked, because the compressed images were only recorded
        // and GL holds no storage for them.
        DrainErrors();
    }

    TEST_FIXTURE(TextureFixture, Uploads_ThatWouldReadPastTheirDataOrTheFormatTable_AreRefused)
    {
        NORVO_SKIP_TEST_UNLESS(driverMakesContexts, kNoCompatibilityContextGL);
        REQUIRE CHECK(device != nullptr);
        // Set so that the volume case does not depend on what the driver reports and gets as far
        // as its size check.
        GetGraphicsCaps().supports3DTextures = true;
        const std::vector<uint8_t> data(64, 1);
        const uint8_t* bytes = data.data();
        // Each row pairs a faulty upload with the exact message it must log. Formats 28 and 60 lie
        // beyond the 21 rows of the format table. A 2x2 RGBA32 cube face needs 16 bytes, so a face
        // size of 8 is refused even though the total is larger; the 2x2x8 volume needs 2 * 2 * 8 *
        // 4 = 128 bytes.
        const struct
        {
            const char* message;
            std::function<void(GfxDevice&, TextureID)> upload;
        } kCases[] = {
            { "Incorrect texture dimension!",
              [bytes](GfxDevice& d, TextureID id) { d.UploadTexture2D(id, kTexDim3D, bytes, 64, 4, 4, kTexFormatRGBA32, 1, 0, kTexUsageNone, kTexColorSpaceLinear); } },
            // 4x4 then 2x2 RGBA32 need 80 bytes.
            { "Texture upload refused: 64 bytes given, the mip levels need 80.",
              [bytes](GfxDevice& d, TextureID id) { d.UploadTexture2D(id, kTexDim2D, bytes, 64, 4, 4, kTexFormatRGBA32, 2, 0, kTexUsageNone, kTexColorSpaceLinear); } },
            { "Texture format 28 cannot be uploaded on OpenGL.",
              [bytes](GfxDevice& d, TextureID id) { d.UploadTexture2D(id, kTexDim2D, bytes, 64, 4, 4, 28, 1, 0, kTexUsageNone, kTexColorSpaceLinear); } },
            { "Texture format 60 cannot be uploaded on OpenGL.",
              [bytes](GfxDevice& d, TextureID id) { d.UploadTextureCube(id, bytes, 64, 8, 2, 60, 1, 0, kTexColorSpaceLinear); } },
            // Six faces of 16 bytes need 96.
            { "Texture upload refused: 64 bytes given, the mip levels need 96.",
              [bytes](GfxDevice& d, TextureID id) { d.UploadTextureCube(id, bytes, 64, 16, 2, kTexFormatRGBA32, 1, 0, kTexColorSpaceLinear); } },
            { "Texture upload refused: a cube face holds 8 bytes, its mip levels need 16.",
              [bytes](GfxDevice& d, TextureID id) { d.UploadTextureCube(id, bytes, 64, 8, 2, kTexFormatRGBA32, 1, 0, kTexColorSpaceLinear); } },
            { "Texture upload refused: 64 bytes given, the mip levels need 128.",
              [bytes](GfxDevice& d, TextureID id) { d.UploadTexture3D(id, bytes, 64, 2, 2, 8, kTexFormatRGBA32, 1, 0); } },
        };
        for (const auto& c : kCases)
        {
            const TextureID id = NewID();
            // The message has to be announced before the upload, which logs it at once.
            ExpectLogMessageTriggeredByTest(LogType_Error, c.message);
            c.upload(*device, id);
            // A refusal must come before the record is created. The ID still has no GL texture,
            // which is why the loop deletes nothing.
            CHECK_EQUAL(0, int(device->GetNativeTexturePointer(id)));
        }

        // A sub-rectangle larger than its data, on an existing texture.
        const TextureID id = NewID();
        // 4x4 RGBA32 is exactly 64 bytes, so this upload is accepted; data that just fits is no
        // error. The partial update after it covers the same rectangle with 16 bytes and must be
        // refused.
        device->UploadTexture2D(id, kTexDim2D, bytes, 64, 4, 4, kTexFormatRGBA32, 1, 0, kTexUsageNone, kTexColorSpaceLinear);
        ExpectLogMessageTriggeredByTest(LogType_Error, "Texture upload refused: 16 bytes given, the mip levels need 64.");
        device->UploadTextureSubData2D(id, bytes, 16, 0, 0, 0, 4, 4, kTexFormatRGBA32, kTexColorSpaceLinear);
        device->DeleteTexture(id);
        CHECK_EQUAL(GLenum(GL_NO_ERROR), DrainErrors());
    }

    // One texture sits on units 0 and 3 with another between them on unit 1, so clearing just the
    // first match, or clearing all units, would both fail.
    TEST_FIXTURE(TextureFixture, DeleteTexture_ForgetsEveryUnitHoldingIt_AndOnlyIt)
    {
        NORVO_SKIP_TEST_UNLESS(driverMakesContexts, kNoCompatibilityContextGL);
        REQUIRE CHECK(device != nullptr);
        const TextureID doomed = NewID(), kept = NewID();
        device->SetTextureParams(doomed, kTexDim2D, kTexFilterNearest, kTexWrapRepeat, 1, 0, false, kTexColorSpaceLinear, kShadowSamplingNone);
        device->SetTextureParams(kept, kTexDim2D, kTexFilterNearest, kTexWrapRepeat, 1, 0, false, kTexColorSpaceLinear, kShadowSamplingNone);
        GfxTextureParam params[3];
        params[0].textureUnit = 0;
        params[0].textureID = doomed;
        params[1].textureUnit = 1;
        params[1].textureID = kept;
        params[2].textureUnit = 3;
        params[2].textureID = doomed;
        device->SetTextures(kShaderFragment, 3, params);
        // The names are fetched while the records exist; after the deletion the device answers 0
        // for the ID and the old name could no longer be asked for.
        const GLuint doomedName = GLuint(device->GetNativeTexturePointer(doomed));
        const GLuint keptName = GLuint(device->GetNativeTexturePointer(kept));
        CHECK_EQUAL(doomedName, device->GetState().boundTextures[3]);

        device->DeleteTexture(doomed);
        // GL may hand out a deleted name again. An entry left in the record could then pass for a
        // binding of the new texture, so the units must be marked invalid.
        CHECK_EQUAL(DeviceStateGL::kInvalid, device->GetState().boundTextures[0]);
        CHECK_EQUAL(DeviceStateGL::kInvalid, device->GetState().boundTextures[3]);
        CHECK_EQUAL(keptName, device->GetState().boundTextures[1]);
        CHECK_EQUAL(0, int(device->GetNativeTexturePointer(doomed)));
        CHECK(!glIsTexture(doomedName));
        device->DeleteTexture(kept);
        CHECK_EQUAL(GLenum(GL_NO_ERROR), DrainErrors());
    }

    TEST_FIXTURE(TextureFixture, RegisterNativeTexture_KeepsAnExistingRecord_UnregisterLeavesTheGLTexture)
    {
        NORVO_SKIP_TEST_UNLESS(driverMakesContexts, kNoCompatibilityContextGL);
        REQUIRE CHECK(device != nullptr);
        GLuint native = 0;
        // This only reserves a name. GL makes it a texture when it is first bound, so the
        // SetTextures call further down is needed for glIsTexture to say yes.
        glGenTextures(1, &native);
        const TextureID id = NewID();
        device->RegisterNativeTexture(id, intptr_t(native), kTexDim2D);
        CHECK_EQUAL(int(native), int(device->GetNativeTexturePointer(id)));
        // A second registration for the same ID must change nothing. The other name is never given
        // to GL; it only has to differ from the first.
        device->RegisterNativeTexture(id, intptr_t(native + 100), kTexDim2D);
        CHECK_EQUAL(int(native), int(device->GetNativeTexturePointer(id)));
        GfxTextureParam param;
        param.textureID = id;
        device->SetTextures(kShaderFragment, 1, &param);
        device->UnregisterNativeTexture(id);
        CHECK_EQUAL(0, int(device->GetNativeTexturePointer(id)));
        CHECK(glIsTexture(native));
        // Unregistering drops the device's record but not the GL object, so the test that
        // generated the texture also deletes it.
        glDeleteTextures(1, &native);
        CHECK_EQUAL(GLenum(GL_NO_ERROR), DrainErrors());
    }

    TEST_FIXTURE(TextureFixture, ReadbackImage_FillsTheImage_RefusesRectanglesOutsideIt)
    {
        NORVO_SKIP_TEST_UNLESS(driverMakesContexts, kNoCompatibilityContextGL);
        REQUIRE CHECK(device != nullptr);
        device->Clear(kGfxClearColor, ColorRGBAf(1, 0, 0, 1), 1.0F, 0);
        Image image(4, 4, kTexFormatRGBA32);
        // Starts from zero so that pixels outside the destination rectangle can be told from the
        // red that is read back.
        image.ClearImage(ColorRGBA32(0, 0, 0, 0));
        // Copies 2x2 pixels to column 2, row 2, so rows 2 and 3 change in columns 2 and 3. Pixel
        // (3, 3) must be red afterwards and pixel (1, 1) still 0.
        CHECK(device->ReadbackImage(image, 0, 0, 2, 2, 2, 2));
        CHECK_EQUAL(255, int(image.GetRowPtr(3)[3 * 4]));
        CHECK_EQUAL(0, int(image.GetRowPtr(1)[1 * 4]));

        ExpectLogMessageTriggeredByTest(LogType_Error, "Cannot read back a rectangle that does not fit the image.");
        // Four columns starting at column 1 would end at 5 in an image 4 wide. The call must
        // return false and not write past the rows.
        CHECK(!device->ReadbackImage(image, 0, 0, 4, 4, 1, 0));

        // Float pixels come back alpha first.
        Image floats(1, 1, kTexFormatARGBFloat);
        CHECK(device->ReadbackImage(floats, 0, 0, 1, 1, 0, 0));
        float argb[4] = {};
        memcpy(argb, floats.GetImageData(), sizeof(argb));
        CHECK_EQUAL(1.0F, argb[0]);
        // The element that proves the reordering: opaque red is 1, 0, 0, 1 as RGBA and 1, 1, 0, 0
        // as ARGB, so index 0 is 1 either way and index 1 is not.
        CHECK_EQUAL(1.0F, argb[1]);
        CHECK_EQUAL(0.0F, argb[2]);
        CHECK_EQUAL(GLenum(GL_NO_ERROR), DrainErrors());
    }

    GLint s_TileSize = 128;
    // Answers any query with the same single number, so tile width and tile height both come out
    // as 128.
    void GLAPIENTRY FakeInternalFormat(GLenum, GLenum, GLenum, GLsizei, GLint* value) { *value = s_TileSize; }
    void GLAPIENTRY RecordStorage(GLenum, GLsizei levels, GLenum, GLsizei width, GLsizei height)
    {
        Calls().push_back(Format("storage %d %dx%d", levels, width, height));
    }
    // Logs level, offset, size and the commit flag, so "commit 0 128,128 128x128 1" commits a tile
    // and a final 0 releases it.
    void GLAPIENTRY RecordCommitment(GLenum, GLint level, GLint x, GLint y, GLint, GLsizei width, GLsizei height, GLsizei,
                                     GLboolean commit)
    {
        Calls().push_back(Format("commit %d %d,%d %dx%d %d", level, x, y, width, height, int(commit)));
    }

    // The renderer has no sparse textures: storage and commitment are
    // recorded, the rest reaches it (its refusals are drained).
    struct SparseFixture : public TextureFixture
    {
        // The base fixture is built first and destroyed last, so the fakes go in after its setup
        // and the real pointers are back before its teardown.
        SparseFixture()
            : format(__glewGetInternalformativ, &FakeInternalFormat), storage(__glewTexStorage2D, &RecordStorage),
              commitment(__glewTexPageCommitmentARB, &RecordCommitment)
        {
            Calls().clear();
        }
        ScopedEntryPoint<PFNGLGETINTERNALFORMATIVPROC> format;
        ScopedEntryPoint<PFNGLTEXSTORAGE2DPROC> storage;
        ScopedEntryPoint<PFNGLTEXPAGECOMMITMENTARBPROC> commitment;
    };

    TEST_FIXTURE(SparseFixture, CreateSparseTexture_RefusesAlpha8AndSizesOffTheTileGrid)
    {
        NORVO_SKIP_TEST_UNLESS(driverMakesContexts, kNoCompatibilityContextGL);
        REQUIRE CHECK(device != nullptr);
        ExpectLogMessageTriggeredByTest(LogType_Error,
                                        "Sparse textures on OpenGL must be multiple of tile size. Tile size for this "
                                        "format is 128x128; trying to create texture of size 1000x1000");
        // 1000 is 7 * 128 + 104 and so off the tile grid. A refusal is reported as a tile size of
        // 1x1.
        SparseTextureInfo info = device->CreateSparseTexture(NewID(), 1000, 1000, kTexFormatRGBA32, 1, kTexColorSpaceLinear);
        CHECK(info.tileWidth == 1 && info.tileHeight == 1);
        ExpectLogMessageTriggeredByTest(LogType_Error, "Sparse textures on OpenGL can't use Alpha8 format");
        // 256 is two whole tiles, so only the format can be the reason for this refusal.
        info = device->CreateSparseTexture(NewID(), 256, 256, kTexFormatAlpha8, 1, kTexColorSpaceLinear);
        CHECK(info.tileWidth == 1 && info.tileHeight == 1);
        // Both refusals must come before any storage is allocated or committed.
        CHECK(Calls().empty());
        DrainErrors();
    }

    TEST_FIXTURE(SparseFixture, UploadSparseTextureTile_CommitsWholeTiles_RefusesDataShorterThanATile)
    {
        NORVO_SKIP_TEST_UNLESS(driverMakesContexts, kNoCompatibilityContextGL);
        REQUIRE CHECK(device != nullptr);
        const TextureID id = NewID();
        // One sparse level reported: the tail from level 1 is committed at once.
        const SparseTextureInfo info = device->CreateSparseTexture(id, 256, 256, kTexFormatRGBA32, 3, kTexColorSpaceLinear);
        CHECK(info.tileWidth == 128 && info.tileHeight == 128);
        // Level 1 is 256 / 2 = 128 on a side. A single commitment there stands for the tail; level
        // 2 gets no call of its own.
        CHECK((std::vector<std::string>{ "storage 3 256x256", "commit 1 0,0 128x128 1" }) == Calls());
        Calls().clear();

        const std::vector<uint8_t> tile(128 * 128 * 4, 5);
        ExpectLogMessageTriggeredByTest(LogType_Error, "Sparse texture tile upload refused: 100 bytes given, the tile needs 65536.");
        device->UploadSparseTextureTile(id, 1, 0, 0, tile.data(), 100, 512);
        // The size check must run before the commitment, or a refused upload would leave a
        // committed tile without contents.
        CHECK(Calls().empty());
        // Tile coordinates are multiplied by the tile size, so tile (1, 1) is committed at pixel
        // 128,128.
        device->UploadSparseTextureTile(id, 1, 1, 0, tile.data(), int(tile.size()), 512);
        // Null data with size 0 is no short upload but the request to release the tile, so it must
        // get past the size check that refused 100 bytes above.
        device->UploadSparseTextureTile(id, 1, 1, 0, nullptr, 0, 512);
        CHECK((std::vector<std::string>{ "commit 0 128,128 128x128 1", "commit 0 128,128 128x128 0" }) == Calls());
        device->DeleteTexture(id);
        // Without sparse support the renderer refused the sparse calls.
        DrainErrors();
    }
}
