#pragma once
// The volume texture: width x height x depth uncompressed pixels with an
// optional mip chain, in one buffer (level 0 first, each level x fastest,
// then y, then z), uploaded as a 3-D texture. Main thread.
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Math/Color.h"

class Texture3D : public Texture
{
    DECLARE_OBJECT_CLASS(Texture3D, Texture, 117)
    DECLARE_OBJECT_SERIALIZE()
public:
    Texture3D(MemLabelId label, ObjectCreationMode mode);
    ~Texture3D() override;

    void MainThreadCleanup() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    // The pixel copy and the device texture.
    size_t GetRuntimeMemorySize() const override { return m_DataSize + GetDeviceMemorySize(m_TexID); }

    TextureDimension GetDimension() const override { return kTexDim3D; }
    int GetStorageMemorySize() const override { return int(m_DataSize); }
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }
    void UnloadFromGfxDevice(bool forceUnloadAll) override;
    void UploadToGfxDevice() override { UploadTexture(true); }
    bool ExtractImageImpl(ImageReference* image, ImageReference::BlitMode mode, bool chooseLevelBySize, int imageIndex) const override;

    // False, with an error and the texture unchanged, for sizes that are
    // not powers of two or above 2048, formats other than 1..9 and totals
    // of 2 GiB or more.
    bool InitTexture(int width, int height, int depth, TextureFormat format, bool mipmaps);
    void UpdateImageData(bool rebuildMipMaps);
    void RebuildMipMap();
    void UploadTexture(bool dontUseSubImage);

    void SetPixels(int count, const ColorRGBAf* colors, int mipLevel);
    void SetPixels32(int count, const ColorRGBA32* colors, int mipLevel);
    void GetPixels(ColorRGBAf* out, int mipLevel) const;
    void GetPixels32(ColorRGBA32* out, int mipLevel) const;

    int GetDepth() const { return m_Depth; }
    TextureFormat GetFormat() const { return m_Format; }
    const uint8_t* GetData() const { return m_Data; }
    uint32_t GetDataSize() const { return m_DataSize; }
    bool IsTextureUploaded() const { return m_TextureUploaded; }

    void DestroyTexture();
    void DeleteGfxTexture();

    // size plus one pixel, 32-byte aligned; 0xCD-filled when asked.
    static uint8_t* AllocateTextureData(uint64_t size, TextureFormat format, bool initialize);

private:
    // Offset and pixel sizes of a level, or false (with the error) when
    // there is no data or the level does not exist.
    bool LevelOf(int mipLevel, uint64_t& offset, int& width, int& height, int& depth) const;
    // The stored header fields describe data this texture can hold.
    bool StoredLayoutValid(uint64_t storedBytes) const;
    void TakeData(uint8_t* data, uint32_t size);

    int m_Width = 0;
    int m_Height = 0;
    int m_Depth = 0;
    TextureFormat m_Format = kTexFormatARGB32;
    uint8_t* m_Data = nullptr;
    uint32_t m_DataSize = 0;
    bool m_TextureUploaded = false;
};

void RegisterClass_Texture3D();
