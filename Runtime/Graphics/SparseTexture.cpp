/*
 * Reserves a mip-mapped texture on the device and passes tile uploads on to it after checking
 * them. InitTexture has to succeed first: it sets the size, format and level count and takes the
 * tile size from the device's answer. Uploads are then checked and sized from those fields, and
 * colour uploads are converted if needed before ending in the byte upload. Without m_IsCreated,
 * uploads are refused and deletion does nothing.
 */
#include "Runtime/Graphics/SparseTexture.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/ImageSizes.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Utilities/LogAssert.h"
#include <algorithm>

namespace
{
    const int kMaxSparseSide = 16384;

    // Rounds up so that a partly covered last tile counts: 1000 pixels in tiles of 256 give (1000
    // + 255) / 256 = 4. The sum is 64-bit so that it cannot overflow int; tile must not be zero.
    int TileCount(int size, int tile)
    {
        return int((int64_t(size) + tile - 1) / tile);
    }
}

SparseTexture::SparseTexture(MemLabelId label, ObjectCreationMode mode) : Texture(label, mode)
{
}

SparseTexture::~SparseTexture()
{
    DeleteGfxTexture();
}

void SparseTexture::RegisterClass()
{
    RegisterObjectClass<SparseTexture>(kClassConcrete);
}

template<class TransferFunction>
void SparseTexture::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Width, "m_Width");
    transfer.Transfer(m_Height, "m_Height");
    transfer.Transfer(m_MipCount, "m_MipCount");
    // The enums travel as int through a local: a read replaces the local and the cast stores it
    // back, while a write leaves the member as it was.
    int format = int(m_Format);
    transfer.Transfer(format, "m_Format");
    m_Format = TextureFormat(format);
    int colorSpace = int(m_ColorSpace);
    transfer.Transfer(colorSpace, "m_ColorSpace");
    m_ColorSpace = TextureColorSpace(colorSpace);
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
}

IMPLEMENT_OBJECT_SERIALIZE(SparseTexture)

void SparseTexture::MainThreadCleanup()
{
    DeleteGfxTexture();
    Super::MainThreadCleanup();
}

void SparseTexture::DeleteGfxTexture()
{
    // Cleanup, unloading and the destructor all come here, so the flag lets the first call delete
    // and turns later ones into no-ops. It is cleared even when there is no device left to ask.
    if (!m_IsCreated)
        return;
    if (GfxDevice* device = GetUncheckedGfxDevice())
        device->DeleteTexture(m_TexID);
    m_IsCreated = false;
}

bool SparseTexture::InitTexture(int width, int height, TextureFormat format, int mipCount, bool linear)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (!IsValidTextureFormat(format))
    {
        ErrorString("Invalid texture format for SparseTexture");
        return false;
    }
    if (caps.supportsSparseTextures == 0)
    {
        ErrorString("Sparse textures are not supported");
        return false;
    }
    if (width < 1 || width > kMaxSparseSide || height < 1 || height > kMaxSparseSide)
    {
        ErrorString("SparseTexture has out of range width / height");
        return false;
    }
    // The format indexes this table, so the validity check above has to come first.
    if (!caps.supportsTextureFormat[format])
    {
        ErrorString("SparseTexture format is not supported on this platform");
        return false;
    }
    GfxDevice* device = GetUncheckedGfxDevice();
    if (device == nullptr)
        return false;
    // 1024 x 512 has 11 levels down to 1 x 1. A count of -1 asks for all of them; others are
    // clamped, so 0 becomes 1 and 20 becomes 11.
    const int full = CalculateMipMapCount3D(width, height, 1);
    if (mipCount == -1)
        mipCount = full;
    mipCount = std::min(std::max(mipCount, 1), full);

    m_ColorSpace = linear ? kTexColorSpaceLinear : kTexColorSpaceSRGB;
    m_Width = width;
    m_Height = height;
    m_MipCount = mipCount;
    m_Format = format;
    m_IsCreated = true;
    // The device is told sRGB only when the active colour space is linear; otherwise it gets
    // linear whatever was asked, while m_ColorSpace keeps the request.
    const SparseTextureInfo tiles =
        device->CreateSparseTexture(m_TexID, width, height, format, mipCount, GetActiveColorSpace() == kColorSpaceLinear ? m_ColorSpace : kTexColorSpaceLinear);
    AddTextureToIDMap(m_TexID, this);
    Texture::ApplySettings();
    // Tile counts divide by the tile size: a device answering less than one
    // pixel gets one.
    m_TileWidth = std::max(tiles.tileWidth, 1);
    m_TileHeight = std::max(tiles.tileHeight, 1);
    return true;
}

