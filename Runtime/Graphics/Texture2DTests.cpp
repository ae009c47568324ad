/*
 * Checks how a two-dimensional texture chooses its mip count and device size, and which pixel
 * copies it hands to the graphics device. The fixture's device records uploads and named calls, so
 * a test sets up a texture, applies it and reads back what was recorded. A texture whose size the
 * device cannot take shows up as two uploads, one rescaled and one padded, told apart by their
 * ids. The graphics caps are shared state, so the size tests set them before the call they check.
 */
#include <UnitTest++/UnitTest++.h>
#include "External/TextureCompressors/Crunch/CrnTestWriter.h"
#include "Runtime/Graphics/DXTCompression.h"
#include "Runtime/Graphics/ImageSizes.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureOp.h"
#include "Runtime/Graphics/TextureTestFixture.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include <cstring>

namespace
{
    // Gives the first recorded upload for the id, or null if there is none. The pointer refers
    // into device.uploads, so it must not be used after that list is cleared.
    const TextureTestDevice::Upload* FindUpload(const TextureTestDevice& device, TextureID id)
    {
        for (const TextureTestDevice::Upload& upload : device.uploads)
        {
            if (upload.texture == id)
                return &upload;
        }
        return nullptr;
    }

    // A horizontal ramp, so rescaling and padding show.
    void FillRamp(Texture2D& texture)
    {
        ImageReference level;
        if (!texture.GetWriteImageReference(&level, 0, 0))
            return;
        for (int y = 0; y < level.GetHeight(); ++y)
            for (int x = 0; x < level.GetWidth(); ++x)
            {
                // The step of 4 assumes four-byte texels, so pass an RGBA32 texture. Red holds the
                // column and green the row, both cut to a byte: a ramp wider than 256 would start
                // again at 0.
                uint8_t* pixel = level.GetRowPtr(y) + x * 4;
                pixel[0] = uint8_t(x);
                pixel[1] = uint8_t(y);
                pixel[2] = 0;
                pixel[3] = 255;
            }
    }
}

