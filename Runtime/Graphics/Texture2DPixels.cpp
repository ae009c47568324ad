// The CPU-side pixel operations of a 2-D texture: single pixels, blocks and
// whole levels, read-back of the active target, encoding, DXT compression,
// resizing and raw loads. Every writer unshares the block first.
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/DXTCompression.h"
#include "Runtime/Graphics/ImageEncoding.h"
#include "Runtime/Graphics/ImagePixels.h"
#include "Runtime/Graphics/ImageSizes.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureDecompression.h"
#include "Runtime/Graphics/TextureOp.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/LogUtility.h"
#include "Runtime/Utilities/Word.h"
#include <algorithm>
#include <climits>
#include <cstring>

namespace
{
    const ColorRGBAf kWhite(1.0F, 1.0F, 1.0F, 1.0F);

    // A null object is logged with instance ID 0, so the message is still written but points at no
    // object.
    void LogObjectError(const std::string& message, const Object* object)
    {
        DebugStringToFile(message.c_str(), 0, __FILE__, __LINE__, kLogModeError, object != nullptr ? object->GetInstanceID() : 0);
    }

    // Returns true for a bad index, after logging it against the texture, so callers can chain it
    // behind CheckHasPixelData with || and leave at once. The operation name goes into the message
    // to tell the callers apart. A texture with one image accepts index 0 and nothing else.
    bool IsBadImageIndex(const Texture2D& texture, int imageIndex, const char* operation)
    {
        if (imageIndex >= 0 && imageIndex < texture.GetImageCount())
            return false;
        LogObjectError(Format("%s called on an undefined image (valid values are 0 - %d", operation, texture.GetImageCount() - 1), &texture);
        return true;
    }

    // Halves a side once per level and stops at 1, because a non-square texture runs out on its
    // short side first. For 16 x 4 at level 3, the width is 16 >> 3 = 2, while 4 >> 3 = 0 becomes
    // 1.
    int LevelSide(int side, int level)
    {
        return std::max(1, side >> level);
    }
}

// Tells the caller whether pixels can be touched and logs the reason when they cannot. The
// readable flag plays no part while data is present; it just selects which message explains
// missing data. The per-pixel calls run this check each time, so the messages go through the
// repeating-string log instead of LogObjectError.
bool Texture2D::CheckHasPixelData() const
{
    if (m_TexData != nullptr)
    {
        // A block with a zero side still exists as an object but has no pixel to address, so it is
        // refused like missing data, with its dimensions in the message.
        if (m_TexData->GetWidth() != 0 && m_TexData->GetHeight() != 0)
            return true;
        LogRepeatingStringWithFlags(
            Format("Texture '%s' is degenerate (dimensions %dx%d)", GetName(), m_TexData->GetWidth(), m_TexData->GetHeight()), kLogModeError,
            GetInstanceID());
        return false;
    }
    if (m_IsReadable)
        LogRepeatingStringWithFlags(Format("Texture '%s' has no data", GetName()), kLogModeError, GetInstanceID());
    else
        LogRepeatingStringWithFlags(Format("Texture '%s' is not readable, the texture memory can not be accessed from scripts. You can make "
                                           "the texture readable in the Texture Import Settings.",
                                           GetName()),
                                    kLogModeError, GetInstanceID());
    return false;
}

// Writes to level 0 of the chosen image. Smaller levels keep their old contents, and this method
// makes no upload call itself.
void Texture2D::SetPixel(int imageIndex, int x, int y, const ColorRGBAf& color)
{
    if (!CheckHasPixelData() || IsBadImageIndex(*this, imageIndex, "SetPixel"))
        return;
    ImageReference view;
    // Compressed formats give no writable view, since one pixel cannot be changed without
    // re-encoding its block. The format is examined after the failure, to choose the message that
    // fits.
    if (!GetWriteImageReference(&view, imageIndex, 0))
    {
        LogObjectError(IsCompressedTextureFormat(GetTextureFormat()) ? kUnsupportedSetPixelOpFormatMessage : "Unable to retrieve image reference",
                       this);
        return;
    }
    // Coordinates outside the image are resolved by the texture's wrap mode rather than rejected.
    // In a repeating 4 x 4 texture, (5, 6) lands on (1, 2).
    SetImagePixel(view, x, y, TextureWrapMode(m_TextureSettings.m_WrapMode), color);
}

