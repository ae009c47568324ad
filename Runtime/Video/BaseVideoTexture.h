#pragma once
// The texture whose pixels come from a video source decoded on the CPU (a
// movie or a webcam): a 32-bit image in main memory with one spare row ahead
// of it, YUV conversion into it, and its upload to the device. Every live
// video texture is in one list that the core updates, pauses and stops
// through the audio module. Main thread only, except where a webcam's
// capture queue writes into the image under its own lock.
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Video/YuvConversion.h"
#include <cstdint>

class BaseVideoTexture : public Texture
{
    DECLARE_OBJECT_CLASS(BaseVideoTexture, Texture, 237)
    DECLARE_OBJECT_SERIALIZE()
public:
    BaseVideoTexture(MemLabelId label, ObjectCreationMode mode);
    ~BaseVideoTexture() override;

    void MainThreadCleanup() override;
    size_t GetRuntimeMemorySize() const override;
    TextureDimension GetDimension() const override { return kTexDim2D; }
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }
    void UnloadFromGfxDevice(bool) override {}
    void UploadToGfxDevice() override {}
    bool ExtractImageImpl(ImageReference* image, ImageReference::BlitMode mode, bool chooseLevelBySize, int imageIndex) const override;

    virtual void InitVideoMemory(int width, int height);
    virtual void ReleaseVideoMemory();
    virtual std::uint32_t* GetImageBuffer() const { return m_ImageBuffer; }
    virtual void UploadTextureData();
    // One frame of the source.
    virtual void Update() = 0;
    virtual void Play() { m_IsPlaying = true; }
    virtual void Pause() { m_IsPlaying = false; }
    virtual void Stop() { m_IsPlaying = false; }
    virtual bool IsPlaying() const { return m_IsPlaying; }
    virtual void Suspend() {}
    virtual void Resume() {}
    virtual int GetVideoRotationAngle() const { return 0; }
    virtual bool IsVideoVerticallyMirrored() const { return false; }
    virtual TextureFormat GetBufferTextureFormat() const { return kTexFormatARGB32; }

    // Over every listed texture, in order of construction.
    static void UpdateVideoTextures();
    static void PauseVideoTextures();
    static void StopVideoTextures();
    static void SuspendVideoTextures();
    static void ResumeVideoTextures();
    static int GetVideoTextureCount();

    void YuvToRgb(const YuvFrame& frame);
    void YUYVToRGBA(const std::uint16_t* source, int stride);
    void YUYVToRGBA(const std::uint16_t* source) { YUYVToRGBA(source, GetDataWidth()); }
    void CreateGfxTextureAndUploadData();
    void UploadGfxTextureBuffer(const std::uint32_t* pixels);

    bool DidUpdateThisFrame() const { return m_DidUpdateThisFrame; }
    bool IsReadable() const { return m_IsReadable; }

protected:
    void ApplyVideoTextureParams();

    std::uint32_t* m_ImageBuffer = nullptr;
    int m_Width = 16;
    int m_Height = 16;
    bool m_IsPlaying = false;
    bool m_DidUpdateThisFrame = false;
    bool m_IsReadable = true;

private:
    // The allocation's start: the spare row.
    std::uint32_t* m_Allocation = nullptr;
};

void RegisterClass_BaseVideoTexture();