// A mip level can be smaller than a tile, and then the upload covers just the level: level 9 of
// 1024 x 512 is 2 x 1 even with 256 x 128 tiles. Levels from 31 up answer 1 without shifting, as a
// shift by the full width of int is undefined.
void SparseTexture::GetUploadTileSize(int mipLevel, int& width, int& height) const
{
    const int levelWidth = mipLevel >= 31 ? 1 : std::max(m_Width >> std::max(mipLevel, 0), 1);
    const int levelHeight = mipLevel >= 31 ? 1 : std::max(m_Height >> std::max(mipLevel, 0), 1);
    width = std::min(m_TileWidth, levelWidth);
    height = std::min(m_TileHeight, levelHeight);
}

bool SparseTexture::TileUploadErrorCheck(int tileX, int tileY, int mipLevel) const
{
    if (GetGraphicsCaps().supportsSparseTextures == 0)
        return false;
    if (!m_IsCreated)
    {
        ErrorStringObject("Uploading sparse texture tile before the texture is initialized!", this);
        return false;
    }
    if (mipLevel < 0 || mipLevel >= m_MipCount)
    {
        ErrorStringObject("Invalid mip level for sparse texture tile upload", this);
        return false;
    }
    if (tileX < 0 || tileX >= TileCount(m_Width, m_TileWidth))
    {
        ErrorStringObject("Invalid tile X index for sparse texture tile upload", this);
        return false;
    }
    if (tileY < 0 || tileY >= TileCount(m_Height, m_TileHeight))
    {
        ErrorStringObject("Invalid tile Y index for sparse texture tile upload", this);
        return false;
    }
    return true;
}

void SparseTexture::UploadTile(int tileX, int tileY, int mipLevel, const uint8_t* data, unsigned long dataSize)
{
    if (!TileUploadErrorCheck(tileX, tileY, mipLevel))
        return;
    GfxDevice* device = GetUncheckedGfxDevice();
    if (device == nullptr)
        return;
    int width = 0, height = 0;
    GetUploadTileSize(mipLevel, width, height);
    const int size = CalculateImageSize(width, height, m_Format);
    // Null means release and carries no bytes, so it skips the size check.
    if (data != nullptr && dataSize < (unsigned long)size)
    {
        ErrorStringObject("Not enough data passed for sparse texture tile upload", this);
        return;
    }
    // The last argument is the bytes per pixel row: a 256 x 128 RGBA32 tile has 131072 bytes, and
    // 131072 / 128 = 1024. GetUploadTileSize never gives a height below 1, so the division holds.
    device->UploadSparseTextureTile(m_TexID, tileX, tileY, mipLevel, data, int(std::min<unsigned long>(dataSize, INT32_MAX)), size / height);
}

void SparseTexture::UploadTileColor32(int tileX, int tileY, int mipLevel, const ColorRGBA32* colors, unsigned long colorCount)
{
    if (!TileUploadErrorCheck(tileX, tileY, mipLevel))
        return;
    if (IsCompressedTextureFormat(m_Format))
    {
        ErrorStringObject("Can't upload color data into a compressed sparse texture", this);
        return;
    }
    if (colors == nullptr)
    {
        UploadTile(tileX, tileY, mipLevel, nullptr, 0);
        return;
    }
    int width = 0, height = 0;
    GetUploadTileSize(mipLevel, width, height);
    if (colorCount < (unsigned long)(width) * (unsigned long)(height))
    {
        ErrorStringObject("Not enough data passed for sparse texture tile upload", this);
        return;
    }
    if (m_Format == kTexFormatRGBA32)
    {
        UploadTile(tileX, tileY, mipLevel, reinterpret_cast<const uint8_t*>(colors), colorCount * 4);
        return;
    }
    const int rowBytes = int(GetRowBytesFromWidthAndFormat(width, m_Format));
    const size_t bytes = size_t(rowBytes) * size_t(height);
    uint8_t* buffer = static_cast<uint8_t*>(NORVO_MALLOC_ALIGNED(kMemTempAlloc, bytes + 16, 16));
    if (buffer == nullptr)
        return;
    ImageReference source(width, height, width * 4, kTexFormatRGBA32, const_cast<ColorRGBA32*>(colors));
    ImageReference converted(width, height, rowBytes, m_Format, buffer);
    // Rewrites the colours in the texture's layout; for ARGB32, 1, 2, 3, 4 becomes 4, 1, 2, 3. The
    // buffer is freed right after the upload call, so the device must be done with the bytes when
    // that returns.
    converted.BlitImage(source, ImageReference::kBlitCopy);
    UploadTile(tileX, tileY, mipLevel, buffer, bytes);
    NORVO_FREE(kMemTempAlloc, buffer);
}

NORVO_DEFINE_CLASS_REGISTRATION(SparseTexture)
