#pragma once
// How our GI kit reaches the memory its solve writes: a texture owns an
// updater that hands out CPU-writable texels and is told when they changed;
// an allocator makes textures the kit asks for. The program implements all
// three over its own textures. Also the light falloff table the kit samples.
#include <cstdint>

namespace Enlighten
{
    enum TextureFormat : int32_t
    {
        kTextureFormatRGBA8 = 6,
        kTextureFormatRGBA16F = 7,
        kTextureFormatRGBA32F = 8,
    };

    enum OutputTextureType : int32_t
    {
        kIrradianceOutput = 0,
        kDirectionalOutput = 1,
        kOutputTextureTypeCount = 5,
    };

    struct TextureSubSection
    {
        int32_t m_X = 0;
        int32_t m_Y = 0;
        int32_t m_Width = 0;
        int32_t m_Height = 0;
    };

    class IGpuTextureUpdater
    {
    public:
        virtual void Release() = 0;
        virtual ~IGpuTextureUpdater() {}
        // The first texel of mip level (2-D) or face (cube) mip, or null.
        virtual void* GetCpuAccessiblePointer(int mip) = 0;
        virtual int GetRowPitch() const = 0;
        // 0 for a 2-D texture, -1 for a cube map.
        virtual int GetSlicePitch() const = 0;
        virtual int GetNumMipLevels() const = 0;
        // On the main thread once new texels are in memory.
        virtual void Update() = 0;
        virtual void Update(const TextureSubSection& section) = 0;
        virtual void UpdateOnWorkerThread() {}
        virtual void UpdateOnWorkerThread(const TextureSubSection&) {}
        virtual bool IsFormat(TextureFormat format) const = 0;
    };

    class IGpuTexture
    {
    public:
        virtual void Release() = 0;
        virtual ~IGpuTexture() {}
        virtual IGpuTextureUpdater* GetUpdater() = 0;
    };

    class IGpuTextureAllocator
    {
    public:
        virtual ~IGpuTextureAllocator() {}
        virtual IGpuTexture* CreateRenderable(int width, int height, TextureFormat format) = 0;
        virtual IGpuTexture* Create(int width, int height, TextureFormat format) = 0;
        virtual IGpuTexture* CreateCubeMap(int size, TextureFormat format) = 0;
        virtual IGpuTexture* Create3D(int width, int height, int depth, TextureFormat format) = 0;
    };

    // Attenuation of a light at normalised sample distances: entry i is
    // the value at distance g_TableSampleIndices[i] (0 at the light, 1 at
    // its range). 64 bytes.
    struct InputLightFalloffTable
    {
        enum { kSampleCount = 16 };
        static const float g_TableSampleIndices[kSampleCount];

        // Our solve's own curve at every sample.
        InputLightFalloffTable();
        float m_Values[kSampleCount];
    };
}
