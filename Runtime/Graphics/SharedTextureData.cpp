/*
 * Keeps a texture's pixels in one block, image after image with the mip levels inside each, and
 * hands out views into it. The layout fields decide how the block is read, so layout and array
 * have to change together. Crunched sources are decoded into a new array with a matching layout.
 * At start-up a releaser is installed in a global hook, and clean-up removes it.
 */
#include "Runtime/Graphics/SharedTextureData.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/CrunchCompression.h"
#include "Runtime/Graphics/ImageSizes.h"
#include "Runtime/Utilities/LogAssert.h"
#include <climits>
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include <algorithm>
#include <cstring>

SharedTextureData::SharedTextureData(MemLabelId label, int width, int height, TextureFormat format, int imageSize, int imageCount,
                                     int mipCount, bool fillNew, bool allocate)
    : m_Data(label), m_Width(width), m_Height(height), m_Format(format), m_ImageSize(imageSize), m_ImageCount(imageCount),
      m_MipCount(mipCount)
{
    if (!allocate)
        return;
    // Room for one more pixel follows the last image: one image of 16384 bytes with 4-byte pixels
    // takes 16388. The factors are widened first so that the product is not computed in int.
    const size_t size = size_t(imageSize) * size_t(imageCount) + size_t(GetBytesForOnePixel(format));
    // Filled in one pass: a stored layout may describe a gigabyte of pixels.
    if (fillNew)
        m_Data.resize_initialized(size, 0xCD);
    else
        m_Data.resize_uninitialized(size);
}

SharedTextureData::SharedTextureData(MemLabelId label, int width, int height, TextureFormat format, int imageSize, int imageCount,
                                     int mipCount, bool, uint8_t* external)
    : m_Data(label), m_Width(width), m_Height(height), m_Format(format), m_ImageSize(imageSize), m_ImageCount(imageCount),
      m_MipCount(mipCount)
{
    // The range ends with the last image, without the extra pixel of the allocating constructor. A
    // null pointer leaves the array empty, and no view can then be made.
    if (external != nullptr)
        m_Data.assign_external(external, external + size_t(imageSize) * size_t(imageCount));
}

SharedTextureData::SharedTextureData(MemLabelId label) : m_Data(label)
{
}

void* SharedTextureData::operator new(size_t size, MemLabelId label)
{
    return malloc_internal(size, 16, label, 0, __FILE__, __LINE__);
}

void SharedTextureData::operator delete(void* pointer)
{
    // A plain delete cannot pass a label, so it frees under kMemTexture, the label Clone allocates
    // with.
    free_alloc_internal(pointer, kMemTexture);
}

// The partner of the labelled new, which the language calls only when the constructor throws.
void SharedTextureData::operator delete(void* pointer, MemLabelId label)
{
    free_alloc_internal(pointer, label);
}

// The view points into the block itself, so writing through it changes the pixels for every
// holder, and replacing the array leaves it dangling. On failure the output is untouched.
bool SharedTextureData::GetImageReference(ImageReference* out, int imageIndex, int mipLevel) const
{
    if (m_Data.empty() || IsCompressedTextureFormat(m_Format))
        return false;
    // A mip count of 0 counts as one level, so level 0 is still accepted.
    if (imageIndex < 0 || imageIndex >= m_ImageCount || mipLevel < 0 || mipLevel >= std::max(m_MipCount, 1))
        return false;
    // Each level halves the size, rounding down but never below 1: 8 by 2 at level 2 is 2 by 1.
    const int width = std::max(1, m_Width >> mipLevel);
    const int height = std::max(1, m_Height >> mipLevel);
    const uint64_t offset = uint64_t(imageIndex) * uint64_t(m_ImageSize) + CalculateMipMapOffset64(m_Width, m_Height, m_Format, mipLevel);
    const uint64_t rowBytes = uint64_t(width) * uint64_t(GetBytesFromTextureFormat(m_Format));
    // The layout is only a description and may claim more than is stored, so the end of the level
    // is checked against the real array size, in 64 bits.
    if (offset + rowBytes * uint64_t(height) > m_Data.size())
        return false;
    *out = ImageReference(width, height, int(rowBytes), m_Format, const_cast<uint8_t*>(m_Data.data()) + offset);
    return true;
}

