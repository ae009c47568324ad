#pragma once
// The GI kit's output textures over engine memory: a 2-D updater that
// points into a system's rectangle of an atlas texture (the atlas is
// uploaded by the runtime manager), the texture that owns it, an updater
// over the six faces of an engine cube map, and the allocator handed to
// the kit.
#include "Platform/GIKit/EnlightenGpuTexture.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Math/RGBM.h"

class Cubemap;

class NorvoGPUTextureUpdater : public Enlighten::IGpuTextureUpdater
{
public:
    // Null when the allocation fails.
    static NorvoGPUTextureUpdater* Create(Enlighten::TextureFormat format, int rowPitch, void* cpuPointer, int width, int height,
                                          ColorSpace colorSpace, RGBMRanges rgbmRanges, Enlighten::OutputTextureType outputType);
    void Release() override;

    // The same address for every mip: outputs have one level.
    void* GetCpuAccessiblePointer(int) override { return m_CpuPointer; }
    int GetRowPitch() const override { return m_RowPitch; }
    int GetSlicePitch() const override { return 0; }
    int GetNumMipLevels() const override { return 1; }
    // The atlas upload is the runtime manager's.
    void Update() override {}
    void Update(const Enlighten::TextureSubSection&) override {}
    void UpdateOnWorkerThread() override {}
    void UpdateOnWorkerThread(const Enlighten::TextureSubSection&) override {}
    bool IsFormat(Enlighten::TextureFormat format) const override { return format == m_Format; }

    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    ColorSpace GetColorSpace() const { return m_ColorSpace; }
    RGBMRanges GetRGBMRanges() const { return m_RGBMRanges; }
    Enlighten::OutputTextureType GetOutputType() const { return m_OutputType; }

private:
    NorvoGPUTextureUpdater() = default;
    ~NorvoGPUTextureUpdater() override = default;

    Enlighten::TextureFormat m_Format = Enlighten::kTextureFormatRGBA8;
    int m_RowPitch = 0;
    int m_Width = 0;
    int m_Height = 0;
    void* m_CpuPointer = nullptr;
    ColorSpace m_ColorSpace = kColorSpaceLinear;
    RGBMRanges m_RGBMRanges = kRGBMRange5;
    Enlighten::OutputTextureType m_OutputType = Enlighten::kIrradianceOutput;
};

class NorvoGPUTexture : public Enlighten::IGpuTexture
{
public:
    // Owns the updater from here on; null for a null updater (kept by the
    // caller) or when the allocation fails.
    static NorvoGPUTexture* Create(Enlighten::IGpuTextureUpdater* updater);
    // Releases the updater too.
    void Release() override;
    Enlighten::IGpuTextureUpdater* GetUpdater() override { return m_Updater; }

private:
    explicit NorvoGPUTexture(Enlighten::IGpuTextureUpdater* updater) : m_Updater(updater) {}
    ~NorvoGPUTexture() override = default;
    Enlighten::IGpuTextureUpdater* m_Updater;
};

class NorvoGPUCubeMapTextureUpdater : public Enlighten::IGpuTextureUpdater
{
public:
    enum { kFaceCount = 6 };
    // Owns the cube map: destroyed with the updater.
    NorvoGPUCubeMapTextureUpdater(Cubemap* cubemap, Enlighten::TextureFormat format);
    ~NorvoGPUCubeMapTextureUpdater() override;
    void Release() override { delete this; }

    // Face 0 to 5; null for any other or without pixel data.
    void* GetCpuAccessiblePointer(int face) override;
    int GetRowPitch() const override { return m_RowPitch; }
    int GetSlicePitch() const override { return -1; }
    int GetNumMipLevels() const override { return m_MipCount; }
    // Uploads all six faces, mip maps untouched, still readable.
    void Update() override;
    void Update(const Enlighten::TextureSubSection&) override {}
    bool IsFormat(Enlighten::TextureFormat format) const override { return format == m_Format; }
    int GetCubemapID() const { return m_CubemapID; }

private:
    int m_CubemapID = 0;
    void* m_FacePointers[kFaceCount] = {};
    int m_RowPitch = 0;
    int m_MipCount = 0;
    Enlighten::TextureFormat m_Format;
};

// Textures the kit asks for itself; systems bring their own.
class NorvoGPUTextureAllocator : public Enlighten::IGpuTextureAllocator
{
public:
    Enlighten::IGpuTexture* CreateRenderable(int, int, Enlighten::TextureFormat) override { return nullptr; }
    Enlighten::IGpuTexture* Create(int, int, Enlighten::TextureFormat) override { return nullptr; }
    // The cube map's output over an engine cube map; null, with an error,
    // when the cube map cannot be built.
    Enlighten::IGpuTexture* CreateCubeMap(int size, Enlighten::TextureFormat format) override;
    Enlighten::IGpuTexture* Create3D(int, int, int, Enlighten::TextureFormat) override { return nullptr; }
};
