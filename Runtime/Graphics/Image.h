#pragma once
// Views of uncompressed pixel memory and images that own theirs, the four
// blit modes, border padding and the block copies of compressed images. The
// pixel work of modes 0-2 is the prcore blitters' (GfxImage).
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Math/Color.h"
#include <cstddef>
#include <cstdint>

// Positive sizes and a format the blitters can address pixel by pixel:
// 1-8, 13-21, 23 and the internal ABGR number.
bool CheckImageFormatValid(int width, int height, TextureFormat format);

class ImageReference
{
public:
    enum BlitMode
    {
        kBlitCopy = 0,
        kBlitScalePoint = 1,
        kBlitScaleBilinear = 2,
        // Filtered by the resampler of the image layer itself.
        kBlitResample = 3,

        BLIT_COPY = kBlitCopy,
        BLIT_POINT_SCALE = kBlitScalePoint,
        BLIT_BILINEAR_SCALE = kBlitScaleBilinear,
        BLIT_HIGH_QUALITY_SCALE = kBlitResample
    };
    // A bit set.
    enum ClearMode
    {
        CLEAR_COLOR = 1,
        CLEAR_ALPHA = 2,
        CLEAR_COLOR_ALPHA = 3
    };
    // Only the resampler looks at it; any value but 0 is sRGB.
    enum ColorSpace
    {
        kColorSpaceLinear = 0,
        kColorSpaceSRGB = 1
    };

    ImageReference() : m_Format(0), m_Width(0), m_Height(0), m_RowBytes(0), m_Image(nullptr) {}
    // Tight row bytes, no data.
    ImageReference(int width, int height, TextureFormat format);
    // Keeps the pointer only when it is non-null and CheckImageFormatValid holds.
    ImageReference(int width, int height, int rowBytes, TextureFormat format, void* data);

    TextureFormat GetFormat() const { return m_Format; }
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    int GetRowBytes() const { return m_RowBytes; }
    uint8_t* GetImageData() const { return m_Image; }
    uint8_t* GetRowPtr(int y) const { return m_Image + ptrdiff_t(y) * ptrdiff_t(m_RowBytes); }
    bool IsEmpty() const { return m_Image == nullptr || m_Width == 0 || m_Height == 0; }
    bool IsValidImage() const;
    bool NeedsReformat(int width, int height, TextureFormat format) const;

    // The part from (x, y) of the given size, cut to this view.
    ImageReference ClipImage(int x, int y, int width, int height) const;

    void BlitImage(const ImageReference& source, ColorSpace space = kColorSpaceLinear, BlitMode mode = kBlitCopy);
    void BlitImage(const ImageReference& source, BlitMode mode) { BlitImage(source, kColorSpaceLinear, mode); }
    // source's first pixel lands at (x, y), clipped to this view.
    void BlitImage(int x, int y, const ImageReference& source);
    void ClearImage(const ColorRGBA32& color, ClearMode mode = CLEAR_COLOR_ALPHA);
    void FlipImageY();

    static bool IsValidImageFormat(TextureFormat format);

protected:
    TextureFormat m_Format;
    int m_Width;
    int m_Height;
    int m_RowBytes;
    uint8_t* m_Image;
};

// Same size, row bytes and format, and either both without data or the same
// height × row bytes bytes.
bool operator==(const ImageReference& a, const ImageReference& b);
inline bool operator!=(const ImageReference& a, const ImageReference& b) { return !(a == b); }

// Owns its pixels (uninitialised) with 16 bytes of slack behind the last row,
// so row kernels may touch a whole word at the last pixel. Only images that
// pass CheckImageFormatValid have data; a size whose bytes do not fit gives
// an empty image of size 0 by 0.
class Image : public ImageReference
{
public:
    Image() = default;
    Image(int width, int height, TextureFormat format);
    // Own tight rows, filled from data (read with rowBytes) when it is valid.
    Image(int width, int height, int rowBytes, TextureFormat format, void* data);
    ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    // Content is not kept. The buffer stays when it is large enough and
    // shrinking is not allowed, or when it has exactly the size needed.
    void SetImage(int width, int height, TextureFormat format, bool shrinkAllowed);
    void SetImage(const ImageReference& source, bool shrinkAllowed);
    // source may be this image: it is read before the old buffer goes.
    void ReformatImage(const ImageReference& source, int width, int height, TextureFormat format, BlitMode mode = kBlitCopy);
    void ReformatImage(int width, int height, TextureFormat format, BlitMode mode = kBlitCopy);

private:
    void Adopt(int width, int height, TextureFormat format, uint8_t* pixels, size_t capacity);
    void Release();

    // Bytes allocated, slack included; 0 without data.
    size_t m_Capacity = 0;
};

// A run of count pixels; nothing when either run fails the validity rule.
void ConvertPixels(const void* source, TextureFormat sourceFormat, void* destination, TextureFormat destinationFormat, int count);

// Repeats the last content column and row over the rest of the image. Does
// nothing unless 1 <= content <= image size on both axes.
void PadImageBorder(ImageReference& image, int contentWidth, int contentHeight);

// Block rows of a compressed image into one of the same format; at most the
// destination's block rows and row bytes are written. clearRest zeroes what
// the copy leaves of the destination grid.
void BlitCopyCompressedImage(TextureFormat format, const uint8_t* source, int sourceWidth, int sourceHeight, uint8_t* destination,
                             int destinationWidth, int destinationHeight, bool clearRest);
// DXT1 blocks as opaque DXT5 blocks, within both grids.
void BlitCopyCompressedDXT1ToDXT5(const uint8_t* source, int sourceWidth, int sourceHeight, uint8_t* destination,
                                  int destinationWidth, int destinationHeight);

// The resampler's allocation hooks: 16-byte aligned temporary memory.
void* StbAlloc(size_t size, void* context);
void StbFree(void* pointer, void* context);

namespace image_detail
{
    // The resample blit (mode 3).
    void ResampleImage(const ImageReference& source, ImageReference& destination, ImageReference::ColorSpace space);
    // The intermediate format of a resample between the two, or 0 when the
    // resampler has no layout for them.
    TextureFormat ChooseResampleFormat(TextureFormat source, TextureFormat destination);
}
