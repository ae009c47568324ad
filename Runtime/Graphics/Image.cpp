#include "Runtime/Graphics/Image.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Graphics/GfxImage/BlitterInteger.h"
#include <algorithm>
#include <climits>

bool ImageReference::IsValidImageFormat(TextureFormat format)
{
    return (format >= 1 && format <= 8) || (format >= 13 && format <= 21) || format == 23 || format == 1000;
}

ImageReference::ImageReference(int width, int height, int rowBytes, TextureFormat format, void* data)
    : m_Format(format), m_Width(width), m_Height(height), m_RowBytes(rowBytes), m_Image(nullptr)
{
    if (data != nullptr && width > 0 && height > 0 && IsValidImageFormat(format))
        m_Image = static_cast<uint8_t*>(data);
}

ImageReference ImageReference::ClipImage(int x, int y, int width, int height) const
{
    x = std::clamp(x, 0, m_Width);
    y = std::clamp(y, 0, m_Height);
    width = std::clamp(width, 0, m_Width - x);
    height = std::clamp(height, 0, m_Height - y);
    if (IsEmpty() || width == 0 || height == 0)
        return ImageReference(0, 0, m_RowBytes, m_Format, nullptr);
    uint8_t* start = GetRowPtr(y) + size_t(x) * size_t(GetBytesPerPixelOfFormat(m_Format));
    return ImageReference(width, height, m_RowBytes, m_Format, start);
}

void ImageReference::BlitImage(const ImageReference& source, ColorSpace, BlitMode mode)
{
    if (IsEmpty() || source.IsEmpty())
        return;
    // The high-quality resampler belongs to the image layer and is not here yet.
    if (mode == BLIT_HIGH_QUALITY_SCALE)
        return;
    prcore::BlitImage(source, *this, mode);
}

void ImageReference::BlitImage(int x, int y, const ImageReference& source)
{
    if (IsEmpty() || source.IsEmpty())
        return;
    prcore::BlitImage(source, *this, x, y);
}

void ImageReference::ClearImage(const ColorRGBA32& color, ClearMode mode)
{
    if (!IsEmpty())
        prcore::ClearImage(*this, color, mode);
}

void ImageReference::FlipImageY()
{
    if (!IsEmpty())
        prcore::FlipImageY(*this);
}

Image::Image(int width, int height, TextureFormat format)
{
    m_Format = format;
    if (width <= 0 || height <= 0 || !IsValidImageFormat(format))
        return;
    uint32_t rowBytes = GetRowBytesFromWidthAndFormat(width, format);
    if (rowBytes == 0)
        return;
    // Room for the widest pixel past the end: row kernels may touch one.
    const size_t kLargestPixel = 16;
    size_t rows = size_t(height);
    if (rows > (SIZE_MAX - kLargestPixel) / rowBytes)
        return;
    void* pixels = NORVO_MALLOC_NULL(kMemNewDelete, rows * rowBytes + kLargestPixel);
    if (pixels == nullptr)
        return;
    m_Width = width;
    m_Height = height;
    m_RowBytes = int(rowBytes);
    m_Image = static_cast<uint8_t*>(pixels);
}

Image::~Image()
{
    if (m_Image != nullptr)
        NORVO_FREE(kMemNewDelete, m_Image);
}
