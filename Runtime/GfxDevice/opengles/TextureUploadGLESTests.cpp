/*
 * Checks on a fake driver which GL calls the uploader and the sparse texture functions make, with
 * which formats, sizes and data pointers. The tests set capabilities through Caps(), make one call
 * and then look up the recorded GL calls by name; args holds the GL function's parameters in their
 * order, counted from 0. A data pointer equal to the source address means the bytes were passed on
 * in place, a different one that they went through the temporary buffer. The sparse fixture adds a
 * TextureID map and made-up page sizes.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/opengles/SparseTextureGLES.h"
#include "Runtime/GfxDevice/opengles/TextureEntryGLES.h"
#include "Runtime/GfxDevice/opengles/TextureUploadGLES.h"
#include "Runtime/GfxDevice/opengles/testing/FakeApiFixtureGLES.h"
#include "Runtime/Graphics/ImageSizes.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include <vector>

// Texture uploads and sparse tiles on the fake driver: what reaches GL, in
// which format, from which bytes.
namespace
{
    struct UploadFixture : FakeApiFixtureGLES
    {
        UploadFixture() { Init(); }

        // The texture name 5 is only a number to the fake driver; no texture is generated for it.
        int Upload(TextureDimension dimension, TextureFormat format, const void* data, int faceSize, int width,
                   int height, int depth, int mips)
        {
            logtest::LogCapture log;
            const int bytes = gles::UploadTexture(&api, 5, dimension, format, data, faceSize, width, height, depth, mips,
                                                  0, kTexColorSpaceLinear, kTexUsageNone);
            // Holds the log of the latest upload only, so a test has to look at it before
            // uploading again.
            logText = log.Text();
            return bytes;
        }

        // Level uploads (immutable storage: sub-images) in call order.
        std::vector<FakeCallGLES> LevelUploads() const { return driver.Calls("glTexSubImage2D"); }

        std::string logText;
    };

    struct SparseFixture : UploadFixture
    {
        // Remembers whether the ID map was set up here, so that the destructor does not clean up a
        // map that existed before.
        SparseFixture() : ownsIdMap(!TextureIdMap::IsInitialized())
        {
            if (ownsIdMap)
                TextureIdMap::Initialize();
            // The fake driver answers the page queries with these values: tiles of 64 x 32 and two
            // sparse levels, so that in a four-level texture levels 2 and 3 form the mip tail.
            driver.integers[GL_VIRTUAL_PAGE_SIZE_X_ARB] = 64;
            driver.integers[GL_VIRTUAL_PAGE_SIZE_Y_ARB] = 32;
            driver.integers[GL_NUM_SPARSE_LEVELS_ARB] = 2;
        }
        ~SparseFixture()
        {
            // Both calls come before the map is cleaned up, because the record is found and
            // unregistered through it. An ID without a record is passed over by EraseTextureEntry,
            // so this also suits tests whose creation was refused.
            DeleteSparseTextureGLES(kTexture);
            gles::EraseTextureEntry(api, kTexture, false);
            if (ownsIdMap)
                TextureIdMap::Cleanup();
        }

        const TextureID kTexture = TextureID(77);
        bool ownsIdMap;
    };
}

SUITE(TextureUploadGLES)
{
    TEST_FIXTURE(UploadFixture, UploadFormat_FollowsTheCapabilities)
    {
        struct Case
        {
            TextureFormat format;
            int swizzle;
            bool notCore;
            bool floatSupported;
            bool bgraSupported;
            TextureFormat expected;
        };
        // The three Alpha8 rows change one condition at a time: no swizzle on a core level gives
        // RGBA32, while a swizzle value of 2 or the notCore flag keeps the format. The float and
        // BGRA32 rows come in pairs that differ in their own support flag. The last two rows show
        // that other formats pass through unchanged.
        const Case cases[] = {
            { kTexFormatAlpha8, 0, false, false, false, kTexFormatRGBA32 },
            { kTexFormatAlpha8, 2, false, false, false, kTexFormatAlpha8 },
            { kTexFormatAlpha8, 0, true, false, false, kTexFormatAlpha8 },
            { kTexFormatARGB4444, 2, false, true, true, kTexFormatRGBA4444 },
            { kTexFormatARGB32, 2, false, true, true, kTexFormatRGBA32 },
            { kTexFormatARGBFloat, 2, false, true, false, kTexFormatARGBFloat },
            { kTexFormatARGBFloat, 2, false, false, false, kTexFormatRGBA32 },
            { kTexFormatBGR24, 2, false, true, true, kTexFormatRGB24 },
            { kTexFormatBGRA32, 2, false, false, true, kTexFormatBGRA32 },
            { kTexFormatBGRA32, 2, false, false, false, kTexFormatRGBA32 },
            { kTexFormatRGB565, 0, false, false, false, kTexFormatRGB565 },
            { kTexFormatRGBAHalf, 0, false, false, false, kTexFormatRGBAHalf },
        };
        for (const Case& c : cases)
        {
            // Each case sets all four capabilities, so nothing carries over from the row before.
            Caps().gles.textureSwizzle = c.swizzle;
            Caps().gles.isNotCoreLevel = c.notCore;
            Caps().supportsTextureFormat[kTexFormatARGBFloat] = c.floatSupported;
            Caps().supportsTextureFormat[kTexFormatBGRA32] = c.bgraSupported;
            CHECK_EQUAL(c.expected, gles::GetUploadTextureFormat(c.format));
        }
        // Compressed formats the device cannot sample become RGBA32.
        Caps().supportsTextureFormat[kTexFormatDXT5] = false;
        CHECK_EQUAL(kTexFormatRGBA32, gles::GetUploadTextureFormat(kTexFormatDXT5));
        // Switching support back on within the test shows that the answer follows the capability
        // record at each call and is not remembered.
        Caps().supportsTextureFormat[kTexFormatDXT5] = true;
        CHECK_EQUAL(kTexFormatDXT5, gles::GetUploadTextureFormat(kTexFormatDXT5));
    }

    TEST_FIXTURE(UploadFixture, BGR24_IsStoredAsRGB24_CountedInItsBytes_WithoutASwizzle)
    {
        std::vector<uint8_t> data(size_t(CalculateImageMipMapSize(8, 8, kTexFormatBGR24)), 0x40);
        const int bytes = Upload(kTexDim2D, kTexFormatBGR24, data.data(), 0, 8, 8, 1, 4);
        // Both formats take three bytes a pixel, so the whole 8 x 8 chain is (64 + 16 + 4 + 1) * 3
        // = 255 bytes before and after the conversion.
        CHECK_EQUAL(CalculateImageMipMapSize(8, 8, kTexFormatRGB24), bytes);
        const std::vector<FakeCallGLES> storage = driver.Calls("glTexStorage2D");
        REQUIRE CHECK_EQUAL(1u, storage.size());
        // Argument 2 of glTexStorage2D is the internal format.
        CHECK_EQUAL(int64_t(GL_RGB8), storage[0].args[2]);
        const std::vector<FakeCallGLES> levels = LevelUploads();
        REQUIRE CHECK_EQUAL(4u, levels.size());
        for (int level = 0; level < 4; ++level)
        {
            // Arguments 1, 4 and 6 of glTexSubImage2D are the level, the width and the pixel
            // format; argument 8 is the data pointer.
            CHECK_EQUAL(level, levels[level].args[1]);
            CHECK_EQUAL(int64_t(8 >> level), levels[level].args[4]);
            CHECK_EQUAL(int64_t(GL_RGB), levels[level].args[6]);
            // Converted into the temporary buffer, not read in place.
            CHECK(levels[level].args[8] != int64_t(intptr_t(data.data())));
        }
        // The converted pixels are RGB already: a BGR swizzle would swap them back.
        for (const FakeCallGLES& call : driver.Calls("glTexParameteri"))
            CHECK(call.args[1] != GL_TEXTURE_SWIZZLE_R && call.args[1] != GL_TEXTURE_SWIZZLE_B);

        // Alpha8 with swizzling keeps its format and gets its swizzle.
        driver.ClearCalls();
        // With swizzling available Alpha8 is its own upload format, which is the one case in which
        // the uploader sets the source format's swizzle.
        Caps().gles.textureSwizzle = 2;
        Upload(kTexDim2D, kTexFormatAlpha8, data.data(), 0, 4, 4, 1, 1);
        int swizzles = 0;
        for (const FakeCallGLES& call : driver.Calls("glTexParameteri"))
            swizzles += call.args[1] == GL_TEXTURE_SWIZZLE_A ? 1 : 0;
        CHECK_EQUAL(1, swizzles);
        REQUIRE CHECK_EQUAL(1u, LevelUploads().size());
        // No conversion took place, so GL is given the caller's own address.
        CHECK_EQUAL(int64_t(intptr_t(data.data())), LevelUploads()[0].args[8]);
    }

    TEST_FIXTURE(UploadFixture, Cube_ReadsEachFaceAtItsOffset_LevelsFollowInsideTheFace)
    {
        // One face's chain is (4096 + 1024 + 256 + 64 + 16 + 4 + 1) * 4 = 21844 bytes in seven
        // levels.
        const int faceSize = CalculateImageMipMapSize(64, 64, kTexFormatRGBA32);
        std::vector<uint8_t> data(size_t(faceSize) * 6 + 64);
        const int mips = CalculateMipMapCount3D(64, 64, 1);
        const int bytes = Upload(kTexDimCUBE, kTexFormatRGBA32, data.data(), faceSize, 64, 64, 1, mips);
        CHECK_EQUAL(6 * faceSize, bytes);
        const std::vector<FakeCallGLES> levels = LevelUploads();
        // Six faces of seven levels make 42 uploads.
        REQUIRE CHECK_EQUAL(size_t(6 * mips), levels.size());
        for (int face = 0; face < 6; ++face)
        {
            for (int level = 0; level < mips; ++level)
            {
                // The uploader finishes all levels of a face before the next face. Call 8 is thus
                // face 1, level 1, and must read at 21844 + 16384 = 38228 bytes from the start.
                const FakeCallGLES& call = levels[size_t(face * mips + level)];
                CHECK_EQUAL(int64_t(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face), call.args[0]);
                CHECK_EQUAL(level, call.args[1]);
                const int64_t expected = int64_t(intptr_t(data.data())) + int64_t(face) * faceSize +
                    CalculateMipMapOffset(64, 64, kTexFormatRGBA32, level);
                CHECK_EQUAL(expected, call.args[8]);
            }
        }
    }

    TEST_FIXTURE(UploadFixture, LevelSizes_ClampToOnePerAxis_And3DSlicesShrinkToo)
    {
        std::vector<uint8_t> data(4096);
        Upload(kTexDim2D, kTexFormatRGBA32, data.data(), 0, 8, 2, 1, 4);
        const std::vector<FakeCallGLES> levels = LevelUploads();
        REQUIRE CHECK_EQUAL(4u, levels.size());
        // The short axis reaches 1 at level 1 and stays there while the width goes on halving.
        const int64_t expected[4][2] = { { 8, 2 }, { 4, 1 }, { 2, 1 }, { 1, 1 } };
        for (int level = 0; level < 4; ++level)
        {
            CHECK_EQUAL(expected[level][0], levels[level].args[4]);
            CHECK_EQUAL(expected[level][1], levels[level].args[5]);
        }

        // Without texture storage every 3D level is specified whole.
        Caps().gles.hasTextureStorage = false;
        // The uploader takes the immutable-storage flag from the translation tables and not from
        // Caps(), so the tables are dropped and built again after the capability has changed. Init
        // alone comes second because it is the step that fills them anew.
        TranslateGLES::ForgetSharedTablesForTests();
        api.translate->Init(Caps(), kGfxLevelCore45);
        driver.ClearCalls();
        const int bytes = Upload(kTexDim3D, kTexFormatRGBA32, data.data(), 0, 4, 4, 2, 3);
        const std::vector<FakeCallGLES> slices = driver.Calls("glTexImage3D");
        REQUIRE CHECK_EQUAL(3u, slices.size());
        // Depth 2, 1, 1; each level's data follows the last one's slices.
        const int64_t depths[3] = { 2, 1, 1 };
        // Level 0 has two slices of 64 bytes and level 1 one slice of 16, so the levels start at
        // 0, 128 and 144.
        const int64_t offsets[3] = { 0, 4 * 4 * 2 * 4, 4 * 4 * 2 * 4 + 2 * 2 * 4 };
        for (int level = 0; level < 3; ++level)
        {
            // In glTexImage3D argument 5 is the depth and argument 9 the data pointer.
            CHECK_EQUAL(depths[level], slices[level].args[5]);
            CHECK_EQUAL(int64_t(intptr_t(data.data())) + offsets[level], slices[level].args[9]);
        }
        // 32, 4 and 1 pixels of four bytes each: 148 bytes.
        CHECK_EQUAL((32 + 4 + 1) * 4, bytes);
    }

    TEST_FIXTURE(UploadFixture, Decompression_StoresRGBA32_TinyAndUnevenLevelsDecodeInsideTheBuffer)
    {
        Caps().supportsTextureFormat[kTexFormatDXT1] = false;
        // 6 x 6 with levels 3 x 3 and 1 x 1: the decoder writes whole 4 x 4
        // blocks, wider than each level.
        const int size = CalculateImageMipMapSize(6, 6, kTexFormatDXT1);
        // The blocks hold an arbitrary pattern, since this test looks at calls, sizes and log text
        // and not at colours.
        std::vector<uint8_t> data(size_t(size), 0xA5);
        const int bytes = Upload(kTexDim2D, kTexFormatDXT1, data.data(), 0, 6, 6, 1, 3);
        // The count is of the RGBA32 pixels stored, 184 bytes, not of the 48 bytes of DXT1 read.
        CHECK_EQUAL((36 + 9 + 1) * 4, bytes);
        CHECK(logText.find("DXT texture format is not supported, decompressing texture") != std::string::npos);
        const std::vector<FakeCallGLES> storage = driver.Calls("glTexStorage2D");
        REQUIRE CHECK_EQUAL(1u, storage.size());
        // The storage must be made in the decompressed format too; RGBA pixels could not be
        // uploaded into DXT1 storage.
        CHECK_EQUAL(int64_t(GL_RGBA8), storage[0].args[2]);
        CHECK_EQUAL(3u, LevelUploads().size());
        CHECK_EQUAL(0, driver.Count("glCompressedTexSubImage2D"));

        // A format the CPU cannot decode is uploaded black, with an error.
        driver.ClearCalls();
        Caps().supportsTextureFormat[kTexFormatETC2_RGB] = false;
        // One 4 x 4 block of ETC2_RGB is 8 bytes, so the data made for the DXT1 chain is long
        // enough to be reused.
        Upload(kTexDim2D, kTexFormatETC2_RGB, data.data(), 0, 4, 4, 1, 1);
        CHECK(logText.find("cannot be decompressed") != std::string::npos);
        // The level is still sent after the failed decode, so the texture has defined contents.
        CHECK_EQUAL(1u, LevelUploads().size());
    }

    TEST_FIXTURE(UploadFixture, UploadFits_RefusesShortData)
    {
        // (256 + 64 + 16 + 4 + 1) * 4 = 1364 bytes for the five levels.
        const int chain2D = CalculateImageMipMapSize(16, 16, kTexFormatRGBA32);
        // 64 + 16 + 16 + 16 = 112 bytes: the 2 x 2 and 1 x 1 levels still take a whole block each.
        const int face = CalculateImageMipMapSize(8, 8, kTexFormatDXT5);
        // Levels of 4 x 4 x 4, 2 x 2 x 2 and 1 x 1 x 1: 256 + 32 + 4 = 292 bytes. Counting four
        // slices at each level would ask for more and refuse the exact fit below.
        const int chain3D = 4 * 4 * 4 * 4 + 2 * 2 * 2 * 4 + 4;
        struct Case
        {
            TextureDimension dimension;
            TextureFormat format;
            int dataSize, faceSize, width, height, depth, mips;
            bool fits;
        };
        // The accepted rows give exactly the bytes needed and their neighbours one byte less, so
        // an error of a single byte in either direction fails a case.
        const Case cases[] = {
            { kTexDim2D, kTexFormatRGBA32, chain2D, 0, 16, 16, 1, 5, true },
            { kTexDim2D, kTexFormatRGBA32, chain2D - 1, 0, 16, 16, 1, 5, false },
            { kTexDim2D, kTexFormatRGBA32, -1, 0, 16, 16, 1, 1, false },
            { kTexDimCUBE, kTexFormatDXT5, 6 * face, face, 8, 8, 1, 4, true },
            { kTexDimCUBE, kTexFormatDXT5, 6 * face - 1, face, 8, 8, 1, 4, false },
            // Six faces fit, but one face's chain is longer than the face size.
            { kTexDimCUBE, kTexFormatDXT5, 6 * face, face - 1, 8, 8, 1, 4, false },
            { kTexDim3D, kTexFormatRGBA32, chain3D, 0, 4, 4, 4, 3, true },
            { kTexDim3D, kTexFormatRGBA32, chain3D - 1, 0, 4, 4, 4, 3, false },
        };
        std::vector<uint8_t> data(4096);
        for (const Case& c : cases)
        {
            // A new capture for each case, so that the message of an earlier refusal cannot be
            // taken for this one's.
            logtest::LogCapture log;
            CHECK_EQUAL(c.fits, gles::TextureUploadFits(c.dimension, c.format, data.data(), c.dataSize, c.faceSize,
                                                        c.width, c.height, c.depth, c.mips));
            // The error has to appear exactly when the upload is refused; an accepted upload must
            // not log it.
            CHECK_EQUAL(!c.fits, log.Text().find("Texture upload refused") != std::string::npos);
        }
        // Without data nothing is read.
        CHECK(gles::TextureUploadFits(kTexDim2D, kTexFormatRGBA32, nullptr, 0, 0, 16, 16, 1, 5));
    }

    TEST_FIXTURE(UploadFixture, SubData_DirectWithItsSize_ConvertedAndDecompressedInTheUploadFormat)
    {
        std::vector<uint8_t> data(1024, 0x11);
        // DXT1 is still supported here, so the rectangle goes out compressed and without a copy: 8
        // x 4 pixels are two blocks, 16 bytes.
        gles::UploadTexture2DSubData(&api, 5, kTexFormatDXT1, data.data(), 1, 4, 8, 8, 4, kTexColorSpaceLinear);
        std::vector<FakeCallGLES> calls = driver.Calls("glCompressedTexSubImage2D");
        REQUIRE CHECK_EQUAL(1u, calls.size());
        // Level, x, y, width, height, format, size, data.
        CHECK_EQUAL(1, calls[0].args[1]);
        CHECK_EQUAL(4, calls[0].args[2]);
        CHECK_EQUAL(8, calls[0].args[3]);
        CHECK_EQUAL(CalculateImageSize(8, 4, kTexFormatDXT1), calls[0].args[7]);
        CHECK_EQUAL(int64_t(intptr_t(data.data())), calls[0].args[8]);

        driver.ClearCalls();
        // A 3 x 3 rectangle has 9-byte rows in both formats; the changed data pointer below is
        // what shows that it was converted.
        gles::UploadTexture2DSubData(&api, 5, kTexFormatBGR24, data.data(), 0, 1, 2, 3, 3, kTexColorSpaceLinear);
        calls = driver.Calls("glTexSubImage2D");
        REQUIRE CHECK_EQUAL(1u, calls.size());
        CHECK_EQUAL(int64_t(GL_RGB), calls[0].args[6]);
        CHECK(calls[0].args[8] != int64_t(intptr_t(data.data())));

        driver.ClearCalls();
        Caps().supportsTextureFormat[kTexFormatDXT1] = false;
        // The rectangle is smaller than a block, yet its source is one whole 8-byte block, from
        // which 2 x 2 pixels of RGBA32 are uploaded.
        gles::UploadTexture2DSubData(&api, 5, kTexFormatDXT1, data.data(), 0, 0, 0, 2, 2, kTexColorSpaceLinear);
        CHECK_EQUAL(0, driver.Count("glCompressedTexSubImage2D"));
        calls = driver.Calls("glTexSubImage2D");
        REQUIRE CHECK_EQUAL(1u, calls.size());
        CHECK_EQUAL(int64_t(GL_RGBA), calls[0].args[6]);
        CHECK_EQUAL(int64_t(GL_UNSIGNED_BYTE), calls[0].args[7]);
    }

    TEST_FIXTURE(SparseFixture, Sparse_MipTailUploadsWithoutCommit_NullDataReleasesAndUploadsNothing)
    {
        // The levels are 256 x 128, 128 x 64, 64 x 32 and 32 x 16, of which the fake driver calls
        // the first two sparse.
        const SparseTextureInfo tiles = CreateSparseTextureGLES(kTexture, 256, 128, gl::kTexFormatRGBA8, 4);
        CHECK_EQUAL(64, tiles.tileWidth);
        CHECK_EQUAL(32, tiles.tileHeight);
        const TextureEntryGLES* entry = gles::QueryTextureEntry(kTexture);
        REQUIRE CHECK(entry != nullptr);
        CHECK(entry->name != 0);
        // The mip tail (levels 2 and 3) is committed once at creation.
        std::vector<FakeCallGLES> commits = driver.Calls("glTexPageCommitment");
        REQUIRE CHECK_EQUAL(1u, commits.size());
        CHECK_EQUAL(2, commits[0].args[1]);

        std::vector<uint8_t> tile(64 * 32 * 4);
        driver.ClearCalls();
        // The numbers after the ID are the tile's column, its row and the level. Column 1 and row
        // 2 become the pixel offsets 1 * 64 = 64 and 2 * 32 = 64.
        UploadSparseTextureTileGLES(kTexture, 1, 2, 1, tile.data(), int(tile.size()), 0);
        commits = driver.Calls("glTexPageCommitment");
        REQUIRE CHECK_EQUAL(1u, commits.size());
        // Level, x, y, z, width, height, depth, commit.
        const int64_t expected[] = { 1, 64, 64, 0, 64, 32, 1, GL_TRUE };
        // Argument 0 is the target, so the expected values begin at argument 1.
        for (int i = 0; i < 8; ++i)
            CHECK_EQUAL(expected[i], commits[0].args[size_t(i) + 1]);
        CHECK_EQUAL(1, driver.Count("glTexSubImage2D"));

        // Level 3 lies in the tail: uploaded (clamped to the level) without a commit.
        driver.ClearCalls();
        UploadSparseTextureTileGLES(kTexture, 0, 0, 3, tile.data(), int(tile.size()), 0);
        CHECK_EQUAL(0, driver.Count("glTexPageCommitment"));
        std::vector<FakeCallGLES> uploads = driver.Calls("glTexSubImage2D");
        REQUIRE CHECK_EQUAL(1u, uploads.size());
        CHECK_EQUAL(3, uploads[0].args[1]);
        // Level 3 is 256 >> 3 = 32 wide and 128 >> 3 = 16 high, less than one tile of 64 x 32, so
        // the upload shrinks to the level.
        CHECK_EQUAL(32, uploads[0].args[4]);
        CHECK_EQUAL(16, uploads[0].args[5]);

        // Null data at a sparse level releases the pages.
        driver.ClearCalls();
        UploadSparseTextureTileGLES(kTexture, 0, 0, 0, nullptr, 0, 0);
        commits = driver.Calls("glTexPageCommitment");
        REQUIRE CHECK_EQUAL(1u, commits.size());
        // Argument 8 is the commit flag; false gives the tile's pages back.
        CHECK_EQUAL(int64_t(GL_FALSE), commits[0].args[8]);
        CHECK_EQUAL(0, driver.Count("glTexSubImage2D"));
    }

    TEST_FIXTURE(SparseFixture, Sparse_RefusedSizeGivesOneByOne_AndLaterTilesAreIgnored)
    {
        // The expected message is announced before the call that logs it. A width of 100 is no
        // multiple of the 64-pixel tile.
        ExpectLogMessageTriggeredByTest(LogType_Error, "must be multiple of tile size");
        const SparseTextureInfo tiles = CreateSparseTextureGLES(kTexture, 100, 128, gl::kTexFormatRGBA8, 1);
        // 1 x 1 is the answer for a refused texture, the same as for a context without sparse
        // support.
        CHECK_EQUAL(1, tiles.tileWidth);
        CHECK_EQUAL(1, tiles.tileHeight);
        CHECK(FindSparseTextureGLES(kTexture) == nullptr);
        std::vector<uint8_t> tile(64 * 32 * 4);
        driver.ClearCalls();
        UploadSparseTextureTileGLES(kTexture, 0, 0, 0, tile.data(), int(tile.size()), 0);
        // An ID without a sparse entry makes the tile upload return without a single GL call, not
        // even a bind.
        CHECK(driver.calls.empty());

        // Re-creation replaces the entry; deletion forgets it.
        CHECK_EQUAL(64, CreateSparseTextureGLES(kTexture, 128, 128, gl::kTexFormatRGBA8, 1).tileWidth);
        CHECK(FindSparseTextureGLES(kTexture) != nullptr);
        DeleteSparseTextureGLES(kTexture);
        CHECK(FindSparseTextureGLES(kTexture) == nullptr);

        // A context without sparse textures refuses them before any GL call.
        api.glTexPageCommitment = nullptr;
        driver.ClearCalls();
        ExpectLogMessageTriggeredByTest(LogType_Error, "Sparse textures are not supported by this OpenGL context");
        CHECK_EQUAL(1, CreateSparseTextureGLES(kTexture, 128, 128, gl::kTexFormatRGBA8, 1).tileWidth);
        CHECK(FindSparseTextureGLES(kTexture) == nullptr);
        // ClearCalls ran just before the creation, so an empty list shows that the refusal came
        // before any texture was generated or bound.
        CHECK(driver.calls.empty());
    }
}
