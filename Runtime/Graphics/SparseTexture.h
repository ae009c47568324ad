#pragma once
// A 2-D texture whose device memory is committed tile by tile: the device
// reserves the mip chain and chooses the tile size; tiles are uploaded or
// released one at a time. The object keeps no tile records of its own.
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Math/Color.h"

class SparseTexture : public Texture
{
    DECLARE_OBJECT_CLASS(SparseTexture, Texture, 171)
    DECLARE_OBJECT_SERIALIZE()
public:
    SparseTexture(MemLabelId label, ObjectCreationMode mode);
    ~SparseTexture() override;

    void MainThreadCleanup() override;
    TextureDimension GetDimension() const override { return kTexDim2D; }
    int GetStorageMemorySize() const override { return 0; }
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }
    void UnloadFromGfxDevice(bool) override { DeleteGfxTexture(); }
    // Tiles are not restored after a device reload.
    void UploadToGfxDevice() override {}
    bool ExtractImageImpl(ImageReference*, ImageReference::BlitMode, bool, int) const override { return false; }

    bool InitTexture(int width, int height, TextureFormat format, int mipCount, bool linear);
    void GetUploadTileSize(int mipLevel, int& width, int& height) const;
    bool TileUploadErrorCheck(int tileX, int tileY, int mipLevel) const;
    // Null data releases the tile.
    void UploadTile(int tileX, int tileY, int mipLevel, const uint8_t* data, unsigned long dataSize);
    void UploadTileColor32(int tileX, int tileY, int mipLevel, const ColorRGBA32* colors, unsigned long colorCount);
    void DeleteGfxTexture();

    int GetTileWidth() const { return m_TileWidth; }
    int GetTileHeight() const { return m_TileHeight; }
    bool IsCreated() const { return m_IsCreated; }
    TextureFormat GetFormat() const { return m_Format; }

private:
    int m_Width = 0;
    int m_Height = 0;
    int m_TileWidth = 1;
    int m_TileHeight = 1;
    TextureFormat m_Format = kTexFormatARGB32;
    bool m_IsCreated = false;
};

void RegisterClass_SparseTexture();
