/*
 * Checks the CPU-side pixel calls of Texture2D, comparing results with pixels worked out by hand
 * or read from a second texture. A test names the error it expects before the call that logs it,
 * then looks at the return value and at the raw block. New blocks are filled with 0xCD, so finding
 * that byte afterwards shows that a refused or clipped call left the memory alone. Read-backs go
 * to the fixture's device, which records the rectangle of each one.
 */
#include <UnitTest++/UnitTest++.h>
#include "External/TextureCompressors/Crunch/CrnTestWriter.h"
#include "Runtime/Graphics/DXTCompression.h"
#include "Runtime/Graphics/ImageSizes.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureTestFixture.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
    // Creates a texture with one image, which is why the index tests expect 0 as the highest valid
    // image. Without flags it has a single mip level.
    Texture2D* MakeTexture(TestFixtureBase& fixture, int width, int height, TextureFormat format, uint32_t flags = 0)
    {
        Texture2D* texture = fixture.NewTestObject<Texture2D>(true);
        texture->InitTexture(width, height, format, flags, 1, -1, 0);
        return texture;
    }
}

SUITE(Texture2DPixelsTests)
{
    // The texture is never initialised, so it has no data and each read falls back to white. Three
    // reads are made against one expected message, which covers the repeating-string log.
    TEST_FIXTURE(TextureFixture, GetPixel_WithoutData_IsWhite_AndLogsItsReasonOnce)
    {
        Texture2D* texture = NewTestObject<Texture2D>(true);
        texture->SetName("Crate");
        // With data missing, this flag selects the "not readable" message instead of "has no
        // data".
        texture->SetIsReadable(false);
        // The expected text is just the beginning of the logged message, which goes on to mention
        // the import settings.
        ExpectLogMessageTriggeredByTest(LogType_Error, "Texture 'Crate' is not readable, the texture memory can not be accessed from scripts.");
        for (int i = 0; i < 3; ++i)
        {
            const ColorRGBAf color = texture->GetPixel(0, 1, 1);
            CHECK_EQUAL(1.0F, color.r);
            CHECK_EQUAL(1.0F, color.a);
        }
    }

    // Covers both ends of the range on a one-image texture: 1 is just past the end and -1 just
    // before the start.
    TEST_FIXTURE(TextureFixture, ImageIndexOutsideTheImages_IsReportedWithTheValidRange)
    {
        Texture2D* texture = MakeTexture(*this, 4, 4, kTexFormatRGBA32);
        ExpectLogMessageTriggeredByTest(LogType_Error, "SetPixel called on an undefined image (valid values are 0 - 0");
        texture->SetPixel(1, 0, 0, ColorRGBAf(1, 0, 0, 1));
        ExpectLogMessageTriggeredByTest(LogType_Error, "GetPixel called on an undefined image (valid values are 0 - 0");
        // A rejected read returns white, so green is 1 although no white pixel was written.
        CHECK_EQUAL(1.0F, texture->GetPixel(-1, 0, 0).g);
        ExpectLogMessageTriggeredByTest(LogType_Error, "Invalid mip level");
        std::vector<ColorRGBAf> block(4);
        // The texture has no mipmaps, so level 0 is the last one and level 1 must be refused. The
        // block has room for the 2 x 2 read, which leaves the level as the sole cause of failure.
        CHECK(!texture->GetPixels(0, 0, 2, 2, 1, block.data(), 0));
    }

    // With the initial mode, (5, 6) repeats to (5 - 4, 6 - 4) = (1, 2), the pixel just written.
    // Clamping moves it to the corner (3, 3) instead, which was never set and still holds the
    // fill: 0xCD is 205, and 205 / 255 is about 0.8, not 1.
    TEST_FIXTURE(TextureFixture, SetPixel_ThenGetPixel_WrapsByTheTexturesMode)
    {
        Texture2D* texture = MakeTexture(*this, 4, 4, kTexFormatARGB32);
        texture->SetPixel(0, 1, 2, ColorRGBAf(1, 0, 0, 1));
        CHECK_EQUAL(1.0F, texture->GetPixel(0, 1, 2).r);
        CHECK_EQUAL(1.0F, texture->GetPixel(0, 5, 6).r);
        texture->SetWrapMode(kTexWrapClamp);
        CHECK(texture->GetPixel(0, 5, 6).r != 1.0F);

        // A single pixel cannot be set in a DXT1 block, so the call has to report the format.
        Texture2D* compressed = MakeTexture(*this, 4, 4, kTexFormatDXT1);
        ExpectLogMessageTriggeredByTest(LogType_Error, "Unsupported texture format - needs to be ARGB32, RGBA32, RGB24, Alpha8 or one of float formats");
        compressed->SetPixel(0, 0, 0, ColorRGBAf(1, 0, 0, 1));
    }

    // Three colours for a 2 x 2 level are refused, which the untouched first byte confirms. With
    // four, the last colour comes back unchanged, and alpha reads 255 because RGB24 stores none.
    TEST_FIXTURE(TextureFixture, SetPixels32_WholeLevel_NeedsExactlyItsPixels)
    {
        Texture2D* texture = MakeTexture(*this, 2, 2, kTexFormatRGB24);
        const ColorRGBA32 colors[4] = {{1, 2, 3, 255}, {4, 5, 6, 255}, {7, 8, 9, 255}, {10, 11, 12, 255}};
        texture->SetPixels32(0, colors, 3);
        CHECK_EQUAL(0xCD, texture->GetTexData()->GetRawData()[0]);
        texture->SetPixels32(0, colors, 4);
        std::vector<ColorRGBA32> out(4);
        CHECK(texture->GetPixels32(0, out.data(), 4));
        CHECK_EQUAL(10, out[3].r);
        CHECK_EQUAL(12, out[3].b);
        CHECK_EQUAL(255, out[3].a);
    }

    // Each case tries one colour too few, which must log and fail, and then the exact number,
    // which must succeed.
    TEST_FIXTURE(TextureFixture, GetPixels32_OfDXTLevels_NeedsAtLeastAFourByFourBlock)
    {
        struct Case
        {
            int size;
            TextureFormat format;
            uint32_t flags;
            int level;
            // The smallest count of colours that the level accepts.
            int needed;
        };
        // Level 2 is 16 >> 2 = 4 per side, exactly one block of 16 colours. Level 4 would be 1 x 1
        // but is raised to 4 x 4, so it needs 16 as well. The DXT5 case reads the full 16 x 16, or
        // 256 colours.
        const Case cases[] = {
            {16, kTexFormatDXT1, Texture2D::kMipMapFlag, 2, 16},
            {16, kTexFormatDXT1, Texture2D::kMipMapFlag, 4, 16},
            {16, kTexFormatDXT5, 0, 0, 256},
        };
        for (const Case& test : cases)
        {
            Texture2D* texture = MakeTexture(*this, test.size, test.size, test.format, test.flags);
            std::vector<ColorRGBA32> out(size_t(test.needed));
            ExpectLogMessageTriggeredByTest(LogType_Error, "GetPixels32 failed: insufficent pixel buffer size");
            CHECK(!texture->GetPixels32(test.level, out.data(), test.needed - 1));
            CHECK(texture->GetPixels32(test.level, out.data(), test.needed));
        }
    }

    // The crunched stream decodes to the DXT blocks it was made from, so every
    // level reads as those blocks do in a DXT texture.
    TEST_FIXTURE(TextureFixture, GetPixels32_OfACrunchedTexture_ReadsEachLevelAsItsDXTBlocks)
    {
        // Pairs each crunch format with its crunched texture format and the plain DXT format it
        // must decode to.
        const struct
        {
            crnd::crn_format crunchFormat;
            TextureFormat crunched, plain;
        } formats[] = {{crnd::cCRNFmtDXT1, kTexFormatDXT1Crunched, kTexFormatDXT1}, {crnd::cCRNFmtDXT5, kTexFormatDXT5Crunched, kTexFormatDXT5}};
        for (const auto& format : formats)
        {
            // Six levels make the full chain of a 32 x 16 texture, whose wide side runs 32, 16, 8,
            // 4, 2, 1. The same blocks are used for the stream and for the plain texture, so both
            // must decode to the same colours.
            const std::vector<uint8_t> blocks = MakeTestBlocks(format.crunchFormat, 32, 16, 1, 6, 9);
            const std::vector<uint8_t> file = WriteCrnFromBlocks(format.crunchFormat, 32, 16, 1, 6, blocks.data());
            Texture2D* crunched = MakeTexture(*this, 32, 16, format.crunched, Texture2D::kMipMapFlag);
            REQUIRE CHECK(crunched->LoadRawTextureData(file.data(), file.size()));
            Texture2D* plain = MakeTexture(*this, 32, 16, format.plain, Texture2D::kMipMapFlag);
            // The sizes must agree before the copy, or memcpy would run past the end of the plain
            // texture's image or leave part of it unfilled.
            REQUIRE CHECK_EQUAL(blocks.size(), size_t(plain->GetTexData()->GetImageSize()));
            std::memcpy(plain->GetTexData()->GetRawData(), blocks.data(), blocks.size());
            // Level 0 has 32 x 16 = 512 colours and level 1 has 16 x 8 = 128. Level 3 halves to 4
            // x 2 and level 5 to 1 x 1 on the short side, and both are read as 4 x 4.
            for (int level : {0, 1, 3, 5})
            {
                // DXT levels are read at least 4 x 4.
                const size_t area = size_t(std::max(32 >> level, 4)) * size_t(std::max(16 >> level, 4));
                // The second buffer starts with a marker colour, so a read that reports success
                // without writing would show up in the comparison.
                std::vector<ColorRGBA32> expected(area), got(area, ColorRGBA32(1, 2, 3, 4));
                CHECK(plain->GetPixels32(level, expected.data(), int(area)));
                CHECK(crunched->GetPixels32(level, got.data(), int(area)));
                CHECK(std::memcmp(expected.data(), got.data(), area * sizeof(ColorRGBA32)) == 0);
            }
        }
    }

    // Loading does not parse the stream, so 64 bytes of garbage are accepted and the damage first
    // appears when a read has to decode them. Both messages must be logged, and the read must
    // return false.
    TEST_FIXTURE(TextureFixture, GetPixels32_OfADamagedCrunchedStream_FailsWithTheDecodersError)
    {
        Texture2D* texture = MakeTexture(*this, 16, 16, kTexFormatDXT1Crunched);
        const std::vector<uint8_t> garbage(64, 0x5A);
        REQUIRE CHECK(texture->LoadRawTextureData(garbage.data(), garbage.size()));
        ExpectLogMessageTriggeredByTest(LogType_Error, "Failed getting crunch texture info.");
        ExpectLogMessageTriggeredByTest(LogType_Error, "Decrunching failed.");
        std::vector<ColorRGBA32> out(16 * 16);
        CHECK(!texture->GetPixels32(0, out.data(), int(out.size())));
    }

    // Covers a size that is not a multiple of 4, where decoding goes through a padded 12 x 12
    // image and is cut back to 10 x 10.
    TEST_FIXTURE(TextureFixture, GetPixels32_OfTenByTenDXT5_GivesExactlyOneHundredColours)
    {
        Texture2D* texture = MakeTexture(*this, 10, 10, kTexFormatDXT5);
        // A 12 x 12 source, compressed into the texture's 3 x 3 blocks.
        std::vector<ColorRGBA32> source(144, ColorRGBA32(200, 100, 50, 128));
        // DXT5 takes 16 bytes per 4 x 4 block, so the 9 blocks fill 144 bytes. Compressing a 12 x
        // 12 source gives the edge blocks defined pixels throughout.
        FastCompressImage(12, 12, reinterpret_cast<const uint8_t*>(source.data()), texture->GetTexData()->GetRawData(), true, false);
        // The extra colour at index 100 is a guard: its alpha must still be 4 after the read, or
        // the padding has spilled over the caller's 100 colours.
        std::vector<ColorRGBA32> out(101, ColorRGBA32(1, 2, 3, 4));
        CHECK(texture->GetPixels32(0, out.data(), 100));
        // DXT is lossy, so the colours are compared with a tolerance. Index 99 is the last pixel,
        // which lies in a partly used corner block.
        CHECK_CLOSE(200, int(out[99].r), 8);
        CHECK_CLOSE(128, int(out[99].a), 8);
        CHECK_EQUAL(4, out[100].a);
    }

    // Each bad argument is reported and must stop the call before the device is asked for
    // anything, which the empty read-back list confirms.
    TEST_FIXTURE(TextureFixture, ReadPixels_ChecksItsRectangleAndFormat)
    {
        // Being inside a frame keeps the back-buffer error out of the log, so the errors expected
        // here are the ones under test.
        device.BeginFrame();
        Texture2D* texture = MakeTexture(*this, 100, 50, kTexFormatRGB24);
        ExpectLogMessageTriggeredByTest(LogType_Error, "Trying to read pixels out of bounds");
        // The texture is 100 wide, so valid destination columns are 0 to 99 and 100 is the first
        // one outside.
        texture->ReadPixels(0, 0, 0, 10, 10, 100, 0, false, false);
        ExpectLogMessageTriggeredByTest(LogType_Error, "Negative read pixels rectangle width|height");
        texture->ReadPixels(0, 0, 0, -1, 10, 0, 0, false, false);
        CHECK(device.readbacks.empty());

        // RGBA32 can be read and written by the other pixel calls but is not among the formats
        // accepted for read-back.
        Texture2D* rgba = MakeTexture(*this, 16, 16, kTexFormatRGBA32);
        ExpectLogMessageTriggeredByTest(LogType_Error, "Unsupported texture format for ReadPixels - needs to be ARGB32, RGB24, RGBAFloat or RGBAHalf");
        rgba->ReadPixels(0, 0, 0, 16, 16, 0, 0, false, false);
        CHECK(device.readbacks.empty());
        device.EndFrame();
    }

    // The start of -10 cuts the width from 100 to 90, which fits in the 100 - 5 = 95 columns left.
    // The height of 20 is cut to 50 - 40 = 10 rows. The destination stays at (5, 40).
    TEST_FIXTURE(TextureFixture, ReadPixels_ClipsTheSourceToTheTexture)
    {
        device.BeginFrame();
        Texture2D* texture = MakeTexture(*this, 100, 50, kTexFormatRGB24);
        texture->ReadPixels(0, -10, 0, 100, 20, 5, 40, false, false);
        CHECK_EQUAL(1u, device.readbacks.size());
        if (!device.readbacks.empty())
        {
            const TextureTestDevice::Readback& readback = device.readbacks[0];
            CHECK_EQUAL(0, readback.left);
            CHECK_EQUAL(90, readback.width);
            CHECK_EQUAL(10, readback.height);
            CHECK_EQUAL(5, readback.destX);
            CHECK_EQUAL(40, readback.destY);
        }
        const ColorRGBAf inside = texture->GetPixel(0, 5, 40);
        CHECK_CLOSE(10.0F / 255.0F, inside.r, 1e-3F);
        // The first byte belongs to pixel (0, 0), outside the written rectangle, so it must keep
        // the fill value.
        CHECK_EQUAL(0xCD, texture->GetTexData()->GetRawData()[0]);
        device.EndFrame();
    }

    // No frame is begun here, so the error is logged. The recorded read-back shows that the call
    // carries on regardless.
    TEST_FIXTURE(TextureFixture, ReadPixels_OutsideAFrameOnTheBackBuffer_Warns)
    {
        Texture2D* texture = MakeTexture(*this, 4, 4, kTexFormatARGB32);
        ExpectLogMessageTriggeredByTest(LogType_Error, "ReadPixels was called to read pixels from system frame buffer, while not inside drawing frame.");
        texture->ReadPixels(0, 0, 0, 4, 4, 0, 0, false, false);
        CHECK_EQUAL(1u, device.readbacks.size());
    }

    // RGB24 has no alpha and becomes DXT1, while ARGB32 becomes DXT5. A texture that is already
    // DXT5 must be left alone, which is checked by its data pointer staying the same. The 16 x 16
    // chain keeps its 5 levels: 16, 8, 4, 2, 1.
    TEST_FIXTURE(TextureFixture, Compress_PicksDXT1OrDXT5ByAlpha)
    {
        // Compress returns early without this capability, so the test sets it instead of depending
        // on the device.
        GetGraphicsCaps().supportsS3TCCompression = true;
        struct Case
        {
            TextureFormat from;
            TextureFormat to;
        };
        const Case cases[] = {{kTexFormatRGB24, kTexFormatDXT1}, {kTexFormatARGB32, kTexFormatDXT5}, {kTexFormatDXT5, kTexFormatDXT5}};
        for (const Case& test : cases)
        {
            Texture2D* texture = MakeTexture(*this, 16, 16, test.from, Texture2D::kMipMapFlag);
            const SharedTextureData* before = texture->GetTexData();
            texture->Compress(false);
            CHECK_EQUAL(test.to, texture->GetDataFormat());
            CHECK_EQUAL(5, texture->CountMipmaps());
            if (test.from == test.to)
                CHECK(texture->GetTexData() == before);
        }
        // With the capability off, the same call must leave the format as it was.
        GetGraphicsCaps().supportsS3TCCompression = false;
        Texture2D* texture = MakeTexture(*this, 16, 16, kTexFormatRGB24);
        texture->Compress(false);
        CHECK_EQUAL(kTexFormatRGB24, texture->GetDataFormat());
    }

    // A 4 x 4 RGBA32 image is 64 bytes. One byte less is refused before anything is copied.
    TEST_FIXTURE(TextureFixture, LoadRawTextureData_NeedsTheWholeImage)
    {
        Texture2D* texture = MakeTexture(*this, 4, 4, kTexFormatRGBA32);
        std::vector<uint8_t> bytes(64, 0x11);
        CHECK(!texture->LoadRawTextureData(bytes.data(), 63));
        CHECK_EQUAL(0xCD, texture->GetTexData()->GetRawData()[0]);
        bytes.push_back(0x22);
        CHECK(texture->LoadRawTextureData(bytes.data(), bytes.size()));
        CHECK_EQUAL(0x11, texture->GetTexData()->GetRawData()[63]);
        // The 65th input byte is 0x22 and must not be copied. Index 64 can still be read, because
        // the block is a few bytes larger than its image.
        CHECK_EQUAL(0xCD, texture->GetTexData()->GetRawData()[64]);
    }

    // The image size is an int, so a size one above its maximum has to be refused.
    TEST_FIXTURE(TextureFixture, LoadRawTextureData_OfACrunchedTexture_RefusesSizesAboveTheIntRange)
    {
        Texture2D* texture = MakeTexture(*this, 4, 4, kTexFormatDXT1Crunched);
        const uint8_t byte = 0;
        // The size is refused before the pointer is used, so a single byte can stand behind the
        // huge length.
        CHECK(!texture->LoadRawTextureData(&byte, size_t(INT32_MAX) + 1));
        CHECK(texture->LoadRawTextureData(&byte, 1));
        // The accepted stream length has become the image size, in place of any size derived from
        // 4 x 4.
        CHECK_EQUAL(1, texture->GetTexData()->GetImageSize());
    }

    // The refused DXT1 resize is followed by a valid one on the same texture, so a refusal must
    // leave it usable.
    TEST_FIXTURE(TextureFixture, ResizeWithFormat_RefusesCompressedFormats_AndFillsTheNewBlock)
    {
        Texture2D* texture = MakeTexture(*this, 4, 4, kTexFormatRGB24);
        ExpectLogMessageTriggeredByTest(LogType_Error, "Can't resize to a compressed texture format");
        CHECK(!texture->ResizeWithFormat(8, 8, kTexFormatDXT1, false));
        CHECK(texture->ResizeWithFormat(8, 8, kTexFormatRGBA32, false));
        // The block holds 8 * 8 * 4 = 256 bytes of pixels and 4 more behind them, 260 in all.
        CHECK_EQUAL(8 * 8 * 4 + 4, int(texture->GetTexData()->GetRawDataSize()));
        // The fill value shows that the new block does not carry over or scale the old pixels.
        CHECK_EQUAL(0xCD, texture->GetTexData()->GetRawData()[100]);
        texture->SetIsReadable(false);
        ExpectLogMessageTriggeredByTest(LogType_Error, "Texture is not readable.");
        CHECK(!texture->ResizeWithFormat(8, 8, kTexFormatRGBA32, false));
    }

    // A DXT1 texture must be refused by the encoder, while an RGB24 one encodes to both file
    // types.
    TEST_FIXTURE(TextureFixture, EncodeToPNG_OfACompressedTexture_IsRefused)
    {
        Texture2D* texture = MakeTexture(*this, 4, 4, kTexFormatDXT1);
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        ExpectLogMessageTriggeredByTest(LogType_Error, "Unsupported texture format - needs to be ARGB32");
        CHECK(!texture->EncodeToPNG(bytes));
        Texture2D* plain = MakeTexture(*this, 4, 4, kTexFormatRGB24);
        CHECK(plain->EncodeToPNG(bytes));
        // A PNG file starts with the byte 0x89 and a JPEG file with 0xFF, so the first byte shows
        // which encoder ran. The buffer is cleared in between, so the second check cannot see the
        // PNG's bytes.
        CHECK_EQUAL(0x89, bytes[0]);
        bytes.clear();
        CHECK(plain->EncodeToJPG(bytes, 75));
        CHECK_EQUAL(0xFF, bytes[0]);
    }
}