// Reads level 0 straight from the stored data, decoding by format, and needs no writable view. On
// failure the result is opaque white, which a caller cannot tell from a white pixel except through
// the log.
ColorRGBAf Texture2D::GetPixel(int imageIndex, int x, int y) const
{
    if (!CheckHasPixelData() || IsBadImageIndex(*this, imageIndex, "GetPixel"))
        return kWhite;
    return GetImagePixel<ColorRGBAf>(m_TexData->GetImageData(imageIndex), m_DataWidth, m_DataHeight, m_TexData->GetFormat(),
                                     TextureWrapMode(m_TextureSettings.m_WrapMode), x, y);
}

// Has the same checks and white fallback as GetPixel, but takes fractional coordinates and blends
// neighbouring pixels of level 0, with the wrap mode deciding what lies beyond the edges.
ColorRGBAf Texture2D::GetPixelBilinear(int imageIndex, float u, float v) const
{
    if (!CheckHasPixelData() || IsBadImageIndex(*this, imageIndex, "GetPixelBilinear"))
        return kWhite;
    return GetImagePixelBilinear(m_TexData->GetImageData(imageIndex), m_DataWidth, m_DataHeight, m_TexData->GetFormat(),
                                 TextureWrapMode(m_TextureSettings.m_WrapMode), u, v);
}

// Writes a block of float colours into one level of one image. The block's position and pixelCount
// are handed on to SetImagePixelBlock together with the level's size, and are not checked here.
void Texture2D::SetPixels(int x, int y, int blockWidth, int blockHeight, int pixelCount, const ColorRGBAf* pixels, int mipLevel,
                          int imageIndex)
{
    // An empty block is a silent no-op, even on a texture without data, because this test comes
    // before the checks that log.
    if (blockWidth == 0 || blockHeight == 0)
        return;
    if (!CheckHasPixelData())
        return;
    if (mipLevel < 0 || mipLevel >= m_MipCount)
    {
        LogObjectError("Invalid mip level", this);
        return;
    }
    if (IsBadImageIndex(*this, imageIndex, "SetPixels"))
        return;
    // Unsharing can replace the block behind m_TexData, so the format and the level pointer are
    // taken afterwards. A pointer taken earlier could write into pixels that another texture still
    // uses.
    UnshareTextureData();
    const TextureFormat format = m_TexData->GetFormat();
    // Two steps find the level: the image index picks the start of an image, then the mip offset
    // moves within that image. The offset is computed in 64 bits, so a large chain does not
    // overflow an int.
    uint8_t* level = m_TexData->GetImageData(imageIndex) + CalculateMipMapOffset64(m_DataWidth, m_DataHeight, format, mipLevel);
    SetImagePixelBlock(level, LevelSide(m_DataWidth, mipLevel), LevelSide(m_DataHeight, mipLevel), format, x, y, blockWidth, blockHeight,
                       pixelCount, pixels);
}

namespace
{
    // Serves both GetPixels overloads, with the colour type of the output deciding the conversion.
    // The output must hold blockWidth * blockHeight colours, as no count is passed to check it
    // against.
    template<class Color>
    bool GetPixelsOfLevel(const Texture2D& texture, int x, int y, int blockWidth, int blockHeight, int mipLevel, Color* out, int imageIndex)
    {
        // Reading nothing counts as success and leaves the output untouched, before any check can
        // log.
        if (blockWidth == 0 || blockHeight == 0)
            return true;
        if (!texture.CheckHasPixelData())
            return false;
        if (mipLevel < 0 || mipLevel >= texture.CountMipmaps())
        {
            LogObjectError("Invalid mip level", &texture);
            return false;
        }
        if (IsBadImageIndex(texture, imageIndex, "GetPixels"))
            return false;
        // A read does not unshare: the block is reached through a const pointer and may stay in
        // use by other textures.
        const SharedTextureData* data = texture.GetTexData();
        const TextureFormat format = data->GetFormat();
        const uint8_t* level = data->GetImageData(imageIndex) + CalculateMipMapOffset64(data->GetWidth(), data->GetHeight(), format, mipLevel);
        return GetImagePixelBlock<Color>(level, LevelSide(data->GetWidth(), mipLevel), LevelSide(data->GetHeight(), mipLevel), format, x, y,
                                         blockWidth, blockHeight, out);
    }
}

