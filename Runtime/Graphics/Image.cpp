/*
 * Implements views of pixel memory and the images that own such memory. A view checks its size and
 * format, then hands pixel work to the prcore blitters or, for the resample mode, to the image
 * layer's resampler. An owning image changes its buffer through Release, Allocate and Adopt, which
 * together keep pointer, capacity, size and row bytes in step. Empty views are filtered out before
 * a blitter is called, so a null pointer is the common sign of "no pixels".
 */
#include "Runtime/Graphics/Image.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Graphics/GfxImage/BlitterInteger.h"
#include <algorithm>
#include <climits>
#include <cstring>

bool ImageReference::IsValidImageFormat(TextureFormat format)
{
    // 9 to 12 and 22 are gaps inside the range and are refused.
    return (format >= 1 && format <= 8) || (format >= 13 && format <= 21) || format == 23 || format == 1000;
}

bool CheckImageFormatValid(int width, int height, TextureFormat format)
{
    return width > 0 && height > 0 && ImageReference::IsValidImageFormat(format);
}

ImageReference::ImageReference(int width, int height, TextureFormat format)
    : m_Format(format), m_Width(width), m_Height(height), m_RowBytes(int(GetRowBytesFromWidthAndFormat(width, format))),
      m_Image(nullptr)
{
}

ImageReference::ImageReference(int width, int height, int rowBytes, TextureFormat format, void* data)
    : m_Format(format), m_Width(width), m_Height(height), m_RowBytes(rowBytes), m_Image(nullptr)
{
    // Size, format and row bytes are stored even when the pointer is refused, so test IsEmpty and
    // not the width to learn whether there are pixels.
    if (data != nullptr && CheckImageFormatValid(width, height, format))
        m_Image = static_cast<uint8_t*>(data);
}

bool ImageReference::IsValidImage() const
{
    return m_Image != nullptr && CheckImageFormatValid(m_Width, m_Height, m_Format);
}

bool ImageReference::NeedsReformat(int width, int height, TextureFormat format) const
{
    return width != m_Width || height != m_Height || format != m_Format;
}

ImageReference ImageReference::ClipImage(int x, int y, int width, int height) const
{
    if (m_Image == nullptr)
        return ImageReference(0, 0, 0, m_Format, nullptr);
    // The start is clamped first and the size is then measured from it. In a view 8 wide, x = 6
    // with width = 10 gives x0 = 6 and min(8, 16) - 6 = 2. A start past the right edge or a
    // negative width ends at 0.
    const int x0 = std::clamp(x, 0, m_Width);
    const int y0 = std::clamp(y, 0, m_Height);
    // Measured in 64 bits: x0 + width may pass INT_MAX.
    const int clippedWidth = int(std::max<int64_t>(0, std::min<int64_t>(m_Width, int64_t(x0) + width) - x0));
    const int clippedHeight = int(std::max<int64_t>(0, std::min<int64_t>(m_Height, int64_t(y0) + height) - y0));
    // An empty part gets no pointer, so no address past the last row is formed.
    if (clippedWidth == 0 || clippedHeight == 0)
        return ImageReference(clippedWidth, clippedHeight, m_RowBytes, m_Format, nullptr);
    uint8_t* start = GetRowPtr(y0) + size_t(x0) * size_t(GetBytesPerPixelOfFormat(m_Format));
    // The part keeps the row bytes of this view, because its rows still lie that far apart. It
    // shares the memory, so writing to it changes this image.
    return ImageReference(clippedWidth, clippedHeight, m_RowBytes, m_Format, start);
}

void ImageReference::BlitImage(const ImageReference& source, ColorSpace space, BlitMode mode)
{
    // The unsigned comparison also refuses negative modes, which become very large numbers.
    if (IsEmpty() || source.IsEmpty() || unsigned(mode) > unsigned(kBlitResample))
        return;
    if (mode == kBlitResample)
        image_detail::ResampleImage(source, *this, space);
    else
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

bool operator==(const ImageReference& a, const ImageReference& b)
{
    if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight() || a.GetRowBytes() != b.GetRowBytes() ||
        a.GetFormat() != b.GetFormat())
        return false;
    // Two views without data are equal once their sizes and formats match; one with data never
    // equals one without.
    if (a.GetImageData() == nullptr || b.GetImageData() == nullptr)
        return a.GetImageData() == b.GetImageData();
    if (a.GetHeight() <= 0 || a.GetRowBytes() <= 0)
        return true;
    const size_t bytes = size_t(a.GetHeight()) * size_t(a.GetRowBytes());
    return std::memcmp(a.GetImageData(), b.GetImageData(), bytes) == 0;
}

namespace
{
    const size_t kSlack = 16;

    // Bytes of a tight buffer with its slack; 0 when there is none to have.
    size_t TightCapacity(int width, int height, TextureFormat format)
    {
        if (!CheckImageFormatValid(width, height, format))
            return 0;
        const uint32_t rowBytes = GetRowBytesFromWidthAndFormat(width, format);
        // Dividing keeps the test itself from overflowing, and the zero test before it protects
        // the division. Rows of 12 bytes and height 2 need 2 * 12 + 16 = 40 bytes.
        if (rowBytes == 0 || size_t(height) > (SIZE_MAX - kSlack) / rowBytes)
            return 0;
        return size_t(height) * rowBytes + kSlack;
    }

