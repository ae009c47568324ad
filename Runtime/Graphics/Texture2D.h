#pragma once
// The concrete 2-D texture: the pixels of all its images and mip levels in
// one shared block, the device size chosen from the data size, the format
// and what the device allows, a rescaled and a padded copy when the data
// size cannot go to the device unchanged, and the CPU copy kept only while
// the texture is readable. Main thread, except the transfers.
#include "Runtime/Graphics/SharedTextureData.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Serialize/StreamingInfo.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <cstdint>
#include <memory>
#include <string>

class StoredFile;

struct FileTextureUploadInstruction;

class Texture2D : public Texture
{
    DECLARE_OBJECT_CLASS(Texture2D, Texture, 28)
    DECLARE_OBJECT_SERIALIZE()
public:
    enum InitFlags
    {
        kMipMapFlag = 1,
        kOSDrawingCompatibleFlag = 8,
        kNoFillFlag = 16,
        kKeepDeviceTexturesFlag = 32,
        kNativeTextureFlag = 64,
    };
    enum UploadFlags
    {
        kUploadDefault = 1,
        kUploadCreate = 2,
        kUploadOSDrawingCompatible = 4,
        kUploadReadable = 16,
    };

    Texture2D(MemLabelId label, ObjectCreationMode mode);
    ~Texture2D() override;

    void MainThreadCleanup() override;
    void Reset() override;
    size_t GetRuntimeMemorySize() const override;

    TextureDimension GetDimension() const override { return m_TextureDimension; }
    int GetStorageMemorySize() const override;
    TextureID GetUnscaledTextureID() const override;
    int GetDataWidth() const override { return m_DataWidth; }
    int GetDataHeight() const override { return m_DataHeight; }
    bool IsNPOTAllowed() const override;
    int GetGLWidth() const override { return m_GLWidth; }
    int GetGLHeight() const override { return m_GLHeight; }
    void ApplySettings() override;
    void UnloadFromGfxDevice(bool forceUnloadAll) override;
    void UploadToGfxDevice() override;
    bool ExtractImageImpl(ImageReference* image, ImageReference::BlitMode mode, bool chooseLevelBySize, int imageIndex) const override;

    virtual void UploadTexture(bool forceFullUpload);
    // Fills what only the texture class knows of a streamed upload.
    virtual void UpdateFileTextureUploadInstruction(FileTextureUploadInstruction* instruction);

    // Loading (Texture2DStoredForm.cpp): a texture whose pixels lie in a
    // stream file queues their upload on the loading thread and waits for it
    // when it awakes; inline pixels upload on awake.
    void AwakeFromLoadThreaded() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    bool CreateFileTextureUploadInstruction();
    const StreamingInfo& GetStreamData() const { return m_StreamData; }
    // A record the engine names itself: read by name, never judged.
    void SetStreamData(const StreamingInfo& info)
    {
        m_StreamData = info;
        m_StreamFile.reset();
        m_StreamNamedByEngine = true;
    }
    virtual uint64_t GetAsyncFence() const { return m_UploadFence; }
    // The stored format; -1 before any initialisation.
    virtual TextureFormat GetDataFormat() const { return m_TextureFormat; }
    // False, with an error, for a side above 16384 or an invalid format;
    // false silently when the sizes do not fit 32 bits.
    virtual bool InitTexture(int width, int height, TextureFormat format, uint32_t flags = kMipMapFlag, int imageCount = 1,
                             int mipCount = -1, intptr_t nativeTexture = 0);
    virtual void UpdateImageData();
    virtual void UpdateImageDataDontTouchMipmap();
    virtual void RebuildMipMap();

    void InitTextureInternal(int width, int height, TextureFormat format, int imageSize, uint32_t flags, int imageCount, int mipCount);

    // The format uploads and pixel operations see: -1 counts as ARGB32.
    TextureFormat GetTextureFormat() const;
    int CountDataMipmaps() const;
    bool IsReadable() const { return m_IsReadable; }
    void SetIsReadable(bool readable) { m_IsReadable = readable; }
    bool IsUnreloadable() const { return m_IsUnreloadable; }
    void SetIsUnreloadable(bool unreloadable) { m_IsUnreloadable = unreloadable; }
    // The next upload drops the CPU pixels, so the device copy is all there
    // is: texture reloads (a new master texture limit) must keep it.
    void MakeNoLongerReadable();
    bool IsTextureUploaded() const { return m_TextureUploaded; }
    bool IsUnscaledTextureUploaded() const { return m_UnscaledTextureUploaded; }
    bool IsPowerOfTwo() const { return m_PowerOfTwo; }
    uint32_t GetInitFlags() const { return m_InitFlags; }
    TextureID GetUnscaledTexIDField() const { return m_UnscaledTexID; }