bool Texture2D::GetPixels(int x, int y, int blockWidth, int blockHeight, int mipLevel, ColorRGBAf* out, int imageIndex) const
{
    return GetPixelsOfLevel(*this, x, y, blockWidth, blockHeight, mipLevel, out, imageIndex);
}

bool Texture2D::GetPixels(int x, int y, int blockWidth, int blockHeight, int mipLevel, ColorRGBA32* out, int imageIndex) const
{
    return GetPixelsOfLevel(*this, x, y, blockWidth, blockHeight, mipLevel, out, imageIndex);
}

// Writes a rectangle of 32-bit colours into image 0. Failures return without logging here, unlike
// in SetPixels, and a rectangle that sticks out of the level is refused whole instead of being
// clipped.
void Texture2D::SetPixels32(int x, int y, int blockWidth, int blockHeight, int mipLevel, const ColorRGBA32* pixels)
{
    if (blockWidth <= 0 || blockHeight <= 0 || m_TexData == nullptr)
        return;
    ImageReference level;
    if (!GetWriteImageReference(&level, 0, mipLevel))
        return;
    // The sums are made in 64 bits, so an x near the int limit cannot wrap round and pass. On a
    // level 4 wide, x = 3 with a block width of 2 gives 5 and is refused.
    if (x < 0 || y < 0 || int64_t(x) + blockWidth > level.GetWidth() || int64_t(y) + blockHeight > level.GetHeight())
        return;
    // The caller's array is viewed in place as tightly packed rows of 4 bytes per pixel. The
    // const_cast is there because ImageReference takes a non-const pointer; the view serves just
    // as the source of the blit, which converts to the level's format.
    ImageReference source(blockWidth, blockHeight, blockWidth * 4, kTexFormatRGBA32, const_cast<ColorRGBA32*>(pixels));
    level.BlitImage(x, y, source);
}

// Replaces a whole level of image 0. The array carries no dimensions, so its count must equal the
// level's area exactly; a 2 x 2 level takes 4 colours and ignores a call with 3 or 5.
void Texture2D::SetPixels32(int mipLevel, const ColorRGBA32* pixels, int count)
{
    if (m_TexData == nullptr)
        return;
    ImageReference level;
    if (!GetWriteImageReference(&level, 0, mipLevel))
        return;
    if (int64_t(count) != int64_t(level.GetWidth()) * level.GetHeight())
        return;
    ImageReference source(level.GetWidth(), level.GetHeight(), level.GetWidth() * 4, kTexFormatRGBA32, const_cast<ColorRGBA32*>(pixels));
    level.BlitImage(source, ImageReference::kBlitCopy);
}