    uint8_t* Allocate(size_t capacity)
    {
        return capacity == 0 ? nullptr : static_cast<uint8_t*>(NORVO_MALLOC_NULL(kMemNewDelete, capacity));
    }
}

Image::Image(int width, int height, TextureFormat format)
{
    SetImage(width, height, format, false);
}

Image::Image(int width, int height, int rowBytes, TextureFormat format, void* data)
{
    // The new rows are tight and the source rows may not be, so the pixels go through a blit and
    // not one block copy. If data is refused, the new pixels stay uninitialised.
    SetImage(width, height, format, false);
    ImageReference source(width, height, rowBytes, format, data);
    if (!source.IsEmpty())
        ImageReference::BlitImage(source, kBlitCopy);
}

Image::~Image()
{
    Release();
}

// Leaves size, format and row bytes as they were. SetImage and ReformatImage call Adopt right
// after it to bring them back in line.
void Image::Release()
{
    if (m_Image != nullptr)
        NORVO_FREE(kMemNewDelete, m_Image);
    m_Image = nullptr;
    m_Capacity = 0;
}

// Takes ownership of pixels without freeing the current buffer, so the caller releases that first
// unless it passes the same pointer again.
void Image::Adopt(int width, int height, TextureFormat format, uint8_t* pixels, size_t capacity)
{
    m_Format = format;
    m_Image = pixels;
    m_Capacity = pixels != nullptr ? capacity : 0;
    // A valid size whose bytes cannot be had leaves an empty image.
    const bool unallocated = pixels == nullptr && CheckImageFormatValid(width, height, format);
    m_Width = unallocated ? 0 : width;
    m_Height = unallocated ? 0 : height;
    m_RowBytes = unallocated ? 0 : int(GetRowBytesFromWidthAndFormat(width, format));
}

void Image::SetImage(int width, int height, TextureFormat format, bool shrinkAllowed)
{
    // Capacities count the slack on both sides, so a kept buffer always
    // still has 16 bytes behind the new last row.
    const size_t needed = TightCapacity(width, height, format);
    // A buffer of 116 bytes with 56 needed is kept when shrinking is not allowed and replaced when
    // it is. The test for 0 matters because an invalid request would otherwise pass m_Capacity >=
    // needed and keep pixels for it.
    const bool keep = m_Image != nullptr && needed != 0 &&
                      (shrinkAllowed ? m_Capacity == needed : m_Capacity >= needed);
    if (keep)
    {
        // Passes on the real capacity and not the needed one, so a later larger request can still
        // use the whole buffer.
        Adopt(width, height, format, m_Image, m_Capacity);
        return;
    }
    // Freed before the new allocation because the content is not kept; the two buffers are never
    // held at once.
    Release();
    uint8_t* pixels = Allocate(needed);
    Adopt(width, height, format, pixels, pixels != nullptr ? needed : 0);
}

void Image::SetImage(const ImageReference& source, bool shrinkAllowed)
{
    // Resizing may free the buffer, and the copy would then read the freed pixels of this same
    // image.
    if (&source == this)
        return;
    SetImage(source.GetWidth(), source.GetHeight(), source.GetFormat(), shrinkAllowed);
    if (!IsEmpty() && !source.IsEmpty())
        ImageReference::BlitImage(source, kBlitCopy);
}

// Works in the opposite order to SetImage: the new buffer is filled while the old one is still
// alive, and only then is the old one released. Both exist for a while, so peak memory is the sum
// of the two. If the allocation fails, the old pixels are released all the same and the image ends
// up without data.
void Image::ReformatImage(const ImageReference& source, int width, int height, TextureFormat format, BlitMode mode)
{
    const size_t capacity = TightCapacity(width, height, format);
    uint8_t* pixels = Allocate(capacity);
    if (pixels != nullptr)
    {
        ImageReference target(width, height, int(GetRowBytesFromWidthAndFormat(width, format)), format, pixels);
        target.BlitImage(source, kColorSpaceLinear, mode);
    }
    Release();
    Adopt(width, height, format, pixels, pixels != nullptr ? capacity : 0);
}

void Image::ReformatImage(int width, int height, TextureFormat format, BlitMode mode)
{
    // An equal size and format returns without touching the pixels, whatever the mode.
    if (NeedsReformat(width, height, format))
        ReformatImage(*this, width, height, format, mode);
}

void ConvertPixels(const void* source, TextureFormat sourceFormat, void* destination, TextureFormat destinationFormat, int count)
{
    if (sourceFormat == destinationFormat)
    {
        // memmove allows the two runs to overlap. The count test keeps a negative count from
        // turning into a huge size_t.
        if (source != destination && source != nullptr && destination != nullptr && count > 0)
            std::memmove(destination, source, size_t(count) * size_t(GetBytesPerPixelOfFormat(sourceFormat)));
        return;
    }
    const int sourceBytes = int(GetRowBytesFromWidthAndFormat(count, sourceFormat));
    const int destinationBytes = int(GetRowBytesFromWidthAndFormat(count, destinationFormat));
    // Each run is treated as an image one row high. The const_cast is needed because a view holds
    // a mutable pointer; this one is only passed as the blit source.
    ImageReference from(count, 1, sourceBytes, sourceFormat, const_cast<void*>(source));
    ImageReference to(count, 1, destinationBytes, destinationFormat, destination);
    if (!from.IsEmpty() && !to.IsEmpty())
        to.BlitImage(from, ImageReference::kBlitCopy);
}
