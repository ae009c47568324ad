/*
 * Keeps a volume texture as one block of memory, its levels back to back with the largest first,
 * and a device texture made from that block. InitTexture or a read through Transfer creates the
 * block, the pixel setters change it, and UploadTexture sends it; a changed pixel does not reach
 * the device before that. The getters and setters find their level through LevelOf, which needs
 * size, format, mip count and m_DataSize to agree. A null m_Data means there are no pixels.
 */
#include "Runtime/Graphics/Texture3D.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/ImagePixels.h"
#include "Runtime/Graphics/ImageSizes.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Utilities/LogAssert.h"
#include <algorithm>
#include <cstring>

namespace
{
    const int kMaxVolumeSide = 2048;
    // InitTexture refuses a total that reaches this, so an accepted size fits both m_DataSize and
    // the int the device call takes.
    const uint64_t kMaxVolumeBytes = uint64_t(1) << 31;
    const TransferMetaFlags kNotEditable = TransferMetaFlags(0x10);

    bool IsPowerOfTwoOrZero(int value)
    {
        // 16 & 15 is 0 and passes, 12 & 11 is 8 and fails. Zero passes too, so an empty side is
        // not refused here.
        return (value & (value - 1)) == 0;
    }

    bool IsVolumeFormat(TextureFormat format)
    {
        return format >= kTexFormatAlpha8 && format <= kTexFormatAlpha16 && IsValidTextureFormat(format);
    }

    int Side(int size, int level)
    {
        // Shifting an int by 32 or more is undefined, hence the cut-off. The result is at least 1
        // even for size 0, so an empty volume still counts as one texel per level.
        return level >= 31 ? 1 : std::max(1, size >> level);
    }

    uint64_t VolumeBytes(int width, int height, int depth, TextureFormat format, int mipCount)
    {
        // The sum is kept in 64 bits because 2048 x 2048 x 2048 texels overflow 32. For 4 x 4 x 4
        // at 4 bytes and 3 levels it is 4 * (64 + 8 + 1) = 292.
        const uint64_t pixel = uint64_t(GetBytesFromTextureFormat(format));
        uint64_t total = 0;
        for (int level = 0; level < mipCount; ++level)
            total += pixel * uint64_t(Side(width, level)) * uint64_t(Side(height, level)) * uint64_t(Side(depth, level));
        return total;
    }
}

Texture3D::Texture3D(MemLabelId label, ObjectCreationMode mode) : Texture(label, mode)
{
}

Texture3D::~Texture3D()
{
    DestroyTexture();
}

void Texture3D::RegisterClass()
{
    RegisterObjectClass<Texture3D>(kClassConcrete);
}

bool Texture3D::StoredLayoutValid(uint64_t storedBytes) const
{
    if (!IsVolumeFormat(m_Format))
        return false;
    const int sides[3] = {m_Width, m_Height, m_Depth};
    for (int side : sides)
        if (side < 0 || side > kMaxVolumeSide || !IsPowerOfTwoOrZero(side))
            return false;
    // Bounding the count also bounds the loop in VolumeBytes, which would otherwise run as often
    // as the stored number says.
    if (m_MipCount < 1 || m_MipCount > CalculateMipMapCount3D(m_Width, m_Height, m_Depth))
        return false;
    return storedBytes >= VolumeBytes(m_Width, m_Height, m_Depth, m_Format, m_MipCount);
}

template<class TransferFunction>
void Texture3D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Width, "m_Width", kNotEditable);
    transfer.Transfer(m_Height, "m_Height", kNotEditable);
    transfer.Transfer(m_Depth, "m_Depth", kNotEditable);
    int format = int(m_Format);
    transfer.Transfer(format, "m_Format");
    m_Format = TextureFormat(format);
    // Version 1 stored a flag instead of a count. The count is worked out from the sizes, so they
    // have to be transferred before it.
    if (transfer.IsVersionSmallerOrEqual(1))
    {
        bool mipMap = false;
        transfer.Transfer(mipMap, "m_MipMap");
        m_MipCount = mipMap ? CalculateMipMapCount3D(m_Width, m_Height, m_Depth) : 1;
    }
    else
        transfer.Transfer(m_MipCount, "m_MipCount", kNotEditable);
    transfer.Align();
    // On reading, this value is dropped: m_DataSize is set later from the count that comes with
    // the pixel bytes.
    unsigned dataSize = m_DataSize;
    transfer.Transfer(dataSize, "m_DataSize", kNotEditable);
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");

    if (!transfer.IsReading())
    {
        unsigned count = m_Data != nullptr ? m_DataSize : 0;
        transfer.TransferTypeless(&count, "image data", kMetaHidden);
        transfer.TransferTypelessData(count, m_Data);
        return;
    }
    unsigned count = 0;
    transfer.TransferTypeless(&count, "image data", kMetaHidden);
    DestroyTexture();
    // The header is checked before anything is allocated: a stored count
    // may claim up to 4 GiB, and pixel access trusts the layout.
    if (!StoredLayoutValid(count))
    {
        // An empty texture, with no bytes and zero width, can end up here too and is not reported.
        if (count != 0 || m_Width != 0)
            ErrorStringObject("Texture3D data does not match its size and format; the pixels are not loaded", this);
        transfer.TransferTypelessData(count, nullptr);
        return;
    }
    uint8_t* data = AllocateTextureData(count, m_Format, false);
    transfer.TransferTypelessData(count, data);
    // After a failed allocation the texture keeps the null pointer and zero size that
    // DestroyTexture left.
    if (data != nullptr)
        TakeData(data, count);
}