// Reads a whole level of image 0 as 32-bit colours. Uncompressed formats are converted by a blit,
// DXT formats are decoded, and crunched formats are first turned into DXT blocks and then take the
// DXT path. A count larger than needed is accepted, and the surplus colours are left alone.
bool Texture2D::GetPixels32(int mipLevel, ColorRGBA32* out, int count) const
{
    if (m_TexData == nullptr)
        return false;
    if (m_TexData->GetWidth() == 0 || m_TexData->GetHeight() == 0)
    {
        LogObjectError(Format("GetPixels32 called on a degenerate image (dimensions %dx%d)", m_TexData->GetWidth(), m_TexData->GetHeight()),
                       this);
        return false;
    }
    const TextureFormat format = m_TexData->GetFormat();
    if (!IsCompressedTextureFormat(format))
    {
        ImageReference level;
        if (!m_TexData->GetImageReference(&level, 0, mipLevel))
            return false;
        // The blit below writes the full level into the caller's buffer, so the count must be
        // checked before the buffer is wrapped in a view.
        if (int64_t(count) < int64_t(level.GetWidth()) * level.GetHeight())
        {
            ErrorString(Format("GetPixels32 failed: insufficent pixel buffer size (%d), must be at least %d x %d", count, level.GetWidth(),
                               level.GetHeight()));
            return false;
        }
        ImageReference destination(level.GetWidth(), level.GetHeight(), level.GetWidth() * 4, kTexFormatRGBA32, out);
        destination.BlitImage(level, ImageReference::kBlitCopy);
        return true;
    }

    // A mip count of 0 is treated as one level, so level 0 stays readable. The uncompressed path
    // needs no such test, because it relies on GetImageReference to fail.
    if (mipLevel < 0 || mipLevel >= std::max(m_TexData->GetMipCount(), 1))
        return false;
    // A crunched stream is read through a de-crunched copy of its DXT blocks.
    const SharedTextureData* blocks = m_TexData;
    // Declared outside the branch because blocks may point to it until the decoding below has
    // finished.
    SharedTextureData decrunched(kMemTempAlloc);
    if (IsCrunchedTextureFormat(format))
    {
        if (!decrunched.GetCrunchDecompressedTextureData(*m_TexData))
            return false;
        blocks = &decrunched;
    }
    // Read again from blocks, as a crunched texture now has the plain DXT format of its
    // de-crunched copy. Compressed formats that are not DXT end here without a result.
    const TextureFormat blockFormat = blocks->GetFormat();
    if (!IsDXTTextureFormat(blockFormat))
        return false;
    const int minimum = GetMinimumTextureMipSizeForFormat(blockFormat);
    // Small levels are still stored as whole blocks, so each side is raised to the format's
    // minimum. With a minimum of 4, level 4 of a 16 x 16 texture is 1 x 1 by halving but is read
    // as 4 x 4, and the caller needs room for 16 colours.
    const int levelWidth = std::max(m_TexData->GetWidth() >> mipLevel, minimum);
    const int levelHeight = std::max(m_TexData->GetHeight() >> mipLevel, minimum);
    if (int64_t(count) < int64_t(levelWidth) * levelHeight)
    {
        ErrorString(Format("GetPixels32 failed: insufficent pixel buffer size (%d), must be at least %d x %d", count, levelWidth, levelHeight));
        return false;
    }
    // The offset uses the block format, not the texture's own: a crunched stream has no fixed size
    // per level, while its de-crunched blocks do.
    const uint32_t* level = reinterpret_cast<const uint32_t*>(
        blocks->GetImageData(0) + CalculateMipMapOffset64(m_TexData->GetWidth(), m_TexData->GetHeight(), blockFormat, mipLevel));
    // When both sides are whole multiples of the block size, the decoder fills exactly the
    // caller's pixels and can write straight into the output.
    if (levelWidth % minimum == 0 && levelHeight % minimum == 0)
    {
        DecompressNativeTextureFormatWithMipLevel(blockFormat, levelWidth, levelHeight, mipLevel, level, levelWidth, levelHeight,
                                                  reinterpret_cast<uint32_t*>(out));
        return true;
    }
    // Rounds each side up to whole blocks. For 10 x 10 with a minimum of 4, (10 + 3) / 4 * 4 gives
    // 12, so 144 pixels are decoded although the caller may have room for just 100. That is why
    // the decoding goes to a temporary image.
    const int paddedWidth = (levelWidth + minimum - 1) / minimum * minimum;
    const int paddedHeight = (levelHeight + minimum - 1) / minimum * minimum;
    Image decoded(paddedWidth, paddedHeight, kTexFormatRGBA32);
    if (decoded.IsEmpty())
        return false;
    DecompressNativeTextureFormatWithMipLevel(blockFormat, levelWidth, levelHeight, mipLevel, level, paddedWidth, paddedHeight,
                                              reinterpret_cast<uint32_t*>(decoded.GetImageData()));
    // Cuts the padding off by viewing the level's own corner of the larger image; the blit then
    // packs those shorter rows into the output, 10 pixels per row in the 10 x 10 case.
    ImageReference clipped = decoded.ClipImage(0, 0, levelWidth, levelHeight);
    ImageReference destination(levelWidth, levelHeight, levelWidth * 4, kTexFormatRGBA32, out);
    destination.BlitImage(clipped, ImageReference::kBlitCopy);
    return true;
}

