#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/Substance/ProceduralMaterialData.h"
#include "Runtime/Graphics/Substance/ProceduralTextureInput.h"

#include <UnitTest++/UnitTest++.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
    // A texture input holding a w x h image of the given format whose bytes
    // are the given values, row after row.
    void FillImage(TextureInput& input, int width, int height, TextureFormat format, const std::vector<uint8_t>& bytes)
    {
        Image& image = input.GetImage();
        image.SetImage(width, height, format, true);
        const int rowBytes = width * GetBytesFromTextureFormat(format);
        for (int y = 0; y < height; ++y)
            memcpy(image.GetRowPtr(y), bytes.data() + y * rowBytes, rowBytes);
        input.description.pixels = image.GetImageData();
    }

    void* NewBuffer(size_t bytes)
    {
        void* block = NORVO_MALLOC(kMemSubstance, bytes);
        memset(block, 0xAB, bytes);
        return block;
    }

    std::vector<uint16_t> BufferValues(const TextureInput& input, size_t count)
    {
        const uint16_t* values = static_cast<const uint16_t*>(input.GetBuffer());
        return std::vector<uint16_t>(values, values + count);
    }
}

SUITE(ProceduralTextureInput)
{
    TEST(DefaultRecord_HasNothingAndGetImageMakesAnEmptyImage)
    {
        TextureInput input;
        CHECK_EQUAL(0, input.textureID);
        CHECK(input.description.pixels == nullptr);
        CHECK(!input.HasImage());
        CHECK(input.GetBuffer() == nullptr);

        Image& image = input.GetImage();
        REQUIRE CHECK(input.HasImage());
        CHECK_EQUAL(0, image.GetWidth());
        CHECK(image.GetImageData() == nullptr);
        CHECK_EQUAL(&image, &input.GetImage());
    }

    TEST(Copy_CarriesTheIDAndDescriptionButNoImageOrBuffer)
    {
        TextureInput source;
        source.textureID = 42;
        source.description.width = 2;
        source.description.height = 1;
        FillImage(source, 2, 1, kTexFormatRGBA32, std::vector<uint8_t>(8, 7));
        source.SetBuffer(NewBuffer(16));

        TextureInput copied(source);
        TextureInput assigned;
        assigned.GetImage().SetImage(4, 4, kTexFormatRGBA32, true);
        assigned.SetBuffer(NewBuffer(32));
        assigned = source;

        for (const TextureInput* copy : {&copied, &assigned})
        {
            CHECK_EQUAL(42, copy->textureID);
            CHECK_EQUAL(2, copy->description.width);
            CHECK(copy->description.pixels == source.description.pixels);
            CHECK(!copy->HasImage());
            CHECK(copy->GetBuffer() == nullptr);
        }
        // The source keeps what it owns.
        CHECK(source.HasImage());
        CHECK(source.GetBuffer() != nullptr);

        TextureInput& same = assigned;
        assigned = same;
        CHECK_EQUAL(42, assigned.textureID);
    }

    TEST(Clean_FreesImageAndBuffer)
    {
        TextureInput input;
        input.GetImage();
        input.SetBuffer(NewBuffer(8));
        input.SetBuffer(NewBuffer(8)); // the first block is freed
        input.Clean();
        CHECK(!input.HasImage());
        CHECK(input.GetBuffer() == nullptr);
    }

    // Two RGB24 pixels: (255, 255, 255) and (1, 2, 4).
    const std::vector<uint8_t> kRGBPixels = {255, 255, 255, 1, 2, 4};

    TEST(GreyEightBits_BecomesAnAlpha8ImageTheDescriptionPointsAt)
    {
        TextureInput input;
        FillImage(input, 2, 1, kTexFormatRGB24, kRGBPixels);
        input.CheckFor16bOrGrayscaleConversion(true, false, 1);

        REQUIRE CHECK(input.HasImage());
        Image& grey = input.GetImage();
        CHECK_EQUAL(int(kTexFormatAlpha8), int(grey.GetFormat()));
        CHECK_EQUAL(2, grey.GetWidth());
        CHECK_EQUAL(1, grey.GetHeight());
        CHECK_EQUAL(255, grey.GetRowPtr(0)[0]);
        CHECK_EQUAL(2, grey.GetRowPtr(0)[1]); // (1 + 2 + 4) / 3
        CHECK(input.description.pixels == grey.GetImageData());
    }

    TEST(SixteenBitConversions_ScaleAsTheEngineExpects)
    {
        struct Case
        {
            const char* name;
            TextureFormat format;
            std::vector<uint8_t> pixels;
            bool grayscale;
            int bytesPerPixel;
            std::vector<uint16_t> expected;
        };
        const Case cases[] = {
            // Grey sums are scaled by 256: white gives 65280, not 65535.
            {"grey16", kTexFormatRGB24, kRGBPixels, true, 2, {65280, (7 * 256) / 3}},
            {"rgb16", kTexFormatRGB24, kRGBPixels, false, 6, {65535, 65535, 65535, 257, 514, 1028}},
            {"rgba16", kTexFormatRGBA32, {0, 128, 255, 1}, false, 8, {0, 128 * 257, 65535, 257}},
        };
        for (const Case& c : cases)
        {
            const int width = int(c.pixels.size()) / GetBytesFromTextureFormat(c.format);
            TextureInput input;
            FillImage(input, width, 1, c.format, c.pixels);
            input.SetBuffer(NewBuffer(c.expected.size() * 2 + 4));
            input.CheckFor16bOrGrayscaleConversion(c.grayscale, true, c.bytesPerPixel);
            CHECK_ARRAY_EQUAL(c.expected.data(), BufferValues(input, c.expected.size()).data(), int(c.expected.size()));
            // Nothing past the converted pixels is written.
            const uint16_t* after = static_cast<const uint16_t*>(input.GetBuffer()) + c.expected.size();
            if (after[0] != 0xABAB)
                CHECK_EQUAL(c.name, "wrote past the pixels");
            // The 16-bit paths leave the extracted image as it was.
            CHECK_EQUAL(int(c.format), int(input.GetImage().GetFormat()));
        }
    }

    TEST(Conversion_LeavesMismatchedOrMissingDataAlone)
    {
        struct Case
        {
            const char* name;
            TextureFormat format;
            bool grayscale;
            bool to16Bits;
            int bytesPerPixel;
            bool withBuffer;
        };
        const Case cases[] = {
            {"nothing asked", kTexFormatRGB24, false, false, 3, true},
            {"grey from RGBA", kTexFormatRGBA32, true, false, 1, true},
            {"16 bits without buffer", kTexFormatRGB24, false, true, 6, false},
            {"channel count mismatch", kTexFormatRGB24, false, true, 8, true},
            {"no bytes per pixel", kTexFormatRGB24, false, true, 0, true},
        };
        for (const Case& c : cases)
        {
            TextureInput input;
            FillImage(input, 1, 1, c.format, std::vector<uint8_t>(4, 9));
            if (c.withBuffer)
                input.SetBuffer(NewBuffer(16));
            const uint8_t* pixels = input.GetImage().GetImageData();
            input.CheckFor16bOrGrayscaleConversion(c.grayscale, c.to16Bits, c.bytesPerPixel);
            CHECK_EQUAL(int(c.format), int(input.GetImage().GetFormat()));
            CHECK(input.description.pixels == pixels);
            if (c.withBuffer && BufferValues(input, 1)[0] != 0xABAB)
                CHECK_EQUAL(c.name, "buffer written");
        }

        TextureInput empty;
        empty.CheckFor16bOrGrayscaleConversion(true, true, 2);
        CHECK(!empty.HasImage());
    }

    TEST(ReleaseTextureInputs_FreesImagesButKeepsBuffersAndIDs)
    {
        ProceduralMaterialData data;
        data.textureInputs.resize(2);
        data.textureInputs[0].textureID = 5;
        data.textureInputs[0].GetImage();
        void* buffer = NewBuffer(8);
        data.textureInputs[0].SetBuffer(buffer);
        data.textureInputs[1].GetImage();

        data.ReleaseTextureInputs();
        CHECK(!data.textureInputs[0].HasImage());
        CHECK(!data.textureInputs[1].HasImage());
        CHECK_EQUAL(5, data.textureInputs[0].textureID);
        CHECK(data.textureInputs[0].GetBuffer() == buffer);

        // A copy of the record carries no image or buffer of its own.
        data.textureInputs[1].GetImage();
        ProceduralMaterialData copy;
        copy.CopyFromData(data);
        REQUIRE CHECK(copy.textureInputs.size() == 2);
        CHECK(!copy.textureInputs[1].HasImage());
        CHECK(copy.textureInputs[0].GetBuffer() == nullptr);
    }
}