    // The block with one more reference (the caller releases it), or null.
    SharedTextureData* AcquireSharedTextureData();
    // Copy on write: a block someone else still holds is copied first.
    void UnshareTextureData();
    const SharedTextureData* GetTexData() const { return m_TexData; }
    SharedTextureData* GetTexData() { return m_TexData; }
    bool GetImageReferenceInternal(ImageReference* image, int imageIndex, int mipLevel) const;
    bool GetWriteImageReference(ImageReference* image, int imageIndex, int mipLevel);
    int GetImageCount() const { return m_TexData != nullptr ? m_TexData->GetImageCount() : 0; }

    // With makeNoLongerReadable the CPU copy goes after the upload and the
    // texture can no longer be rebuilt.
    void Apply(bool updateMipmaps, bool makeNoLongerReadable);
    void DestroyTexture();
    void DeleteGfxTexture();

    // Fills one level of another block from this texture's data.
    void ExtractMipLevel(SharedTextureData* destination, int imageIndex, int mipLevel, bool blockCopyCompressed, bool scale) const;

    // Pixel access (Texture2DPixels.cpp).
    bool CheckHasPixelData() const;
    void SetPixel(int imageIndex, int x, int y, const ColorRGBAf& color);
    ColorRGBAf GetPixel(int imageIndex, int x, int y) const;
    ColorRGBAf GetPixelBilinear(int imageIndex, float u, float v) const;
    void SetPixels(int x, int y, int blockWidth, int blockHeight, int pixelCount, const ColorRGBAf* pixels, int mipLevel, int imageIndex);
    bool GetPixels(int x, int y, int blockWidth, int blockHeight, int mipLevel, ColorRGBAf* out, int imageIndex) const;
    bool GetPixels(int x, int y, int blockWidth, int blockHeight, int mipLevel, ColorRGBA32* out, int imageIndex) const;
    void SetPixels32(int x, int y, int blockWidth, int blockHeight, int mipLevel, const ColorRGBA32* pixels);
    void SetPixels32(int mipLevel, const ColorRGBA32* pixels, int count);
    bool GetPixels32(int mipLevel, ColorRGBA32* out, int count) const;
    void ReadPixels(int imageIndex, int x, int y, int width, int height, int destX, int destY, bool flipped, bool recomputeMipMaps);
    bool EncodeToPNG(dynamic_array<uint8_t>& out);
    bool EncodeToJPG(dynamic_array<uint8_t>& out, int quality);
    void Compress(bool highQuality);
    bool ResizeWithFormat(int width, int height, TextureFormat format, bool hasMipMap);
    bool LoadRawTextureData(const void* bytes, size_t size);
    bool ExtractImageInternal(ImageReference* image, ImageReference::BlitMode mode, bool chooseLevelBySize,
                              int imageIndex) const;
    void ExtractCompressedImageInternal(uint8_t* destination, int destWidth, int destHeight, int imageIndex) const;

    // Cleared by the download layer for a texture without cross-domain
    // permission.
    static bool s_ScreenReadAllowed;

protected:
    void UpdatePOTStatus();
    // Two blocks, each with a reference the caller gives away.
    void CreateScaledAndPaddedData(SharedTextureData*& scaled, SharedTextureData*& padded);
    SharedTextureData* AllocateScaledOrPaddedData(TextureFormat format) const;
    uint32_t UploadFlags(bool create, bool mainTexture) const;
    // Reading: steps over pixels that are not loaded and reads the stream record after them.
    template<class TransferFunction>
    void RefuseStoredPixels(TransferFunction& transfer, unsigned count, bool refused);
    // The resource stream of m_StreamData holds `bytes` of pixels, in its record and in its file.
    bool StreamHoldsPixels(uint64_t bytes) const;
    // Opens the file the stream record read from objectFile names, judged
    // as opened (StoredStreamPath.h); logs the texture and the path and
    // returns false when it is refused.
    bool OpenStreamFile(const std::string& objectFile);

    SharedTextureData* m_TexData = nullptr;
    TextureDimension m_TextureDimension = kTexDimNone;
    int m_DataWidth = 0;
    int m_DataHeight = 0;
    TextureFormat m_TextureFormat = kTexFormatNone;
    int m_GLWidth = 0;
    int m_GLHeight = 0;
    uint32_t m_InitFlags = 0;
    bool m_PowerOfTwo = true;
    bool m_TextureUploaded = false;
    bool m_UnscaledTextureUploaded = false;
    bool m_IsReadable = true;
    bool m_ReadAllowed = true;
    bool m_IsUnreloadable = false;
    TextureID m_UnscaledTexID;
    StreamingInfo m_StreamData;
    // What the stream's pixels are read from, held until an upload takes
    // it; the object's file lets a later upload open and judge it again.
    std::shared_ptr<const StoredFile> m_StreamFile;
    std::string m_StreamObjectFile;
    bool m_StreamNamedByEngine = false;
    uint64_t m_UploadFence = 0;
};

// With mip maps the device must take other sizes fully; without, restricted
// support is enough.
bool IsNPOTTextureAllowed(bool hasMipMap);
int GetNextAllowedTextureSize(int size, bool hasMipMap, TextureFormat format);

void RegisterClass_Texture2D();