// Copies a rectangle of the active render target into level 0 of an image. Bad arguments are
// logged and stop the call, while a rectangle that clips away to nothing returns silently. The
// view is fetched before clipping, so an unwritable texture is reported even for an empty
// rectangle.
void Texture2D::ReadPixels(int imageIndex, int x, int y, int width, int height, int destX, int destY, bool flipped, bool recomputeMipMaps)
{
    if (destX < 0 || destY < 0 || destX >= m_DataWidth || destY >= m_DataHeight)
    {
        LogObjectError("Trying to read pixels out of bounds", this);
        return;
    }
    if (width < 0 || height < 0)
    {
        LogObjectError("Negative read pixels rectangle width|height", this);
        return;
    }
    GfxDevice* device = GetUncheckedGfxDevice();
    if (device == nullptr)
        return;
    // This is logged but does not stop the call; the read-back still goes ahead.
    if (!device->IsInsideFrame() && device->GetActiveRenderColorSurface(0) == device->GetBackBufferColorSurface())
        LogObjectError("ReadPixels was called to read pixels from system frame buffer, while not inside drawing frame.", this);
    if (imageIndex < 0 || imageIndex >= GetImageCount())
    {
        LogObjectError(Format("ReadPixels called on undefined image %d (valid values are 0 - %d", imageIndex, GetImageCount() - 1), this);
        return;
    }
    const TextureFormat format = GetTextureFormat();
    const int renderer = int(device->GetRenderer());
    // Alpha8 is accepted on three renderer values and refused on the others, so support for that
    // format depends on the running device and not on the texture alone.
    const bool alphaAllowed = format == kTexFormatAlpha8 && (renderer == 8 || renderer == 11 || renderer == 16);
    if (format != kTexFormatRGB24 && format != kTexFormatARGB32 && format != kTexFormatARGBFloat && format != kTexFormatRGBAHalf &&
        format != kTexFormatRGBAFloat && !alphaAllowed)
    {
        LogObjectError("Unsupported texture format for ReadPixels - needs to be ARGB32, RGB24, RGBAFloat or RGBAHalf", this);
        return;
    }
    ImageReference view;
    if (!GetWriteImageReference(&view, imageIndex, 0))
    {
        LogObjectError("Unable to retrieve image reference", this);
        return;
    }
    // A negative start is moved to 0 and the part that was cut is taken off the size: x = -10 with
    // width 100 becomes x = 0 with width 90. The destination origin does not move.
    if (x < 0)
    {
        width += x;
        x = 0;
    }
    if (y < 0)
    {
        height += y;
        y = 0;
    }
    // Trims the size to the room right of and above the destination origin. A height of 20 written
    // at row 40 of a 50-row texture becomes 10. This must follow the adjustment for negative
    // starts, so that it works on the remaining size.
    width = std::min(width, m_DataWidth - destX);
    height = std::min(height, m_DataHeight - destY);
    if (width <= 0 || height <= 0)
        return;
    device->ReadbackImage(view, x, y, width, height, destX, destY);
    if (flipped)
    {
        // The view is clipped to the rectangle just written, so flipping reverses those rows alone
        // and leaves the rest of the texture in place.
        ImageReference written = view.ClipImage(destX, destY, width, height);
        written.FlipImageY();
    }
    // The read-back changed level 0, so smaller levels stay stale unless the caller asks for the
    // rebuild.
    if (recomputeMipMaps && HasMipMap())
        RebuildMipMap();
}

