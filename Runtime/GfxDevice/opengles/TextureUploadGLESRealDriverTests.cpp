/*
 * Uploads known colours through a real GL driver and compares the pixels that come back. The
 * fixture owns one texture: Upload makes it on first use, and Read attaches one of its levels to a
 * short-lived framebuffer. The ordinary tests build source bytes, upload them and check both the
 * pixels and that GL raised no error. The sparse test creates its texture through the sparse
 * functions instead, then hands the GL name to the fixture for reading and deletion.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/opengles/SparseTextureGLES.h"
#include "Runtime/GfxDevice/opengles/TextureEntryGLES.h"
#include "Runtime/GfxDevice/opengles/TextureUploadGLES.h"
#include "Runtime/GfxDevice/opengles/testing/RealDriverFixtureGLES.h"
#include "Runtime/GfxDevice/testing/ScopedIgnoreDriverAllocationsGL.h"
#include "Runtime/Graphics/ImageSizes.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include <vector>

// Uploads on the software renderer, read back through a framebuffer: the
// pixels that arrive are the oracle for decompression, conversion and the
// face and level layout of the source data.
namespace
{
    struct RGBA
    {
        uint8_t r, g, b, a;
    };

    // A DXT1 block of one colour (565, colour0 > colour1 selects it everywhere).
    void AppendSolidBlock(std::vector<uint8_t>& data, uint16_t color565)
    {
        // The colour is stored low byte first, so kRed becomes 00 F8. The second colour and all
        // index bits are 0, and index 0 stands for colour0 in each of the 16 texels.
        const uint8_t block[8] = { uint8_t(color565), uint8_t(color565 >> 8), 0, 0, 0, 0, 0, 0 };
        data.insert(data.end(), block, block + 8);
    }

    const uint16_t kRed = 0xF800, kGreen = 0x07E0, kBlue = 0x001F, kWhite = 0xFFFF, kYellow = 0xFFE0, kCyan = 0x07FF,
                   kMagenta = 0xF81F;

    // Widens each channel by repeating its top bits: 31 gives 248 | 7 = 255 and 63 gives 252 | 3 =
    // 255. The colours above have every channel at zero or full, so a decoder that rounds
    // differently in between still matches exactly.
    RGBA Expand(uint16_t color565)
    {
        const int r = color565 >> 11, g = (color565 >> 5) & 63, b = color565 & 31;
        return { uint8_t(r << 3 | r >> 2), uint8_t(g << 2 | g >> 4), uint8_t(b << 3 | b >> 2), 255 };
    }

    struct UploadRealFixture : RealDriverFixtureGLES
    {
        // Runs before the base fixture is torn down, so api can still be used here.
        ~UploadRealFixture()
        {
            if (Ready())
                api->DeleteTexture(texture);
        }

        int Upload(TextureDimension dimension, TextureFormat format, const std::vector<uint8_t>& data, int faceSize,
                   int width, int height, int mips)
        {
            ScopedIgnoreDriverAllocationsGL ignore;
            // The first call fixes the dimension of the texture, so one test can upload to one
            // kind of target only.
            if (texture == 0)
                texture = api->GenTexture(dimension);
            logtest::LogCapture log;
            return gles::UploadTexture(api, texture, dimension, format, data.data(), faceSize, width, height, 1, mips, 0,
                                       kTexColorSpaceLinear, kTexUsageNone);
        }

        // Returns the level as RGBA bytes with the first uploaded row first, whatever format it is
        // stored in; a format without alpha reads back as 255.
        std::vector<RGBA> Read(GLenum target, int level, int width, int height)
        {
            ScopedIgnoreDriverAllocationsGL ignore;
            const AttachmentDescGLES color = { GL_COLOR_ATTACHMENT0, target, texture, level, 1 };
            GLuint framebuffer = api->CreateFramebuffer(1, &color);
            std::vector<RGBA> pixels(size_t(width * height));
            api->BindFramebuffer(gl::kReadFramebuffer, framebuffer);
            api->glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
            // Both framebuffer bindings are put back to 0 before the deletion, so neither still
            // names the framebuffer.
            api->BindFramebuffer(gl::kReadFramebuffer, 0);
            api->BindFramebuffer(gl::kDrawFramebuffer, 0);
            api->DeleteFramebuffer(framebuffer, 0);
            return pixels;
        }

        GLuint texture = 0;
    };

    bool Same(const RGBA& a, const RGBA& b)
    {
        return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
    }
}

SUITE(TextureUploadGLESRealDriver)
{
    TEST_FIXTURE(UploadRealFixture, DecompressedDXT1_UnevenLevelKeepsItsRows_SmallLevelsFollowInTheData)
    {
        REQUIRE CHECK(Ready());
        // Forces the CPU decoder even on a driver that takes DXT1 itself. It has to come before
        // the upload, which reads the capability when called.
        GetGraphicsCaps().supportsTextureFormat[kTexFormatDXT1] = false;
        // 6 x 6: four blocks, each a colour; then 3 x 3 and 1 x 1 of one block each.
        std::vector<uint8_t> data;
        for (uint16_t color : { kRed, kGreen, kBlue, kWhite, kYellow, kCyan })
            AppendSolidBlock(data, color);
        // Six blocks of 8 bytes go in, 48 in all, and 184 bytes of RGBA32 are stored.
        CHECK_EQUAL((36 + 9 + 1) * 4, Upload(kTexDim2D, kTexFormatDXT1, data, 0, 6, 6, 3));

        const std::vector<RGBA> level0 = Read(GL_TEXTURE_2D, 0, 6, 6);
        const uint16_t blocks[2][2] = { { kRed, kGreen }, { kBlue, kWhite } };
        int wrong = 0;
        // Pixel (5, 1) lies in block column 1, row 0, and must be green. Of the right and lower
        // blocks only two columns or rows are inside the level, so rows written 8 pixels wide
        // instead of 6 would show up as wrong pixels.
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 6; ++x)
                wrong += Same(level0[size_t(y * 6 + x)], Expand(blocks[y / 4][x / 4])) ? 0 : 1;
        CHECK_EQUAL(0, wrong);
        for (const RGBA& pixel : Read(GL_TEXTURE_2D, 1, 3, 3))
            CHECK(Same(pixel, Expand(kYellow)));
        CHECK(Same(Read(GL_TEXTURE_2D, 2, 1, 1)[0], Expand(kCyan)));
        CHECK_EQUAL(GLenum(GL_NO_ERROR), DrainErrors());
    }

    TEST_FIXTURE(UploadRealFixture, DecompressedCube_ReadsEachFaceFromItsOwnChain)
    {
        REQUIRE CHECK(Ready());
        GetGraphicsCaps().supportsTextureFormat[kTexFormatDXT1] = false;
        const uint16_t faces[6] = { kRed, kGreen, kBlue, kWhite, kYellow, kMagenta };
        const int mips = CalculateMipMapCount3D(64, 64, 1);
        const int faceSize = CalculateImageMipMapSize(64, 64, kTexFormatDXT1);
        std::vector<uint8_t> data;
        // A face's chain of seven levels takes 2048 + 512 + 128 + 32 + 8 + 8 + 8 = 2744 bytes, or
        // 343 blocks, all in that face's colour. A read that strays into another face's chain
        // therefore changes the colour.
        for (uint16_t color : faces)
            for (int block = 0; block < faceSize / 8; ++block)
                AppendSolidBlock(data, color);
        Upload(kTexDimCUBE, kTexFormatDXT1, data, faceSize, 64, 64, mips);
        for (int face = 0; face < 6; ++face)
        {
            const GLenum target = GL_TEXTURE_CUBE_MAP_POSITIVE_X + face;
            const std::vector<RGBA> top = Read(target, 0, 64, 64);
            // The two corners cover the start and end of level 0, and the 1 x 1 level covers the
            // end of the chain, where a wrong step between levels would have added up.
            CHECK(Same(top[0], Expand(faces[face])));
            CHECK(Same(top[64 * 64 - 1], Expand(faces[face])));
            CHECK(Same(Read(target, mips - 1, 1, 1)[0], Expand(faces[face])));
        }
        CHECK_EQUAL(GLenum(GL_NO_ERROR), DrainErrors());
    }

    TEST_FIXTURE(UploadRealFixture, BGR24_ArrivesInItsOwnColours)
    {
        REQUIRE CHECK(Ready());
        // 3 x 2 pixels of B, G, R bytes: odd rows of 9 bytes.
        const uint8_t bgr[6][3] = { { 255, 0, 0 }, { 0, 128, 255 }, { 10, 20, 30 },
                                    { 0, 255, 0 }, { 1, 2, 3 }, { 200, 100, 50 } };
        std::vector<uint8_t> data;
        for (const auto& pixel : bgr)
            data.insert(data.end(), pixel, pixel + 3);
        // RGB24 keeps three bytes a pixel, so 18 bytes are stored. GL's default unpack alignment
        // of 4 would take each 9-byte row as 12 bytes and shift the second row.
        CHECK_EQUAL(18, Upload(kTexDim2D, kTexFormatBGR24, data, 0, 3, 2, 1));
        const std::vector<RGBA> pixels = Read(GL_TEXTURE_2D, 0, 3, 2);
        for (int i = 0; i < 6; ++i)
        {
            // Red is the third source byte: 0, 128, 255 must come back as 255, 128, 0.
            const RGBA expected = { bgr[i][2], bgr[i][1], bgr[i][0], 255 };
            CHECK(Same(expected, pixels[size_t(i)]));
        }
        CHECK_EQUAL(GLenum(GL_NO_ERROR), DrainErrors());
    }

    TEST_FIXTURE(UploadRealFixture, SparseTile_CommittedAndFilled_OrRefusedWithoutSparseTextures)
    {
        REQUIRE CHECK(Ready());
        // Only a map this test set up is cleaned up again; one that was already there is left to
        // its owner.
        const bool ownsIdMap = !TextureIdMap::IsInitialized();
        if (ownsIdMap)
            TextureIdMap::Initialize();
        const TextureID id(9001);
        if (!api->QueryExtension("GL_ARB_sparse_texture"))
        {
            ExpectLogMessageTriggeredByTest(LogType_Error, "Sparse textures are not supported by this OpenGL context");
            // A refusal is answered with a 1 x 1 tile size, and no sparse entry is kept for the
            // ID.
            CHECK_EQUAL(1, CreateSparseTextureGLES(id, 256, 256, gl::kTexFormatRGBA8, 1).tileWidth);
            CHECK(FindSparseTextureGLES(id) == nullptr);
            if (ownsIdMap)
                TextureIdMap::Cleanup();
            return;
        }
        // Page sizes differ between drivers, so the texture and the tile are measured in pages
        // asked from this one.
        GLint pageWidth = 0, pageHeight = 0;
        api->glGetInternalformativ(GL_TEXTURE_2D, GL_RGBA8, GL_VIRTUAL_PAGE_SIZE_X_ARB, 1, &pageWidth);
        api->glGetInternalformativ(GL_TEXTURE_2D, GL_RGBA8, GL_VIRTUAL_PAGE_SIZE_Y_ARB, 1, &pageHeight);
        {
            ScopedIgnoreDriverAllocationsGL ignore;
            // Two pages wide, so that a tile placed in column 1 can be told from one placed at the
            // origin.
            const SparseTextureInfo tiles = CreateSparseTextureGLES(id, 2 * pageWidth, pageHeight, gl::kTexFormatRGBA8, 1);
            CHECK_EQUAL(pageWidth, tiles.tileWidth);
            std::vector<uint8_t> tile(size_t(pageWidth * pageHeight) * 4, 0);
            for (size_t i = 0; i < tile.size(); i += 4)
                tile[i] = tile[i + 3] = 255;
            UploadSparseTextureTileGLES(id, 1, 0, 0, tile.data(), int(tile.size()), 0);
        }
        // From here the fixture's destructor deletes the GL texture, which is why the record is
        // erased below with deleteTexture false.
        texture = gles::QueryTextureEntry(id)->name;
        const std::vector<RGBA> pixels = Read(GL_TEXTURE_2D, 0, 2 * pageWidth, 1);
        // The first pixel of the second page. The first page was never committed, so its contents
        // are undefined and are not compared.
        CHECK(Same(pixels[size_t(pageWidth)], RGBA{ 255, 0, 0, 255 }));
        CHECK_EQUAL(GLenum(GL_NO_ERROR), DrainErrors());
        DeleteSparseTextureGLES(id);
        gles::EraseTextureEntry(*api, id, false);
        if (ownsIdMap)
            TextureIdMap::Cleanup();
    }
}
