/*
 * Checks how a pixel block sizes, exposes and frees its memory. Blocks that own their pixels come
 * from one helper, which works out the image size; the external case calls the constructor
 * directly. Each test releases what it creates, because the block is reference-counted.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Graphics/SharedTextureData.h"
#include "Runtime/Graphics/ImageSizes.h"

namespace
{
    SharedTextureData* NewBlock(int width, int height, TextureFormat format, int imageCount, int mipCount, bool fill, bool allocate)
    {
        // With mips, the size per image is that of the whole chain, since the constructor
        // multiplies it by the image count alone. For 4 x 4 RGBA32 that is 64 bytes with one level
        // and 64 + 16 + 4 = 84 with three.
        const int imageSize = mipCount > 1 ? CalculateImageMipMapSize(width, height, format) : CalculateImageSize(width, height, format);
        return new (kMemTexture) SharedTextureData(kMemTexture, width, height, format, imageSize, imageCount, mipCount, fill, allocate);
    }
}

SUITE(SharedTextureDataTests)
{
    TEST(Allocation_HoldsEveryImageAndOneSparePixel)
    {
        struct Case
        {
            int width, height;
            TextureFormat format;
            int imageCount, mipCount;
            size_t bytes;
        };
        // The last column is pixels plus spare: 64 + 4 = 68 for one RGBA32 image, while six RGB24
        // images of 48 bytes share a single 3-byte spare. DXT1 stays at its 8-byte block, with
        // nothing added.
        const Case cases[] = {
            {4, 4, kTexFormatRGBA32, 1, 1, 68},
            {4, 4, kTexFormatDXT1, 1, 1, 8},
            {4, 4, kTexFormatRGB24, 6, 1, 6 * 48 + 3},
            {4, 4, kTexFormatRGBA32, 1, 3, 84 + 4},
        };
        for (const Case& test : cases)
        {
            SharedTextureData* block = NewBlock(test.width, test.height, test.format, test.imageCount, test.mipCount, true, true);
            CHECK_EQUAL(test.bytes, block->GetRawDataSize());
            bool allFilled = true;
            for (size_t i = 0; i < block->GetRawDataSize(); ++i)
                allFilled = allFilled && block->GetRawData()[i] == 0xCD;
            CHECK(allFilled);
            block->Release();
        }
    }

    TEST(GetImageReference_ViewsTheLevel_AndRefusesWhatItCannotView)
    {
        SharedTextureData* block = NewBlock(16, 4, kTexFormatRGBA32, 2, 5, true, true);
        ImageReference view;
        // Level 3 of a 16 x 4 image is 16 >> 3 = 2 wide; the height would reach 0 and is held at
        // 1. A row is then 2 x 4 = 8 bytes.
        CHECK(block->GetImageReference(&view, 1, 3));
        CHECK_EQUAL(2, view.GetWidth());
        CHECK_EQUAL(1, view.GetHeight());
        CHECK_EQUAL(8, view.GetRowBytes());
        CHECK(view.GetImageData() == block->GetRawData() + block->GetImageSize() + CalculateMipMapOffset(16, 4, kTexFormatRGBA32, 3));

        // Outside [0, image count) x [0, mip count): false and an empty view.
        const int outside[][2] = {{-1, 0}, {2, 0}, {0, -1}, {0, 5}};
        for (const auto& indices : outside)
        {
            CHECK(!block->GetImageReference(&view, indices[0], indices[1]));
            CHECK(block->GetImageReference(indices[0], indices[1]).GetImageData() == nullptr);
        }
        block->Release();

        SharedTextureData* compressed = NewBlock(8, 8, kTexFormatDXT5, 1, 1, true, true);
        CHECK(!compressed->GetImageReference(&view, 0, 0));
        compressed->Release();
        SharedTextureData* empty = NewBlock(8, 8, kTexFormatRGBA32, 1, 1, true, false);
        CHECK(!empty->HasData());
        CHECK(!empty->GetImageReference(&view, 0, 0));
        empty->Release();
    }

    TEST(TwoHolders_TheSecondReleaseDestroys)
    {
        SharedTextureData* block = NewBlock(4, 4, kTexFormatRGBA32, 1, 1, false, true);
        block->AddRef();
        block->Release();
        // One of two references remains, so the block can still be read here; after the next
        // release it must not be touched.
        CHECK_EQUAL(1, block->GetRefCount());
        block->Release();
    }

    TEST(External_RefersToTheCallersMemory)
    {
        uint8_t pixels[64] = {1, 2, 3};
        SharedTextureData* block = new (kMemTexture) SharedTextureData(kMemTexture, 4, 4, kTexFormatRGBA32, 64, 1, 1, false, pixels);
        ImageReference view;
        CHECK(block->GetImageReference(&view, 0, 0));
        CHECK(view.GetImageData() == pixels);
        block->Release();
    }
}