namespace
{
    // Shared by both encoders: it views level 0 of image 0, encodes it into out and logs any
    // failure. Compressed formats are turned away first, so that they get the format message and
    // not the general one about the image reference.
    bool EncodeTexture(Texture2D& texture, dynamic_array<uint8_t>& out, bool png, int quality)
    {
        if (IsCompressedTextureFormat(texture.GetTextureFormat()))
        {
            LogObjectError(kUnsupportedSetPixelOpFormatMessage, &texture);
            return false;
        }
        ImageReference view;
        if (!texture.GetImageReferenceInternal(&view, 0, 0))
        {
            LogObjectError("Unable to retrieve image reference", &texture);
            return false;
        }
        const bool encoded = png ? ConvertImageToPNGBuffer(view, out) : ConvertImageToJPGBuffer(view, out, quality);
        if (!encoded)
        {
            ErrorString(Format("Failed to encode to %s", png ? "PNG" : "JPG"));
            return false;
        }
        return true;
    }
}

bool Texture2D::EncodeToPNG(dynamic_array<uint8_t>& out)
{
    // The quality of 0 is a filler, since the PNG branch does not pass it on.
    return EncodeTexture(*this, out, true, 0);
}

bool Texture2D::EncodeToJPG(dynamic_array<uint8_t>& out, int quality)
{
    return EncodeTexture(*this, out, false, quality);
}

// Converts the texture in place to DXT. All levels are first expanded to RGBA32 in a temporary
// buffer, then the texture is re-created in the new format, and then each level is compressed from
// the buffer. The order matters, because re-creating the texture gives up the old pixels.
void Texture2D::Compress(bool highQuality)
{
    if (!m_IsReadable)
    {
        LogObjectError(Format("Texture '%s' is not readable, Compress will not work. You can make the texture readable in the Texture Import "
                              "Settings.",
                              GetName()),
                       this);
        return;
    }
    const TextureFormat oldFormat = GetTextureFormat();
    // Without S3TC support, or when the format is already compressed, the texture silently stays
    // as it is, so callers must check the format if they depend on it.
    if (!GetGraphicsCaps().supportsS3TCCompression || IsCompressedTextureFormat(oldFormat))
        return;

    // The size and mip choice are copied to locals because the texture is initialised again below
    // while they are still needed.
    const bool mipMaps = HasMipMap();
    const int width = m_DataWidth;
    const int height = m_DataHeight;
    const int levels = mipMaps ? CalculateMipMapCount3D(width, height, 1) : 1;
    const uint64_t bufferSize = mipMaps ? CalculateImageMipMapSize64(width, height, kTexFormatRGBA32) : CalculateImageSize64(width, height, kTexFormatRGBA32);
    dynamic_array<uint8_t> buffer(kMemTempAlloc);
    buffer.resize_uninitialized(size_t(bufferSize));
    // The buffer holds the full chain in RGBA32, each level at its usual mip offset, so the second
    // loop finds it again with the same calculation.
    for (int level = 0; level < levels; ++level)
    {
        const int levelWidth = LevelSide(width, level);
        const int levelHeight = LevelSide(height, level);
        ImageReference destination(levelWidth, levelHeight, levelWidth * 4, kTexFormatRGBA32,
                                   buffer.data() + CalculateMipMapOffset64(width, height, kTexFormatRGBA32, level));
        if (m_TexData == nullptr)
            LogObjectError("Texture is not accessible.", this);
        else
            ExtractImage(m_TexData->GetImageData(0), width, height, m_TexData->GetMipCount(), m_TexData->GetFormat(), &destination,
                         ImageReference::kBlitCopy, true);
    }

    // DXT5 stores an alpha block beside the colour and takes twice the space of DXT1, so it is
    // chosen just for formats with alpha: RGB24 becomes DXT1, ARGB32 becomes DXT5.
    const TextureFormat target = HasAlphaTextureFormat(oldFormat) ? kTexFormatDXT5 : kTexFormatDXT1;
    if (!InitTexture(width, height, target, mipMaps ? kMipMapFlag : 0, 1, -1, 0))
    {
        ErrorString("Unable to create destination texture");
        return;
    }
    UnshareTextureData();
    // Bounded by both counts, so the loop neither reads past the levels in the buffer nor writes
    // past those the new texture has.
    for (int level = 0; level < levels && level < m_MipCount; ++level)
    {
        const int levelWidth = LevelSide(width, level);
        const int levelHeight = LevelSide(height, level);
        // Source and destination offsets differ because one is calculated for RGBA32 and the other
        // for the target format. The alpha flag must agree with the target, as it decides the size
        // of the blocks written.
        FastCompressImage(levelWidth, levelHeight, buffer.data() + CalculateMipMapOffset64(width, height, kTexFormatRGBA32, level),
                          m_TexData->GetImageData(0) + CalculateMipMapOffset64(width, height, target, level), target == kTexFormatDXT5,
                          highQuality);
    }
    // Every level was compressed from its own pixels above, so no mipmap rebuild is wanted here.
    UpdateImageDataDontTouchMipmap();
}

