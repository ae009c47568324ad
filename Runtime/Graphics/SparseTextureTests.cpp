/*
 * Drives a sparse texture against a recording test device. The device answers creation with a tile
 * size the test can change and keeps each upload, so the checks can read exactly what the texture
 * sent. The fixture switches the needed capabilities on and puts the old ones back afterwards.
 * Expected error messages are registered before the call that logs them.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Graphics/SparseTexture.h"
#include "Runtime/Graphics/TextureTestFixture.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include <vector>

namespace
{
    class SparseTestDevice : public TextureTestDevice
    {
    public:
        SparseTextureInfo CreateSparseTexture(TextureID texture, int width, int height, TextureFormat format, int mipCount,
                                              TextureColorSpace colorSpace) override
        {
            TextureTestDevice::CreateSparseTexture(texture, width, height, format, mipCount, colorSpace);
            created.push_back(mipCount);
            // The base class's answer is dropped: a test picks the tile size through this field,
            // and must set it before InitTexture, which stores the answer.
            return tiles;
        }
        void UploadSparseTextureTile(TextureID texture, int tileX, int tileY, int mip, const uint8_t* srcData, int srcSize, int srcPitch) override
        {
            Tile tile{tileX, tileY, mip, srcData != nullptr, srcSize, srcPitch, {}};
            // Copies the bytes, because a colour upload frees its conversion buffer as soon as the
            // upload call returns.
            if (srcData != nullptr)
                tile.bytes.assign(srcData, srcData + srcSize);
            uploads.push_back(tile);
            TextureTestDevice::UploadSparseTextureTile(texture, tileX, tileY, mip, srcData, srcSize, srcPitch);
        }
        struct Tile
        {
            int x, y, mip;
            bool hasData;
            int size, pitch;
            std::vector<uint8_t> bytes;
        };
        SparseTextureInfo tiles{256, 128};
        std::vector<int> created;
        std::vector<Tile> uploads;
    };

    struct SparseFixture : TestFixtureBase
    {
        // The copy is taken in the initialiser, before the body changes the shared capabilities,
        // so the destructor can restore them for other tests.
        SparseFixture() : savedCaps(GetGraphicsCaps())
        {
            GetGraphicsCaps().supportsSparseTextures = 1;
            for (bool& supported : GetGraphicsCaps().supportsTextureFormat)
                supported = true;
        }
        ~SparseFixture() override { GetGraphicsCaps() = savedCaps; }
        GraphicsCaps savedCaps;
        SparseTestDevice device;
        // Declared after device, so it is destroyed first and does not outlive the device it
        // points to.
        ScopedGfxDeviceForTests scope{&device, &device};
    };
}

SUITE(SparseTextureTests)
{
    TEST_FIXTURE(SparseFixture, InitTexture_ChecksSizesAndClampsTheMipCount)
    {
        SparseTexture* texture = NewTestObject<SparseTexture>(true);
        ExpectLogMessageTriggeredByTest(LogType_Error, "SparseTexture has out of range width / height");
        CHECK(!texture->InitTexture(16385, 256, kTexFormatRGBA32, 1, true));
        ExpectLogMessageTriggeredByTest(LogType_Error, "SparseTexture has out of range width / height");
        CHECK(!texture->InitTexture(0, 256, kTexFormatRGBA32, 1, true));
        CHECK(!texture->IsCreated());
        // 16384 is the largest side accepted, one below the width refused above.
        CHECK(texture->InitTexture(16384, 256, kTexFormatRGBA32, 1, true));

        // 1024 x 512 has 11 levels, so -1 gives all of them, 0 rises to 1, 20 drops to 11 and 5
        // stays. The device must get the clamped count, not the one asked for.
        const int asked[] = {-1, 0, 20, 5};
        const int reserved[] = {11, 1, 11, 5};
        for (int i = 0; i < 4; ++i)
        {
            CHECK(texture->InitTexture(1024, 512, kTexFormatRGBA32, asked[i], true));
            CHECK_EQUAL(reserved[i], texture->CountMipmaps());
            CHECK_EQUAL(reserved[i], device.created.back());
        }
        CHECK_EQUAL(256, texture->GetTileWidth());
        CHECK(Texture::FindTextureByID(texture->GetTextureID()) == texture);

        GetGraphicsCaps().supportsSparseTextures = 0;
        ExpectLogMessageTriggeredByTest(LogType_Error, "Sparse textures are not supported");
        CHECK(!texture->InitTexture(64, 64, kTexFormatRGBA32, 1, true));
    }

    TEST_FIXTURE(SparseFixture, Tiles_PositionsLevelsAndSizesAreChecked)
    {
        SparseTexture* texture = NewTestObject<SparseTexture>(true);
        std::vector<uint8_t> bytes(256 * 128 * 4, 9);
        ExpectLogMessageTriggeredByTest(LogType_Error, "Uploading sparse texture tile before the texture is initialized!");
        texture->UploadTile(0, 0, 0, bytes.data(), bytes.size());

        CHECK(texture->InitTexture(1000, 600, kTexFormatRGBA32, -1, true));
        // Tiles of 256 x 128 divide 1000 x 600 into 4 columns and 5 rows, counting the partly
        // filled last ones, so (3, 4) is the last tile. The chain has 10 levels, which makes 9 the
        // last valid one; the same tile indices pass there too.
        CHECK(texture->TileUploadErrorCheck(3, 4, 0));
        CHECK(texture->TileUploadErrorCheck(3, 4, 9));
        ExpectLogMessageTriggeredByTest(LogType_Error, "Invalid tile X index for sparse texture tile upload");
        CHECK(!texture->TileUploadErrorCheck(4, 0, 0));
        ExpectLogMessageTriggeredByTest(LogType_Error, "Invalid tile Y index for sparse texture tile upload");
        CHECK(!texture->TileUploadErrorCheck(0, 5, 0));
        ExpectLogMessageTriggeredByTest(LogType_Error, "Invalid mip level for sparse texture tile upload");
        CHECK(!texture->TileUploadErrorCheck(0, 0, 10));

        CHECK(texture->InitTexture(1024, 512, kTexFormatRGBA32, -1, true));
        int width = 0, height = 0;
        // 1024 >> 9 = 2 and 512 >> 9 = 1, both below the tile size, so the level sets the result.
        texture->GetUploadTileSize(9, width, height);
        CHECK_EQUAL(2, width);
        CHECK_EQUAL(1, height);

        ExpectLogMessageTriggeredByTest(LogType_Error, "Not enough data passed for sparse texture tile upload");
        // The buffer holds exactly one 256 x 128 RGBA32 tile, so this is one byte short and must
        // be stopped before the device sees it.
        texture->UploadTile(1, 1, 0, bytes.data(), bytes.size() - 1);
        CHECK(device.uploads.empty());
        texture->UploadTile(1, 1, 0, bytes.data(), bytes.size());
        CHECK_EQUAL(1u, device.uploads.size());
        CHECK_EQUAL(256 * 4, device.uploads.back().pitch);
        // Null data releases the tile without a size check.
        texture->UploadTile(1, 1, 0, nullptr, 0);
        CHECK(!device.uploads.back().hasData);
    }

    TEST_FIXTURE(SparseFixture, ColorTiles_AreConvertedRefusedForCompressedFormatsAndReleasedOnNull)
    {
        SparseTexture* texture = NewTestObject<SparseTexture>(true);
        // A 2 x 1 tile makes the two colours below exactly one tile.
        device.tiles = SparseTextureInfo{2, 1};
        std::vector<ColorRGBA32> colors = {ColorRGBA32(1, 2, 3, 4), ColorRGBA32(5, 6, 7, 8)};
        CHECK(texture->InitTexture(4, 4, kTexFormatRGBA32, 1, true));
        texture->UploadTileColor32(0, 0, 0, colors.data(), colors.size());
        CHECK(device.uploads.back().bytes == std::vector<uint8_t>({1, 2, 3, 4, 5, 6, 7, 8}));

        // ARGB32 stores alpha first, so this upload goes through the conversion instead of passing
        // the bytes on. Tile (1, 3) is the last of 2 columns and 4 rows.
        CHECK(texture->InitTexture(4, 4, kTexFormatARGB32, 1, true));
        texture->UploadTileColor32(1, 3, 0, colors.data(), colors.size());
        CHECK(device.uploads.back().bytes == std::vector<uint8_t>({4, 1, 2, 3, 8, 5, 6, 7}));
        ExpectLogMessageTriggeredByTest(LogType_Error, "Not enough data passed for sparse texture tile upload");
        // One colour is too few for a two-pixel tile; null with a count of 0 on the next line is a
        // release and logs nothing.
        texture->UploadTileColor32(0, 0, 0, colors.data(), 1);
        texture->UploadTileColor32(0, 0, 0, nullptr, 0);
        CHECK(!device.uploads.back().hasData);

        CHECK(texture->InitTexture(16, 16, kTexFormatDXT5, 1, true));
        const size_t before = device.uploads.size();
        ExpectLogMessageTriggeredByTest(LogType_Error, "Can't upload color data into a compressed sparse texture");
        texture->UploadTileColor32(0, 0, 0, colors.data(), colors.size());
        CHECK_EQUAL(before, device.uploads.size());
    }

    TEST_FIXTURE(SparseFixture, TileSize_ADeviceAnsweringZeroGetsOnePixelTiles)
    {
        SparseTexture* texture = NewTestObject<SparseTexture>(true);
        // Both answers are raised to 1, so 8 x 8 pixels become 8 x 8 tiles and (7, 7) is the last
        // valid one.
        device.tiles = SparseTextureInfo{0, -3};
        CHECK(texture->InitTexture(8, 8, kTexFormatRGBA32, 1, true));
        CHECK_EQUAL(1, texture->GetTileWidth());
        CHECK_EQUAL(1, texture->GetTileHeight());
        CHECK(texture->TileUploadErrorCheck(7, 7, 0));
    }
}
