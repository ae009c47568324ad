#pragma once
// What the texture atlas builder uses of textures, images and the graphics
// device. The texture code implements these (over Texture2D, the image
// blitters and the device caps) and installs the services at start-up; the
// geometry code stays below it.
#include "Runtime/Core/Hook.h"
#include <cstddef>
#include <cstdint>

// One level of pixels as the image code hands it out: a view that owns
// nothing. Uncompressed rows are rowBytes apart.
struct AtlasImageView
{
    int format = 0;
    int width = 0;
    int height = 0;
    int rowBytes = 0;
    uint8_t* data = nullptr;
};

enum AtlasBlitMode
{
    kAtlasBlitCopy = 0,
    kAtlasBlitBilinearScale = 2
};

// InitTexture flag: allocate a mip chain.
const int kAtlasTextureMipmapFlag = 1;

// A 2D texture, source or atlas.
class AtlasTexture
{
public:
    // NamedObject::GetName.
    virtual const char* GetName() const = 0;
    virtual int GetDataWidth() const = 0;
    virtual int GetDataHeight() const = 0;
    // Levels stored in the texture's data (at least 1 with data).
    virtual int CountDataMipmaps() const = 0;
    virtual bool HasMipMap() const = 0;
    // Whether the texture holds CPU image data, and that data's format.
    virtual bool HasImageData() const = 0;
    virtual int GetImageDataFormat() const = 0;
    // The serialized m_TextureFormat; -1 when never set.
    virtual int GetStoredTextureFormat() const = 0;

    // Allocates the image data: flags kAtlasTextureMipmapFlag for a mip
    // chain, mipCount -1 for the chain's full length, nativeTexture 0 for
    // none. False (logged by the texture) for a side above 16384, an invalid
    // format or a size overflow.
    virtual bool InitTexture(int width, int height, int format, int flags, int imageCount, int mipCount,
                             intptr_t nativeTexture) = 0;
    // Makes the pixel data the texture's own before it is written.
    virtual void UnshareTextureData() = 0;
    // Base and byte size of the image data, every level after level 0.
    virtual uint8_t* GetImageData() = 0;
    virtual size_t GetImageDataSize() const = 0;
    // A writable view of one level; false unless the pixels are reachable
    // in an uncompressed format.
    virtual bool GetWriteImageReference(AtlasImageView* reference, int imageIndex, int mipLevel) = 0;
    // Converts and scales the texture's pixels into the image; false (logged
    // "Texture is not accessible.") without image data.
    virtual bool ExtractImageImpl(AtlasImageView* image, int blitMode, int imageIndex) = 0;
    // Recomputes levels 1 and up from level 0.
    virtual void RebuildMipMap() = 0;
    // Clears m_IsReadable, so the upload drops the CPU pixels, and keeps
    // the device copy through texture reloads, which could not restore it.
    virtual void MakeNoLongerReadable() = 0;
    // Mode 0: applies settings and uploads to the device.
    virtual void AwakeFromLoad(int awakeMode) = 0;

protected:
    ~AtlasTexture() = default;
};

// The device caps and the image functions.
class AtlasImageServices
{
public:
    // GetGraphicsCaps: the largest texture side and per-format support.
    virtual int GetMaxTextureSize() const = 0;
    virtual bool IsFormatSupported(int format) const = 0;
    // Bytes of one level of that size and format.
    virtual size_t CalculateImageSize(int width, int height, int format) const = 0;
    // ImageReference::ClipImage: the part of the image inside that
    // rectangle.
    virtual AtlasImageView ClipImage(const AtlasImageView& image, int x, int y, int width, int height) const = 0;
    // ImageReference::BlitImage: copies or scales the source into the
    // destination, converting pixel formats.
    virtual void BlitImage(const AtlasImageView& destination, const AtlasImageView& source, int blitMode) const = 0;
    // Copies the source's 4x4 blocks to the destination pointer inside an
    // image destinationWidth wide.
    virtual void BlitCopyCompressedImage(int format, const uint8_t* source, int sourceWidth, int sourceHeight,
                                         uint8_t* destination, int destinationWidth, int destinationHeight) const = 0;
    // The same from DXT1 blocks into DXT5 blocks with opaque alpha.
    virtual void BlitCopyCompressedDXT1ToDXT5(const uint8_t* source, int sourceWidth, int sourceHeight,
                                              uint8_t* destination, int destinationWidth, int destinationHeight) const = 0;

protected:
    ~AtlasImageServices() = default;
};

// The services must outlive their installation. Without services atlases
// cannot be packed.
extern HookSlot<AtlasImageServices*> gAtlasImageServicesHook;
