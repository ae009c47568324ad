#pragma once
// The CPU copy of a 2-D texture's pixels: every image with all its mip
// levels in one reference-counted block, plus one spare pixel at the end so
// per-pixel converters may read one past the last. A block held by more
// than one owner is read-only for all of them; writers copy it first.
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/TextureData.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Threads/ThreadSharedObject.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <algorithm>

class SharedTextureData : public ThreadSharedObject
{
public:
    // With allocate the bytes are image size x image count + one pixel,
    // 0xCD-filled with fillNew; without it the block stays empty.
    SharedTextureData(MemLabelId label, int width, int height, TextureFormat format, int imageSize, int imageCount, int mipCount,
                      bool fillNew, bool allocate);
    // Refers to external memory of image size x image count bytes.
    SharedTextureData(MemLabelId label, int width, int height, TextureFormat format, int imageSize, int imageCount, int mipCount,
                      bool unused, uint8_t* external);
    // Empty; whoever fills it sets the format.
    explicit SharedTextureData(MemLabelId label);

    static void* operator new(size_t size, MemLabelId label);
    static void operator delete(void* pointer);
    static void operator delete(void* pointer, MemLabelId label);

    // False for an empty block, a compressed format, or indices outside
    // [0, image count) x [0, mip count).
    bool GetImageReference(ImageReference* out, int imageIndex, int mipLevel) const;
    // An all-zero view where the first form is false.
    ImageReference GetImageReference(int imageIndex, int mipLevel) const;

    // A private copy: same sizes, bytes and label.
    SharedTextureData* Clone() const;

    uint8_t* GetRawData() { return m_Data.data(); }
    const uint8_t* GetRawData() const { return m_Data.data(); }
    // The whole buffer, the spare pixel included: the bound for readers.
    size_t GetRawDataSize() const { return m_Data.size(); }
    // The pixels of every image with their mip levels, without the spare
    // pixel: what the texture's data is to scripts and the stored form.
    size_t GetImageDataSize() const
    {
        return HasData() ? size_t(std::max(m_ImageSize, 0)) * size_t(std::max(m_ImageCount, 0)) : 0;
    }
    bool HasData() const { return !m_Data.empty(); }
    uint8_t* GetImageData(int imageIndex) { return m_Data.data() + size_t(imageIndex) * size_t(m_ImageSize); }
    const uint8_t* GetImageData(int imageIndex) const { return m_Data.data() + size_t(imageIndex) * size_t(m_ImageSize); }

    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    TextureFormat GetFormat() const { return m_Format; }
    int GetImageSize() const { return m_ImageSize; }
    int GetImageCount() const { return m_ImageCount; }
    int GetMipCount() const { return m_MipCount; }

    // Becomes a de-crunched copy of a crunched source (DXT1 or DXT5 blocks of
    // every image and mip, owned, under this block's label); false with
    // "Decrunching failed." when the source does not decode.
    bool GetCrunchDecompressedTextureData(const SharedTextureData& source);
    bool GetCrunchDecompressedTextureData(const TextureData& source);

    // For the crunch decoder, which fills an empty block.
    void SetLayout(int width, int height, TextureFormat format, int imageSize, int imageCount, int mipCount);
    dynamic_array<uint8_t>& GetDataArray() { return m_Data; }

private:
    dynamic_array<uint8_t> m_Data;
    int m_Width = 0;
    int m_Height = 0;
    TextureFormat m_Format = kTexFormatNone;
    int m_ImageSize = 0;
    int m_ImageCount = 0;
    int m_MipCount = 0;
};