IMPLEMENT_OBJECT_SERIALIZE(Texture3D)

uint8_t* Texture3D::AllocateTextureData(uint64_t size, TextureFormat format, bool initialize)
{
    // The block is one texel longer than size, but callers record only size in m_DataSize. A
    // negative texel size is raised to 0, as the cast would turn it into a huge number.
    const uint64_t bytes = size + uint64_t(std::max(GetBytesFromTextureFormat(format), 0));
    if (bytes > uint64_t(SIZE_MAX / 2))
        return nullptr;
    uint8_t* data = static_cast<uint8_t*>(malloc_internal(size_t(bytes), 32, kMemTexture, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
    if (data != nullptr && initialize)
        memset(data, 0xCD, size_t(bytes));
    return data;
}

// Takes ownership of a block from AllocateTextureData without freeing the previous one, so
// DestroyTexture must run first. The width and height must already be set, since the texel sizes
// come from them: 64 gives 1 / 64, 0 gives 1.
void Texture3D::TakeData(uint8_t* data, uint32_t size)
{
    m_Data = data;
    m_DataSize = size;
    m_TexelSizeX = m_Width > 0 ? 1.0F / float(m_Width) : 1.0F;
    m_TexelSizeY = m_Height > 0 ? 1.0F / float(m_Height) : 1.0F;
}

bool Texture3D::InitTexture(int width, int height, int depth, TextureFormat format, bool mipmaps)
{
    if (!IsPowerOfTwoOrZero(width) || !IsPowerOfTwoOrZero(height) || !IsPowerOfTwoOrZero(depth))
    {
        ErrorStringObject("Texture3D has non-power of two size", this);
        return false;
    }
    if (!IsVolumeFormat(format))
    {
        ErrorStringObject("Invalid texture format for Texture3D", this);
        return false;
    }
    if (uint32_t(width) > uint32_t(kMaxVolumeSide) || uint32_t(height) > uint32_t(kMaxVolumeSide) || uint32_t(depth) > uint32_t(kMaxVolumeSide))
    {
        ErrorStringObject("Texture3D has out of range width / height / depth", this);
        return false;
    }
    const int mipCount = mipmaps ? CalculateMipMapCount3D(width, height, depth) : 1;
    const uint64_t total = VolumeBytes(width, height, depth, format, mipCount);
    if (total >= kMaxVolumeBytes)
    {
        ErrorStringObject("Texture3D is too large", this);
        return false;
    }
    // Allocating before DestroyTexture means that a refused size or a failed allocation leaves the
    // old texture as it was.
    uint8_t* data = AllocateTextureData(total, format, true);
    if (data == nullptr)
        return false;
    DestroyTexture();
    m_Width = width;
    m_Height = height;
    m_Depth = depth;
    m_Format = format;
    m_MipCount = mipCount;
    TakeData(data, uint32_t(total));
    return true;
}

void Texture3D::Reset()
{
    Super::Reset();
    m_TextureSettings.Reset();
}

void Texture3D::MainThreadCleanup()
{
    // Only the device texture goes here. The pixels wait for the destructor, whose own
    // DeleteGfxTexture then finds the flag cleared and does nothing.
    DeleteGfxTexture();
    Super::MainThreadCleanup();
}

void Texture3D::DestroyTexture()
{
    if (m_Data != nullptr)
        NORVO_FREE(kMemTexture, m_Data);
    m_Data = nullptr;
    m_DataSize = 0;
    DeleteGfxTexture();
}

void Texture3D::DeleteGfxTexture()
{
    if (!m_TextureUploaded)
        return;
    if (GfxDevice* device = GetUncheckedGfxDevice())
        device->DeleteTexture(m_TexID);
    m_TextureUploaded = false;
}

void Texture3D::UnloadFromGfxDevice(bool)
{
    DeleteGfxTexture();
}

void Texture3D::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // With no mode bit set other than kAwakeCreatedByCode, the texture is uploaded only if it has
    // pixels.
    if ((int(mode) & ~int(kAwakeCreatedByCode)) != 0 || m_Data != nullptr)
        UploadTexture(false);
}

void Texture3D::UploadTexture(bool dontUseSubImage)
{
    GfxDevice* device = GetUncheckedGfxDevice();
    if (device == nullptr || !GetGraphicsCaps().supports3DTextures)
        return;
    const uint32_t flags = dontUseSubImage || !m_TextureUploaded ? 2u : 0u;
    // A loaded block may hold more than INT32_MAX bytes, so the size is clamped to fit the int.
    device->UploadTexture3D(m_TexID, m_Data, int(std::min<uint32_t>(m_DataSize, INT32_MAX)), m_Width, m_Height, m_Depth, m_Format,
                            CountMipmaps(), flags);
    AddTextureToIDMap(m_TexID, this);
    ApplySettings();
    device->SetTextureName(m_TexID, GetName());
    m_TextureUploaded = true;
}

void Texture3D::RebuildMipMap()
{
    if (m_MipCount == 1 || m_Data == nullptr)
        return;
    if (IsCompressedTextureFormat(m_Format))
    {
        ErrorStringObject("Rebuilding mipmaps of compressed textures is not supported", this);
        return;
    }
    CreateMipMap(m_Data, m_Width, m_Height, m_Depth, m_Format);
}

void Texture3D::UpdateImageData(bool rebuildMipMaps)
{
    if (rebuildMipMaps)
        RebuildMipMap();
    UploadTexture(false);
}

bool Texture3D::LevelOf(int mipLevel, uint64_t& offset, int& width, int& height, int& depth) const
{
    if (m_Data == nullptr)
    {
        ErrorStringObject("Texture has no data", this);
        return false;
    }
    if (mipLevel < 0 || mipLevel >= CountMipmaps())
    {
        ErrorStringObject("Invalid mip level", this);
        return false;
    }
    // Passing the level number as the mip count sums the levels before it: for 4 x 4 x 4 at 4
    // bytes, level 1 starts at 256 and level 2 at 256 + 32 = 288.
    offset = VolumeBytes(m_Width, m_Height, m_Depth, m_Format, mipLevel);
    width = Side(m_Width, mipLevel);
    height = Side(m_Height, mipLevel);
    depth = Side(m_Depth, mipLevel);
    // Loaded layouts were checked against the stored bytes; never read past them.
    const uint64_t bytes = uint64_t(GetBytesFromTextureFormat(m_Format)) * uint64_t(width) * uint64_t(height) * uint64_t(depth);
    return offset + bytes <= m_DataSize;
}

void Texture3D::SetPixels(int count, const ColorRGBAf* colors, int mipLevel)
{
    if (colors == nullptr || count == 0)
        return;
    uint64_t offset = 0;
    int width = 0, height = 0, depth = 0;
    if (!LevelOf(mipLevel, offset, width, height, depth))
        return;
    // The slices lie one after another, so the volume is handled as a flat image of height * depth
    // rows: 4 x 4 x 4 becomes 4 x 16.
    SetImagePixelBlock(m_Data + offset, width, height * depth, m_Format, 0, 0, width, height * depth, count, colors);
}

void Texture3D::SetPixels32(int count, const ColorRGBA32* colors, int mipLevel)
{
    if (colors == nullptr || count == 0)
        return;
    uint64_t offset = 0;
    int width = 0, height = 0, depth = 0;
    if (!LevelOf(mipLevel, offset, width, height, depth))
        return;
    // The blit below gets no count, so a short array would be read past its end. The product is
    // taken in 64 bits, as 2048 x 2048 x 512 no longer fits an int.
    if (int64_t(count) != int64_t(width) * height * depth)
    {
        ErrorStringObject("SetPixels32 called with invalid number of pixels in the array", this);
        return;
    }
    ImageReference source(width, height * depth, width * 4, kTexFormatRGBA32, const_cast<ColorRGBA32*>(colors));
    ImageReference level(width, height * depth, int(GetRowBytesFromWidthAndFormat(width, m_Format)), m_Format, m_Data + offset);
    level.BlitImage(source, ImageReference::kBlitCopy);
}

void Texture3D::GetPixels(ColorRGBAf* out, int mipLevel) const
{
    // The caller must provide room for width * height * depth texels of the level, as no count is
    // passed. A refused level leaves the buffer untouched.
    if (out == nullptr)
        return;
    uint64_t offset = 0;
    int width = 0, height = 0, depth = 0;
    if (LevelOf(mipLevel, offset, width, height, depth))
        GetImagePixelBlock<ColorRGBAf>(m_Data + offset, width, height * depth, m_Format, 0, 0, width, height * depth, out);
}

void Texture3D::GetPixels32(ColorRGBA32* out, int mipLevel) const
{
    if (out == nullptr)
        return;
    uint64_t offset = 0;
    int width = 0, height = 0, depth = 0;
    if (LevelOf(mipLevel, offset, width, height, depth))
        GetImagePixelBlock<ColorRGBA32>(m_Data + offset, width, height * depth, m_Format, 0, 0, width, height * depth, out);
}

bool Texture3D::ExtractImageImpl(ImageReference* image, ImageReference::BlitMode mode, bool, int) const
{
    if (m_Data == nullptr || image == nullptr)
        return false;
    // The reference covers m_Height rows from the start of the block, so only the first slice of
    // level 0 is extracted.
    ImageReference source(m_Width, m_Height, m_Width * GetBytesFromTextureFormat(m_Format), m_Format, m_Data);
    image->BlitImage(source, mode);
    return true;
}

NORVO_DEFINE_CLASS_REGISTRATION(Texture3D)