// Re-creates the texture with a new size and format. The old pixels are not scaled or carried
// over, so the caller has to fill the texture again.
bool Texture2D::ResizeWithFormat(int width, int height, TextureFormat format, bool hasMipMap)
{
    if (!m_IsReadable)
    {
        LogObjectError("Texture is not readable.", this);
        return false;
    }
    if (IsCompressedTextureFormat(format))
    {
        LogObjectError("Can't resize to a compressed texture format", this);
        return false;
    }
    return InitTexture(width, height, format, hasMipMap ? kMipMapFlag : 0, 1, -1, 0);
}

// Copies bytes that must already be in the texture's own format and layout; nothing is converted
// or parsed. Too few bytes are refused without a change to the data, and any beyond the image size
// are ignored.
bool Texture2D::LoadRawTextureData(const void* bytes, size_t size)
{
    if (m_TexData == nullptr)
        return false;
    if (IsCrunchedTextureFormat(m_TexData->GetFormat()))
    {
        // The stream's size becomes the image size, which is an int.
        if (size > size_t(INT32_MAX))
            return false;
        // A crunched stream has no size that follows from its dimensions, so the block is made
        // anew to match the incoming size. The size check below then holds exactly, and the whole
        // stream is copied.
        InitTextureInternal(m_DataWidth, m_DataHeight, m_TexData->GetFormat(), int(size), 0, 1, m_TexData->GetMipCount());
    }
    const size_t imageSize = size_t(m_TexData->GetImageSize());
    if (size < imageSize)
        return false;
    UnshareTextureData();
    // Skipping the copy for an empty image keeps memcpy from being called with a pointer that may
    // be null, which is not allowed even for zero bytes.
    if (imageSize > 0)
        memcpy(m_TexData->GetRawData(), bytes, imageSize);
    return true;
}

// Adds the missing-data check and leaves the level choice and the conversion to TextureOp.
bool Texture2D::ExtractImageInternal(ImageReference* image, ImageReference::BlitMode mode, bool chooseLevelBySize, int imageIndex) const
{
    if (m_TexData == nullptr)
    {
        LogObjectError("Texture is not accessible.", this);
        return false;
    }
    return TextureOp<SharedTextureData>::ExtractImage(*m_TexData, image, mode, chooseLevelBySize, imageIndex);
}

// Copies one level without decoding it, so the destination receives blocks in the texture's own
// format. It must have room for destWidth x destHeight in that format, as no buffer size is
// passed.
void Texture2D::ExtractCompressedImageInternal(uint8_t* destination, int destWidth, int destHeight,
                                               int imageIndex) const
{
    if (m_TexData == nullptr)
    {
        LogObjectError("Texture data can not be accessed", this);
        return;
    }
    const TextureFormat format = m_TexData->GetFormat();
    // The level that suits the destination size may not exist in a texture with a short chain, so
    // it is capped at the last one stored. With one level, or a reported count of 0, the cap is
    // level 0.
    const int level = std::min(SourceMipLevelForBlit(m_DataWidth, m_DataHeight, destWidth, destHeight),
                               std::max(m_TexData->GetMipCount(), 1) - 1);
    const uint8_t* source = m_TexData->GetImageData(imageIndex) +
                            CalculateMipMapOffset64(m_DataWidth, m_DataHeight, format, level);
    BlitCopyCompressedImage(format, source, LevelSide(m_DataWidth, level), LevelSide(m_DataHeight, level), destination,
                            destWidth, destHeight, false);
}