ImageReference SharedTextureData::GetImageReference(int imageIndex, int mipLevel) const
{
    ImageReference view;
    if (!GetImageReference(&view, imageIndex, mipLevel))
        return ImageReference();
    return view;
}

SharedTextureData* SharedTextureData::Clone() const
{
    // Allocates no pixels here, since the assignment below sizes the array. The object itself goes
    // under kMemTexture to match plain delete, while the array keeps the source's label.
    SharedTextureData* copy = new (kMemTexture)
        SharedTextureData(m_Data.get_memory_label(), m_Width, m_Height, m_Format, m_ImageSize, m_ImageCount, m_MipCount, false, false);
    if (copy == nullptr)
        return nullptr;
    copy->m_Data.assign(m_Data.begin(), m_Data.end());
    return copy;
}

// Changes the description only; the caller has to make the array fit.
void SharedTextureData::SetLayout(int width, int height, TextureFormat format, int imageSize, int imageCount, int mipCount)
{
    m_Width = width;
    m_Height = height;
    m_Format = format;
    m_ImageSize = imageSize;
    m_ImageCount = imageCount;
    m_MipCount = mipCount;
}

namespace
{
    bool Decrunch(SharedTextureData& target, const uint8_t* data, int imageSize, int width, int height, TextureFormat format,
                  int imageCount, int mipCount)
    {
        target.SetLayout(width, height, format, target.GetImageSize(), imageCount, mipCount);
        // Passed in as the crunched length and read back as the decoded one; the format is updated
        // in the same way.
        uint32_t size = uint32_t(std::max(imageSize, 0));
        TextureFormat decodedFormat = format;
        const MemLabelId label = target.GetDataArray().get_memory_label();
        uint8_t* decoded = data != nullptr && imageCount > 0
                               ? DecompressCrunch(data, size, decodedFormat, mipCount, width, height, imageCount, label)
                               : nullptr;
        // An image count of 0 or less also arrives here as null, which keeps the division below
        // from dividing by zero. Sizes above the int range are refused because the image size is
        // stored as an int.
        if (decoded == nullptr || size > uint32_t(INT32_MAX))
        {
            if (decoded != nullptr)
                NORVO_FREE(label, decoded);
            ErrorString("Decrunching failed.");
            return false;
        }
        dynamic_array<uint8_t>& pixels = target.GetDataArray();
        // The old pixels go only after decoding, so the source data may lie in this same array.
        pixels.clear_and_free();
        pixels.resize_uninitialized(size);
        memcpy(pixels.data(), decoded, size);
        NORVO_FREE(label, decoded);
        // The decoded bytes are shared equally among the images: 4096 bytes for 4 images give 1024
        // each.
        target.SetLayout(width, height, decodedFormat, int(size / uint32_t(imageCount)), imageCount, mipCount);
        return true;
    }
}

bool SharedTextureData::GetCrunchDecompressedTextureData(const SharedTextureData& source)
{
    return Decrunch(*this, source.GetRawData(), source.GetImageSize(), source.GetWidth(), source.GetHeight(), source.GetFormat(),
                    source.GetImageCount(), source.GetMipCount());
}

bool SharedTextureData::GetCrunchDecompressedTextureData(const TextureData& source)
{
    return Decrunch(*this, source.data, source.imageSize, source.width, source.height, source.format, source.imageCount, source.mipCount);
}

namespace
{
    void ReleasePixelBlock(SharedTextureData* data) { data->Release(); }
    void InstallPixelBlockReleaser(void*)
    {
        gSharedTextureDataReleaserHook.Install(ReleasePixelBlock);
    }
    void RemovePixelBlockReleaser(void*)
    {
        // Installing null takes the releaser out again at clean-up.
        gSharedTextureDataReleaserHook.Install(nullptr);
    }

    // The devices hand uploaded pixel blocks back through this.
    RegisterRuntimeInitializeAndCleanup gPixelBlockReleaser(InstallPixelBlockReleaser, RemovePixelBlockReleaser);
}
