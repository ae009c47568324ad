/*
 * Checks image loading by feeding generated or broken bytes to the loader and reading the
 * resulting texture back. SmallPng and SmallJpeg make inputs whose pixels are known, and
 * ErrorImageRow turns a row of the fallback picture into text that can be compared. The cases
 * cover the fallback, the choice of format, the vertical flip, reuse of the existing block,
 * compressed mip levels and creation without a texture passed in. Where DXT matters, the test sets
 * the device capability before it loads, since the format is chosen during the load.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Graphics/DXTCompression.h"
#include "Runtime/Graphics/testing/ImageFixtureBuilder.h"
#include "Runtime/Graphics/ImageSizes.h"
#include "Runtime/Graphics/LoadImageIntoTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureTestFixture.h"
#include <string>
#include <vector>

namespace
{
    // Red holds the pixel's index in file order and the other channels are constant, so a
    // misplaced pixel shows in red alone. The index is cut to 8 bits; at 16 x 16 it still runs 0
    // to 255 without a repeat.
    std::vector<uint8_t> SmallPng(int width, int height)
    {
        PngFixture fixture;
        fixture.width = width;
        fixture.height = height;
        fixture.colorType = 6;
        for (int i = 0; i < width * height; ++i)
        {
            fixture.rows.push_back(uint8_t(i));
            fixture.rows.push_back(20);
            fixture.rows.push_back(30);
            fixture.rows.push_back(40);
        }
        return BuildPng(fixture);
    }

    // One flat grey, three bytes a pixel. The tests that use it look at size and format, so the
    // lossy coding of JPEG cannot upset them.
    std::vector<uint8_t> SmallJpeg(int width, int height)
    {
        std::vector<uint8_t> rgb(size_t(width) * height * 3, 90);
        return BuildJpeg(rgb.data(), width, height, 90);
    }

    // Gives 'R' for full red without green, '.' for full green and '?' for anything else, so a
    // blended or wrongly decoded pixel spoils the string. Row 0 is the bottom of the picture: the
    // dot of the question mark is there and its arc is in row 7.
    std::string ErrorImageRow(const Texture2D& texture, int row)
    {
        std::string text;
        for (int x = 0; x < 8; ++x)
        {
            const ColorRGBAf color = texture.GetPixel(0, x, row);
            text += color.r == 1.0F && color.g == 0.0F ? 'R' : color.g == 1.0F ? '.' : '?';
        }
        return text;
    }
}

SUITE(LoadImageIntoTextureTests)
{
    TEST_FIXTURE(TextureFixture, BytesThatAreNoImage_ShowTheQuestionMark_AndCountAsLoaded)
    {
        const std::vector<uint8_t> png = SmallPng(4, 4);
        const std::vector<uint8_t> gif = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0};
        // Twenty bytes hold the PNG signature (8), the first chunk's length and type (8) and the
        // width (4), so the header stops before the height. The first byte still says PNG, so this
        // input fails in decoding, while the GIF already fails at the choice of format.
        const std::vector<uint8_t> cutPng(png.begin(), png.begin() + 20);
        const std::vector<uint8_t>* inputs[] = {&gif, &cutPng};
        for (const std::vector<uint8_t>* input : inputs)
        {
            // A new texture for each input, so the second cannot pass on what the first left
            // behind.
            Texture2D* texture = NewTestObject<Texture2D>(true);
            CHECK(LoadMemoryBufferIntoTexture(*texture, input->data(), input->size(), kLoadImageUncompressed, false));
            CHECK_EQUAL(8, texture->GetDataWidth());
            CHECK_EQUAL(kTexFormatRGB24, texture->GetDataFormat());
            CHECK_EQUAL(1, texture->CountMipmaps());
            CHECK_EQUAL("...RR...", ErrorImageRow(*texture, 0));
            CHECK_EQUAL("....RR..", ErrorImageRow(*texture, 4));
            CHECK_EQUAL("..RRRR..", ErrorImageRow(*texture, 7));
            CHECK(texture->IsTextureUploaded());
        }
        Texture2D* empty = NewTestObject<Texture2D>(true);
        // Null with size 0 takes the same fallback. Passing true for markNonReadable shows that
        // the flag is honoured for the error image too.
        CHECK(LoadMemoryBufferIntoTexture(*empty, nullptr, 0, kLoadImageUncompressed, true));
        CHECK_EQUAL(kTexFormatRGB24, empty->GetDataFormat());
        CHECK(!empty->IsReadable());
        CHECK(empty->IsUnreloadable());
    }

    // Both formats become DXT5 under DXT, although JPEG has no alpha. Without DXT the request is
    // dropped and the load still succeeds, in the format an uncompressed load gives: RGB24 for
    // JPEG and ARGB32 for PNG.
    TEST_FIXTURE(TextureFixture, Compression_GivesDXT5WhenTheDeviceHasDXT)
    {
        struct Case
        {
            bool dxt;
            const char* kind;
            TextureFormat expected;
        };
        const Case cases[] = {
            {true, "jpeg", kTexFormatDXT5}, {false, "jpeg", kTexFormatRGB24}, {true, "png", kTexFormatDXT5}, {false, "png", kTexFormatARGB32},
        };
        const std::vector<uint8_t> jpeg = SmallJpeg(16, 8);
        const std::vector<uint8_t> png = SmallPng(16, 8);
        for (const Case& test : cases)
        {
            GetGraphicsCaps().supportsS3TCCompression = test.dxt;
            const std::vector<uint8_t>& bytes = std::string(test.kind) == "jpeg" ? jpeg : png;
            Texture2D* texture = NewTestObject<Texture2D>(true);
            CHECK(LoadMemoryBufferIntoTexture(*texture, bytes.data(), bytes.size(), kLoadImageDXTDithered, false));
            CHECK_EQUAL(test.expected, texture->GetDataFormat());
            CHECK_EQUAL(16, texture->GetDataWidth());
            CHECK_EQUAL(8, texture->GetDataHeight());
        }
    }

    TEST_FIXTURE(TextureFixture, Png_Uncompressed_BecomesARGB32Flipped_WhateverTheFormatWas)
    {
        Texture2D* texture = NewTestObject<Texture2D>(true);
        // Starts with another size and format, so the checks below fail if the load keeps either
        // of them.
        CHECK(texture->InitTexture(32, 32, kTexFormatRGB24, 0, 1, -1, 0));
        const std::vector<uint8_t> png = SmallPng(4, 2);
        CHECK(LoadMemoryBufferIntoTexture(*texture, png.data(), png.size(), kLoadImageUncompressed, false));
        CHECK_EQUAL(kTexFormatARGB32, texture->GetDataFormat());
        CHECK_EQUAL(4, texture->GetDataWidth());
        // File row 0 (red 0..3) is the texture's top row, y = 1.
        const uint8_t* top = texture->GetTexData()->GetRawData() + 4 * 4;
        // ARGB32 puts alpha first in memory, so byte 0 is the 40 from SmallPng and byte 1 is red.
        // Pixel 3 of the row has its red at 3 * 4 + 1 = 13.
        CHECK_EQUAL(40, top[0]);
        CHECK_EQUAL(0, top[1]);
        CHECK_EQUAL(3, top[3 * 4 + 1]);
    }

    TEST_FIXTURE(TextureFixture, TextureOfTheRightSizeAndFormat_IsNotInitialisedAgain)
    {
        Texture2D* texture = NewTestObject<Texture2D>(true);
        CHECK(texture->InitTexture(4, 2, kTexFormatARGB32, 0, 1, -1, 0));
        // The block's address stands for its identity: a second initialisation would put another
        // block in its place. Size, format and the lack of mips match the PNG's load here, so the
        // pixels go into the existing memory.
        const SharedTextureData* block = texture->GetTexData();
        const std::vector<uint8_t> png = SmallPng(4, 2);
        CHECK(LoadMemoryBufferIntoTextureInternal(*texture, png.data(), png.size(), kLoadImageUncompressed, false));
        CHECK(texture->GetTexData() == block);
    }

    TEST_FIXTURE(TextureFixture, CompressedLoadWithMips_FillsEveryLevelFromThe32BitChain)
    {
        GetGraphicsCaps().supportsS3TCCompression = true;
        Texture2D* texture = NewTestObject<Texture2D>(true);
        // The load takes its size from the PNG but the wish for mips from the texture, which is
        // why a 2 x 2 texture with the mip flag ends with the levels 16, 8, 4, 2 and 1.
        CHECK(texture->InitTexture(2, 2, kTexFormatDXT5, Texture2D::kMipMapFlag, 1, -1, 0));
        const std::vector<uint8_t> png = SmallPng(16, 16);
        CHECK(LoadMemoryBufferIntoTextureInternal(*texture, png.data(), png.size(), kLoadImageDXT, false));
        CHECK_EQUAL(kTexFormatDXT5, texture->GetDataFormat());
        CHECK_EQUAL(5, texture->CountMipmaps());

        // The same chain built and compressed here.
        std::vector<uint8_t> rgba(size_t(CalculateImageMipMapSize(16, 16, kTexFormatRGBA32)));
        // Level 0 as the loader should hold it before compression: the bottom texture row comes
        // from file row 15, and red repeats SmallPng's index, fileRow * 16 + x. The byte order is
        // RGBA here, not the ARGB of an uncompressed PNG load.
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
            {
                uint8_t* pixel = rgba.data() + (y * 16 + x) * 4;
                const int fileRow = 15 - y;
                pixel[0] = uint8_t(fileRow * 16 + x);
                pixel[1] = 20;
                pixel[2] = 30;
                pixel[3] = 40;
            }
        CreateMipMap(rgba.data(), 16, 16, 1, kTexFormatRGBA32);
        const uint8_t* stored = texture->GetTexData()->GetRawData();
        for (int level = 0; level < 5; ++level)
        {
            const int side = std::max(16 >> level, 1);
            // DXT5 takes 16 bytes for a 4 x 4 block, so level 0 needs 16 blocks, or 256 bytes, and
            // is the largest. The 2 x 2 and 1 x 1 levels still fill one whole block.
            uint8_t blocks[256] = {};
            FastCompressImage(side, side, rgba.data() + CalculateMipMapOffset(16, 16, kTexFormatRGBA32, level), blocks, true, false);
            const int offset = CalculateMipMapOffset(16, 16, kTexFormatDXT5, level);
            const int bytes = CalculateImageSize(side, side, kTexFormatDXT5);
            CHECK(std::equal(blocks, blocks + bytes, stored + offset));
        }
    }

    // The test runs on the main thread itself, so a call that queued the last step and waited for
    // it would wait for itself. The ID and the upload must therefore be there on return.
    TEST_FIXTURE(TextureFixture, CreateTextureFromBufferOnBackgroundThread_OnTheMainThread_FinishesInline)
    {
        const std::vector<uint8_t> jpeg = SmallJpeg(8, 8);
        Texture2D* texture = CreateTextureFromBufferOnBackgroundThread(jpeg.data(), jpeg.size(), false);
        CHECK(texture != nullptr);
        // CHECK records a failure and carries on, so the null case has to leave by itself.
        if (texture == nullptr)
            return;
        CHECK(texture->GetInstanceID() != 0);
        CHECK(Object::IDToPointer(texture->GetInstanceID()) == texture);
        CHECK(texture->IsTextureUploaded());
        CHECK_EQUAL(kTexFormatRGB24, texture->GetDataFormat());
        // This texture was made by the call and not by NewTestObject, so the test destroys it.
        DestroySingleObject(texture);
    }
}
