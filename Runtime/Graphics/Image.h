#pragma once
// Views of pixel memory and images that own theirs. The pixel work itself is
// the prcore blitters' (GfxImage).
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Math/Color.h"
#include <cstdint>

class ImageReference
{
public:
    enum BlitMode
    {
        BLIT_COPY = 0,
        BLIT_POINT_SCALE = 1,
        BLIT_BILINEAR_SCALE = 2,
        // Resampled by the image layer itself.
        BLIT_HIGH_QUALITY_SCALE = 3
    };
    // A bit set.
    enum ClearMode
    {
        CLEAR_COLOR = 1,
        CLEAR_ALPHA = 2,
        CLEAR_COLOR_ALPHA = 3
    };
    enum ColorSpace
    {
        kColorSpaceLinear = 0,
        kColorSpaceSRGB = 1
    };

    ImageReference() : m_Format(0), m_Width(0), m_Height(0), m_RowBytes(0), m_Image(nullptr) {}
    // Keeps the pointer only for a non-null pointer, positive sizes and a
    // format the blitters know (1-8, 13-21, 23, 1000); else the view is empty.
    ImageReference(int width, int height, int rowBytes, TextureFormat format, void* data);

    TextureFormat GetFormat() const { return m_Format; }
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    int GetRowBytes() const { return m_RowBytes; }
    uint8_t* GetImageData() const { return m_Image; }
    uint8_t* GetRowPtr(int y) const { return m_Image + size_t(y) * size_t(m_RowBytes); }
    bool IsEmpty() const { return m_Image == nullptr || m_Width == 0 || m_Height == 0; }

    // The part from (x, y) of the given size, cut to this view.
    ImageReference ClipImage(int x, int y, int width, int height) const;

    void BlitImage(const ImageReference& source, ColorSpace space = kColorSpaceLinear, BlitMode mode = BLIT_COPY);
    // source's top-left pixel lands at (x, y), clipped to this view.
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

// Owns its pixels, uninitialised; sizes that do not fit give an empty image.
class Image : public ImageReference
{
public:
    Image(int width, int height, TextureFormat format);
    ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;
};