SUITE(Texture2DTests)
{
    TEST_FIXTURE(TextureFixture, InitTexture_RefusesBadSizesAndFormats_AndKeepsItsState)
    {
        Texture2D* texture = NewTestObject<Texture2D>(true);
        CHECK(texture->InitTexture(8, 8, kTexFormatRGBA32, 0, 1, -1, 0));
        // The block's address is compared after all the refused calls, to show that none of them
        // replaced it.
        const SharedTextureData* before = texture->GetTexData();

        ExpectLogMessageTriggeredByTest(LogType_Error, "Texture has out of range width / height");
        CHECK(!texture->InitTexture(16385, 1, kTexFormatRGBA32, 0, 1, -1, 0));
        ExpectLogMessageTriggeredByTest(LogType_Error, "Texture has out of range width / height");
        CHECK(!texture->InitTexture(-1, 4, kTexFormatRGBA32, 0, 1, -1, 0));
        ExpectLogMessageTriggeredByTest(LogType_Error, "TextureFormat is invalid!");
        CHECK(!texture->InitTexture(4, 4, TextureFormat(23), 0, 1, -1, 0));
        // 16384² of 16-byte texels is 4 GiB: refused silently before any
        // allocation.
        CHECK(!texture->InitTexture(16384, 16384, kTexFormatRGBAFloat, 0, 1, -1, 0));
        // At 4 bytes a texel, 16384 x 16384 takes 1 GiB. With 3 as the fifth argument, where the
        // other calls pass 1, the request is refused too, again with no message expected.
        CHECK(!texture->InitTexture(16384, 16384, kTexFormatRGBA32, 0, 3, -1, 0));
        CHECK(texture->GetTexData() == before);
        CHECK_EQUAL(8, texture->GetDataWidth());
    }

    TEST_FIXTURE(TextureFixture, InitTexture_MipCounts)
    {
        struct Case
        {
            int size;
            uint32_t flags;
            int mipCount;
            int expected;
        };
        // A side of 64 has 7 levels: 64, 32, 16, 8, 4, 2, 1. With the mip flag, -1 asks for them
        // all and 3 is taken as given, while 0 and the too large 20 both fall back to a single
        // level; 20 is not clamped to 7.
        const Case cases[] = {
            {64, Texture2D::kMipMapFlag, 20, 1}, {64, Texture2D::kMipMapFlag, -1, 7}, {64, 0, -1, 1},
            {64, Texture2D::kMipMapFlag, 3, 3},  {64, Texture2D::kMipMapFlag, 0, 1},
        };
        Texture2D* texture = NewTestObject<Texture2D>(true);
        for (const Case& test : cases)
        {
            CHECK(texture->InitTexture(test.size, test.size, kTexFormatRGBA32, test.flags, 1, test.mipCount, 0));
            CHECK_EQUAL(test.expected, texture->CountMipmaps());
        }
    }

    TEST_FIXTURE(TextureFixture, DeviceSize_FollowsTheNonPowerOfTwoSupport)
    {
        struct Case
        {
            int npotSupport;
            uint32_t flags;
            int glWidth, glHeight;
            bool clampWrap;
            size_t uploads;
        };
        // Support 2 keeps 100 x 60 even with mips. Support 1 keeps it only without mips, and then
        // forces the wrap mode to clamp; with mips it rounds up to 128 x 64. Support 0 rounds up
        // even without mips.
        const Case cases[] = {
            {2, Texture2D::kMipMapFlag, 100, 60, false, 1},
            {1, Texture2D::kMipMapFlag, 128, 64, false, 2},
            {1, 0, 100, 60, true, 1},
            {0, 0, 128, 64, false, 2},
        };
        for (const Case& test : cases)
        {
            GetGraphicsCaps().npotSupport = test.npotSupport;
            device.uploads.clear();
            // A new texture starts with its own settings, so the clamp from the third row cannot
            // carry over into the fourth, which expects repeat.
            Texture2D* texture = NewTestObject<Texture2D>(true);
            CHECK(texture->InitTexture(100, 60, kTexFormatRGBA32, test.flags, 1, -1, 0));
            CHECK_EQUAL(test.glWidth, texture->GetGLWidth());
            CHECK_EQUAL(test.glHeight, texture->GetGLHeight());
            CHECK_EQUAL(test.clampWrap ? kTexWrapClamp : kTexWrapRepeat, texture->GetSettings().m_WrapMode);
            texture->Apply(false, false);
            CHECK_EQUAL(test.uploads, device.uploads.size());
        }
    }

    TEST_FIXTURE(TextureFixture, RestrictedSupportWithMips_UploadsARescaledCopyAndAPaddedCopy)
    {
        GetGraphicsCaps().npotSupport = 1;
        Texture2D* texture = NewTestObject<Texture2D>(true);
        CHECK(texture->InitTexture(100, 60, kTexFormatRGBA32, Texture2D::kMipMapFlag, 1, -1, 0));
        FillRamp(*texture);
        texture->Apply(false, false);

        const TextureTestDevice::Upload* scaled = FindUpload(device, texture->GetTextureID());
        const TextureTestDevice::Upload* padded = FindUpload(device, texture->GetUnscaledTexIDField());
        CHECK(scaled != nullptr && padded != nullptr);
        if (scaled == nullptr || padded == nullptr)
            return;
        CHECK(texture->GetUnscaledTextureID() == texture->GetUnscaledTexIDField());
        CHECK_EQUAL(128, scaled->width);
        CHECK_EQUAL(64, scaled->height);
        CHECK_EQUAL(128, padded->width);
        CHECK_EQUAL(64, padded->height);
        CHECK_EQUAL(Texture2D::kUploadReadable, scaled->flags & Texture2D::kUploadReadable);
        CHECK_EQUAL(0u, padded->flags & Texture2D::kUploadReadable);
        CHECK_EQUAL(3u, scaled->flags & 3u);

        // Row 10 of level 0: the padded copy keeps columns 0..99 and repeats
        // column 99; the rescaled copy stretches 100 columns over 128.
        const uint8_t* paddedRow = padded->bytes.data() + 10 * 128 * 4;
        CHECK_EQUAL(0, paddedRow[0]);
        CHECK_EQUAL(99, paddedRow[99 * 4]);
        CHECK_EQUAL(99, paddedRow[127 * 4]);
        // Byte 1 is the row number: 10 shows that padding leaves rows in place, while rescaling 60
        // rows to 64 would shift them.
        CHECK_EQUAL(10, paddedRow[1]);
        const uint8_t* scaledRow = scaled->bytes.data() + 10 * 128 * 4;
        // Stretching maps column 127 to about 99 and column 64 to 64 * 100 / 128 = 50. The bounds
        // leave room for filtering, yet a copy that was only padded would hold 64 at column 64 and
        // fail.
        CHECK(scaledRow[127 * 4] >= 97);
        CHECK(scaledRow[64 * 4] > 45 && scaledRow[64 * 4] < 55);
    }

    TEST_FIXTURE(TextureFixture, DXT1WithASideNotAMultipleOfFour_GetsAnRGBA32RescaledCopy)
    {
        // Even full non-power-of-two support has to respect the block size: 10 rounds up to 12,
        // the next multiple of 4, not to 16.
        GetGraphicsCaps().npotSupport = 2;
        Texture2D* texture = NewTestObject<Texture2D>(true);
        CHECK(texture->InitTexture(10, 10, kTexFormatDXT1, 0, 1, -1, 0));
        CHECK_EQUAL(12, texture->GetGLWidth());
        CHECK_EQUAL(12, texture->GetGLHeight());
        texture->Apply(false, false);
        const TextureTestDevice::Upload* scaled = FindUpload(device, texture->GetTextureID());
        const TextureTestDevice::Upload* padded = FindUpload(device, texture->GetUnscaledTexIDField());
        CHECK(scaled != nullptr && padded != nullptr);
        if (scaled == nullptr || padded == nullptr)
            return;
        // Stretching needs single texels, so the rescaled copy is decoded to RGBA32. The padded
        // copy can stay DXT1, because 10 x 10 texels already take 3 x 3 blocks, the same as 12 x
        // 12.
        CHECK_EQUAL(kTexFormatRGBA32, scaled->format);
        CHECK_EQUAL(12, scaled->width);
        CHECK_EQUAL(kTexFormatDXT1, padded->format);
        CHECK_EQUAL(12, padded->width);
        CHECK_EQUAL(9 * 8, padded->size);
    }

    // The padded copy's level 2 (2 x 2 blocks) gets the source's one block
    // of that level; the blocks it has no source for are zeroed.
    TEST_FIXTURE(TextureFixture, PaddedDXT1Copy_ZeroesTheBlocksBeyondTheSourceLevel)
    {
        GetGraphicsCaps().npotSupport = 2;
        Texture2D* texture = NewTestObject<Texture2D>(true);
        // 18 rounds up to 20, and that makes the block counts differ at level 2: the source is 18
        // >> 2 = 4 texels wide, one block, the padded copy 20 >> 2 = 5, two blocks. REQUIRE ends
        // the test if its check fails.
        REQUIRE CHECK(texture->InitTexture(18, 18, kTexFormatDXT1, Texture2D::kMipMapFlag, 1, -1, 0));
        SharedTextureData& data = *texture->GetTexData();
        std::memset(data.GetRawData(), 0x11, size_t(data.GetImageSize()));
        texture->Apply(false, false);
        const TextureTestDevice::Upload* padded = FindUpload(device, texture->GetUnscaledTexIDField());
        REQUIRE CHECK(padded != nullptr);
        REQUIRE CHECK_EQUAL(20, padded->width);
        // Levels 0 and 1 of the padded copy take 25 and 9 blocks, so level 2 starts 34 * 8 = 272
        // bytes in.
        const size_t level2 = size_t(CalculateMipMapOffset64(20, 20, kTexFormatDXT1, 2));
        REQUIRE CHECK(padded->bytes.size() >= level2 + 4 * 8);
        std::vector<uint8_t> expected(4 * 8, 0);
        std::memset(expected.data(), 0x11, 8);
        CHECK(std::equal(expected.begin(), expected.end(), padded->bytes.begin() + long(level2)));
    }

    // Without non-power-of-two support a crunched texture is scaled from
    // its de-crunched blocks, and its padded copy holds those blocks.
    TEST_FIXTURE(TextureFixture, CrunchedTextureWithoutNPOTSupport_IsScaledAndPaddedFromItsDecrunchedBlocks)
    {
        GetGraphicsCaps().npotSupport = 0;
        // Both end colours red (565): every texel reads opaque red.
        const uint8_t redBlock[8] = {0x00, 0xF8, 0x00, 0xF8, 0, 0, 0, 0};
        std::vector<uint8_t> blocks;
        // 24 x 24 texels need 6 x 6 blocks. All are alike, so the expected colour does not depend
        // on how the scaling filters.
        for (int i = 0; i < 6 * 6; ++i)
            blocks.insert(blocks.end(), redBlock, redBlock + 8);
        const std::vector<uint8_t> file = WriteCrnFromBlocks(crnd::cCRNFmtDXT1, 24, 24, 1, 1, blocks.data());
        Texture2D* texture = NewTestObject<Texture2D>(true);
        REQUIRE CHECK(texture->InitTexture(24, 24, kTexFormatDXT1Crunched, 0, 1, -1, 0));
        REQUIRE CHECK(texture->LoadRawTextureData(file.data(), file.size()));
        texture->Apply(false, false);

        const TextureTestDevice::Upload* scaled = FindUpload(device, texture->GetTextureID());
        const TextureTestDevice::Upload* padded = FindUpload(device, texture->GetUnscaledTexIDField());
        REQUIRE CHECK(scaled != nullptr && padded != nullptr);
        CHECK_EQUAL(kTexFormatRGBA32, scaled->format);
        REQUIRE CHECK_EQUAL(32, scaled->width);
        REQUIRE CHECK(scaled->bytes.size() >= size_t(32 * 32 * 4));
        // The first texel, the one at column 16 of row 16, and the last: together they show that
        // the scaling reached both ends of the image.
        for (const int texel : {0, 16 * 32 + 16, 32 * 32 - 1})
        {
            const uint8_t* rgba = scaled->bytes.data() + texel * 4;
            CHECK(rgba[0] == 255 && rgba[1] == 0 && rgba[2] == 0 && rgba[3] == 255);
        }
        CHECK_EQUAL(kTexFormatDXT1, padded->format);
        REQUIRE CHECK(padded->bytes.size() >= 8);
        CHECK(std::equal(redBlock, redBlock + 8, padded->bytes.begin()));
    }

    TEST_FIXTURE(TextureFixture, SourceMipLevelForBlit_IsTheDeepestLevelStillAsLarge)
    {
        // Each row is source width and height, target width and height, expected level. 256 to 64
        // halves twice, giving 2. 100 to 64 gives 1, a level 50 wide, and 64 x 16 to 8 x 8 gives
        // 3, a level of 8 x 2, so the picked level can be smaller than the target on a side.
        const int cases[][5] = {
            {256, 256, 64, 64, 2}, {100, 100, 64, 64, 1}, {64, 64, 128, 128, 0}, {64, 16, 8, 8, 3}, {1, 1, 1, 1, 0},
        };
        for (const auto& test : cases)
            CHECK_EQUAL(test[4], SourceMipLevelForBlit(test[0], test[1], test[2], test[3]));
    }

    TEST_FIXTURE(TextureFixture, Apply_KeepsTheCopyOfAReadableTexture_AndDropsItWhenMadeUnreadable)
    {
        Texture2D* texture = NewTestObject<Texture2D>(true);
        CHECK(texture->InitTexture(8, 8, kTexFormatRGBA32, Texture2D::kMipMapFlag, 1, -1, 0));
        texture->Apply(true, false);
        CHECK(texture->GetTexData() != nullptr);
        CHECK(texture->IsTextureUploaded());

        texture->Apply(false, true);
        CHECK(texture->GetTexData() == nullptr);
        CHECK(!texture->IsReadable());
        CHECK(texture->IsUnreloadable());
        // It stays on the device and cannot be rebuilt.
        device.uploads.clear();
        // Passing false lets the texture stay where it is; the true used at the end of the test
        // removes it regardless.
        texture->UnloadFromGfxDevice(false);
        texture->UploadToGfxDevice();
        CHECK(texture->IsTextureUploaded());
        CHECK(device.uploads.empty());

        ExpectLogMessageTriggeredByTest(LogType_Error, "No texture data available to upload");
        texture->UpdateImageDataDontTouchMipmap();
        texture->UnloadFromGfxDevice(true);
        CHECK(!texture->IsTextureUploaded());
    }

    TEST_FIXTURE(TextureFixture, Writers_CopyABlockSomeoneElseHolds)
    {
        Texture2D* texture = NewTestObject<Texture2D>(true);
        CHECK(texture->InitTexture(4, 4, kTexFormatRGBA32, 0, 1, -1, 0));
        // The extra reference makes the block shared, so the write below must go to a fresh copy
        // instead of changing pixels the holder still sees.
        SharedTextureData* held = texture->AcquireSharedTextureData();
        const uint8_t before = held->GetRawData()[0];
        texture->SetPixel(0, 0, 0, ColorRGBAf(0, 0, 0, 0));
        CHECK(texture->GetTexData() != held);
        CHECK_EQUAL(before, held->GetRawData()[0]);
        CHECK_EQUAL(0, texture->GetTexData()->GetRawData()[0]);
        // The texture gave up its share when it moved to the copy, so the test now owns the last
        // reference and has to release it.
        CHECK_EQUAL(1, held->GetRefCount());
        held->Release();
    }

    TEST_FIXTURE(TextureFixture, RebuildMipMap_OfACompressedTexture_IsRefused)
    {
        Texture2D* texture = NewTestObject<Texture2D>(true);
        CHECK(texture->InitTexture(8, 8, kTexFormatDXT5, Texture2D::kMipMapFlag, 1, -1, 0));
        ExpectLogMessageTriggeredByTest(LogType_Error, "Rebuilding mipmaps of compressed textures is not supported");
        texture->RebuildMipMap();
    }

    TEST_FIXTURE(TextureFixture, RebuildMipMap_AveragesLevelZeroDown)
    {
        Texture2D* texture = NewTestObject<Texture2D>(true);
        CHECK(texture->InitTexture(2, 2, kTexFormatRGBA32, Texture2D::kMipMapFlag, 1, -1, 0));
        // Red alternates between 0 and 200, so the single texel of level 1 should be (0 + 200 + 0
        // + 200) / 4 = 100; the check allows 1 for rounding.
        const ColorRGBA32 colors[4] = {{0, 0, 0, 255}, {200, 0, 0, 255}, {0, 0, 0, 255}, {200, 0, 0, 255}};
        texture->SetPixels32(0, colors, 4);
        texture->RebuildMipMap();
        ImageReference level;
        CHECK(texture->GetImageReferenceInternal(&level, 0, 1));
        CHECK_CLOSE(100, int(level.GetImageData()[0]), 1);
    }

    TEST_FIXTURE(TextureFixture, NativeTexture_IsRegisteredAndKeepsNoCopy)
    {
        Texture2D* texture = NewTestObject<Texture2D>(true);
        // A last argument other than 0 stands for an existing device texture, which is registered
        // during InitTexture, without an Apply. No pixel block is made, hence the storage size of
        // 0.
        CHECK(texture->InitTexture(16, 16, kTexFormatRGBA32, 0, 1, -1, intptr_t(0x1234)));
        CHECK_EQUAL(1u, device.CountOf("RegisterNativeTexture"));
        CHECK(texture->GetTexData() == nullptr);
        CHECK((texture->GetInitFlags() & Texture2D::kNativeTextureFlag) != 0);
        CHECK_EQUAL(0, texture->GetStorageMemorySize());
    }

    TEST_FIXTURE(TextureFixture, UploadToGfxDevice_WithoutPixels_ReloadsAndKeepsTheSamplerSettings)
    {
        Texture2D* texture = NewTestObject<Texture2D>(true);
        CHECK(texture->InitTexture(4, 4, kTexFormatRGBA32, 0, 1, -1, 0));
        texture->SetIsReadable(false);
        texture->Apply(false, false);
        CHECK(texture->GetTexData() == nullptr);
        texture->SetFilterMode(kTexFilterTrilinear);
        // Cleared after SetFilterMode, so the one SetTextureParams counted below comes from
        // UploadToGfxDevice, which has to send the sampler settings again.
        device.ClearEntries();
        texture->UploadToGfxDevice();
        CHECK_EQUAL(int(kTexFilterTrilinear), texture->GetSettings().m_FilterMode);
        CHECK_EQUAL(1u, device.CountOf("SetTextureParams"));
    }

    TEST_FIXTURE(TextureFixture, GetNextAllowedTextureSize_RoundsToTheFormatsMultipleThenByTheDevice)
    {
        struct Case
        {
            int npotSupport;
            bool compressedNeedPOT;
            int size;
            bool mips;
            TextureFormat format;
            int expected;
        };
        // Rounding to the format's block comes first: 10 becomes 12 for DXT1 even with full
        // support. The device rule follows: 12 becomes 16 for DXT5 once compressed textures need
        // powers of two, and 100 becomes 128 at support 1 with mips but stays 100 without. Size 0
        // stays 0.
        const Case cases[] = {
            {2, false, 10, true, kTexFormatDXT1, 12},   {2, false, 100, true, kTexFormatRGBA32, 100},
            {1, false, 100, true, kTexFormatRGBA32, 128}, {1, false, 100, false, kTexFormatRGBA32, 100},
            {1, true, 12, false, kTexFormatDXT5, 16},   {1, false, 12, false, kTexFormatDXT5, 12},
            {0, false, 100, false, kTexFormatRGB24, 128}, {0, false, 0, false, kTexFormatRGB24, 0},
        };
        for (const Case& test : cases)
        {
            GetGraphicsCaps().npotSupport = test.npotSupport;
            GetGraphicsCaps().compressedTexturesNeedPOT = test.compressedNeedPOT;
            CHECK_EQUAL(test.expected, GetNextAllowedTextureSize(test.size, test.mips, test.format));
        }
    }
}
