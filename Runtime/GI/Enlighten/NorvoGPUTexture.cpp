#include "Runtime/GI/Enlighten/NorvoGPUTexture.h"

#include "Platform/GIKit/GeoCore.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/GI/Enlighten/DynamicOutputTextures.h"
#include "Runtime/Graphics/CubemapTexture.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Utilities/LogAssert.h"

#include <new>

namespace
{
    ProfilerInformation gCubeMapUpdate("NorvoGPUCubeMapTextureUpdater.Update", kGroupLighting);

    Cubemap* CubemapWithID(int instanceID)
    {
        if (instanceID == 0)
            return nullptr;
        PPtr<Cubemap> cubemap;
        cubemap.SetInstanceID(instanceID);
        return cubemap;
    }
}

NorvoGPUTextureUpdater* NorvoGPUTextureUpdater::Create(Enlighten::TextureFormat format, int rowPitch, void* cpuPointer, int width,
                                                       int height, ColorSpace colorSpace, RGBMRanges rgbmRanges,
                                                       Enlighten::OutputTextureType outputType)
{
    void* memory = Geo::AlignedMalloc(sizeof(NorvoGPUTextureUpdater), 4);
    if (memory == nullptr)
        return nullptr;
    NorvoGPUTextureUpdater* updater = new (memory) NorvoGPUTextureUpdater();
    updater->m_Format = format;
    updater->m_RowPitch = rowPitch;
    updater->m_CpuPointer = cpuPointer;
    updater->m_Width = width;
    updater->m_Height = height;
    updater->m_ColorSpace = colorSpace;
    updater->m_RGBMRanges = rgbmRanges;
    updater->m_OutputType = outputType;
    return updater;
}

void NorvoGPUTextureUpdater::Release()
{
    this->~NorvoGPUTextureUpdater();
    Geo::AlignedFree(this);
}

NorvoGPUTexture* NorvoGPUTexture::Create(Enlighten::IGpuTextureUpdater* updater)
{
    if (updater == nullptr)
        return nullptr;
    void* memory = Geo::AlignedMalloc(sizeof(NorvoGPUTexture), 4);
    return memory != nullptr ? new (memory) NorvoGPUTexture(updater) : nullptr;
}

void NorvoGPUTexture::Release()
{
    if (m_Updater != nullptr)
        m_Updater->Release();
    m_Updater = nullptr;
    this->~NorvoGPUTexture();
    Geo::AlignedFree(this);
}

NorvoGPUCubeMapTextureUpdater::NorvoGPUCubeMapTextureUpdater(Cubemap* cubemap, Enlighten::TextureFormat format)
    : m_CubemapID(cubemap != nullptr ? cubemap->GetInstanceID() : 0), m_Format(format)
{
    Cubemap* target = CubemapWithID(m_CubemapID);
    if (target == nullptr)
        return;
    target->UnshareTextureData();
    SharedTextureData* data = target->GetTexData();
    for (int face = 0; face < kFaceCount; ++face)
    {
        const bool hasFace = data != nullptr && data->HasData() && face < data->GetImageCount();
        m_FacePointers[face] = hasFace ? data->GetImageData(face) : nullptr;
    }
    // An uninitialised format reads as ARGB32.
    TextureFormat pixelFormat = target->GetDataFormat();
    if (int(pixelFormat) == -1)
        pixelFormat = kTexFormatARGB32;
    m_RowPitch = int(GetRowBytesFromWidthAndFormat(target->GetDataWidth(), pixelFormat));
    m_MipCount = target->CountDataMipmaps();
}

NorvoGPUCubeMapTextureUpdater::~NorvoGPUCubeMapTextureUpdater()
{
    if (Cubemap* cubemap = CubemapWithID(m_CubemapID))
        DestroySingleObject(cubemap);
}

void* NorvoGPUCubeMapTextureUpdater::GetCpuAccessiblePointer(int face)
{
    return face >= 0 && face < kFaceCount ? m_FacePointers[face] : nullptr;
}

void NorvoGPUCubeMapTextureUpdater::Update()
{
    PROFILER_AUTO(gCubeMapUpdate);
    if (Cubemap* cubemap = CubemapWithID(m_CubemapID))
        cubemap->Apply(false, false);
}

Enlighten::IGpuTexture* NorvoGPUTextureAllocator::CreateCubeMap(int size, Enlighten::TextureFormat format)
{
    Cubemap* cubemap = BuildSystemTexture(size, kTexFormatRGBA32, kTexUsageLightmapRGBM, true);
    if (cubemap == nullptr)
    {
        ErrorString("Error allocating texture for dynamic cubemap.");
        return nullptr;
    }
    NorvoGPUCubeMapTextureUpdater* updater = new NorvoGPUCubeMapTextureUpdater(cubemap, format);
    NorvoGPUTexture* texture = NorvoGPUTexture::Create(updater);
    // Without a texture to own it the updater goes, and the cube map with it.
    if (texture == nullptr)
        updater->Release();
    return texture;
}
