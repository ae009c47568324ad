// The core device's textures: the record behind each TextureID, uploads
// through the texture upload helpers, sampler parameters, binding, deletion,
// sparse and native textures and their debug names.
#include "Runtime/Allocator/ExternalGfxAllocations.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/SparseTextureGLES.h"
#include "Runtime/GfxDevice/opengles/TextureEntryGLES.h"
#include "Runtime/GfxDevice/opengles/TextureUploadGLES.h"
#include "Runtime/GfxDevice/opengles/TranslateGLES.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include <algorithm>

namespace
{
    // TextureSampler's sRGB decode argument that leaves the texture's own.
    const int kNoSRGBDecodeOverride = 2;

    // Drivers that need a glFinish after a texture upload; no desktop driver
    // does. One per frame is enough.
    bool s_UploadFinishWorkaround = false;
    // Set by the first upload of a frame that calls glFinish and cleared by
    // ForgetUploadFinishForFrame; later uploads skip the call while it is set.
    bool s_FinishedAfterUploadThisFrame = false;

    // Set while the device exists: its unit cache then binds on unit 0.
    bool s_DeviceBindsUnitZero = false;
}

namespace gles
{
    // Chooses the path of BindTextureOnUnitZero: true sends binds through the unit cache in
    // g_DeviceStateGLES, false sends them straight to the ApiGLES passed in and leaves that cache
    // alone.
    void InstallDeviceTextureBinder(bool install)
    {
        s_DeviceBindsUnitZero = install;
    }

    // Uploads, sparse tiles and skinning bind through the unit cache, so
    // that the next bind on unit 0 is not wrongly skipped.
    void BindTextureOnUnitZero(ApiGLES& api, GLuint texture, TextureDimension dimension)
    {
        // The cached path works on the global device state and ignores api, so api matters only
        // for the direct bind.
        if (s_DeviceBindsUnitZero)
            gles::SetTexture(g_DeviceStateGLES, texture, dimension, 0, kBuiltinSamplerStateCount);
        else
            api.BindTexture(0, texture, dimension);
    }

    void SetUploadFinishWorkaround(bool enable) { s_UploadFinishWorkaround = enable; }
    bool HasUploadFinishWorkaround() { return s_UploadFinishWorkaround; }
    // Has to run once per frame while the workaround is on; otherwise the flag stays set and no
    // upload after the first finishes again.
    void ForgetUploadFinishForFrame() { s_FinishedAfterUploadThisFrame = false; }
}

// Creates the GL object on first use. The dimension counts only then: a texture first seen as
// kTexDimCUBE keeps that dimension when a later call asks for kTexDim2D. An entry that already
// carries a name, such as a registered native texture, is returned unchanged.
TextureEntryGLES* GfxDeviceGLES::EnsureTextureObject(TextureID texture, TextureDimension dimension)
{
    TextureEntryGLES* entry = gles::QueryOrCreateTextureEntry(texture);
    if (entry->name == 0)
    {
        entry->name = m_Api.GenTexture(dimension);
        entry->dimension = dimension;
    }
    return entry;
}

// Common first step of the uploads in this device: it makes sure that there is a GL name to upload
// into, applies the glFinish workaround and orders the upload after earlier shader writes.
TextureEntryGLES* GfxDeviceGLES::PrepareTextureUpload(TextureID texture, TextureDimension dimension)
{
    TextureEntryGLES* entry = EnsureTextureObject(texture, dimension);
    if (s_UploadFinishWorkaround && entry->name != 0 && !s_FinishedAfterUploadThisFrame)
    {
        m_Api.glFinish();
        s_FinishedAfterUploadThisFrame = true;
    }
    // Shader image writes are not ordered against texture updates by GL itself; writeStamp tells
    // the barrier code about the last such write.
    MemoryBarrierBeforeDraw(entry->writeStamp, gl::kBarrierTextureUpdate);
    return entry;
}

// Replaces the size tracked for this entry. The old record goes first, so uploading 1000 bytes and
// then 4000 leaves 4000 on the books, not 5000. The entry's address is the key, and a negative
// size is clamped to 0 because the cast to size_t would turn it into a huge number.
void GfxDeviceGLES::ReportTextureMemory(TextureEntryGLES* entry, TextureID texture, int size)
{
    register_external_gfx_deallocation(entry, __FILE__, __LINE__);
    register_external_gfx_allocation(entry, size_t(std::max(size, 0)), texture.m_ID, __FILE__, __LINE__);
}

void GfxDeviceGLES::SetTextures(ShaderType, int count, const GfxTextureParam* textures)
{
    // One set of units serves every stage of a GL program.
    for (int i = 0; i < count; ++i)
    {
        const GfxTextureParam& param = textures[i];
        const TextureEntryGLES* entry = gles::QueryTextureEntry(param.textureID);
        if (entry == nullptr)
        {
            // An unknown ID unbinds the unit, so that the draw does not sample whatever an earlier
            // one left there.
            gles::SetTexture(m_State, 0, kTexDim2D, unsigned(param.textureUnit), kBuiltinSamplerStateCount);
            continue;
        }
        // Sampling needs the fetch barrier, where uploads ask for the update barrier: the bit
        // names the coming use, not the write.
        MemoryBarrierBeforeDraw(entry->writeStamp, gl::kBarrierTextureFetch);
        gles::SetTexture(m_State, entry->name, entry->dimension, unsigned(param.textureUnit), kBuiltinSamplerStateCount);
    }
}

// May run before the first upload, since it creates the GL object itself. After that the entry's
// dimension is used and texDim has no effect.
void GfxDeviceGLES::SetTextureParams(TextureID texture, TextureDimension texDim, TextureFilterMode filter,
                                     TextureWrapMode wrap, int anisoLevel, float mipBias, bool hasMipMaps,
                                     TextureColorSpace, ShadowSamplingMode shadowSamplingMode)
{
    const TextureEntryGLES* entry = EnsureTextureObject(texture, texDim);
    gles::SetTexture(m_State, entry->name, entry->dimension, 0, kBuiltinSamplerStateCount);
    // Without mip maps a trilinear filter would sample nothing.
    if (filter == kTexFilterTrilinear && !hasMipMaps)
        filter = kTexFilterBilinear;
    m_Api.TextureSampler(entry->name, entry->dimension, filter, wrap, anisoLevel, mipBias, hasMipMaps,
                         shadowSamplingMode, kNoSRGBDecodeOverride);
}

// The size check comes before PrepareTextureUpload, so a rejected upload leaves no new entry or GL
// object and does not touch the tracked memory. The other uploads keep this order too.
void GfxDeviceGLES::UploadTexture2D(TextureID texture, TextureDimension dimension, const uint8_t* srcData, int srcSize,
                                    int width, int height, TextureFormat format, int mipCount, uint32_t uploadFlags,
                                    TextureUsageMode usageMode, TextureColorSpace colorSpace)
{
    if (!gles::TextureUploadFits(kTexDim2D, format, srcData, srcSize, 0, width, height, 1, mipCount))
        return;
    // The dimension only picks the kind of a new GL texture; the upload is 2D.
    TextureEntryGLES* entry = PrepareTextureUpload(texture, dimension);
    const int size = gles::UploadTexture(&m_Api, entry->name, kTexDim2D, format, srcData, 0, width, height, 1,
                                         mipCount, uploadFlags, colorSpace, usageMode);
    ReportTextureMemory(entry, texture, size);
}

// Updates a region of one mip level, hence the mip count of 1 in the check. A null source is
// refused here because there would be nothing to copy. The storage keeps its size, so no memory is
// reported.
void GfxDeviceGLES::UploadTextureSubData2D(TextureID texture, const uint8_t* srcData, int srcSize, int mipLevel, int x,
                                           int y, int width, int height, TextureFormat format,
                                           TextureColorSpace colorSpace)
{
    if (srcData == nullptr || !gles::TextureUploadFits(kTexDim2D, format, srcData, srcSize, 0, width, height, 1, 1))
        return;
    TextureEntryGLES* entry = PrepareTextureUpload(texture, kTexDim2D);
    gles::UploadTexture2DSubData(&m_Api, entry->name, format, srcData, mipLevel, x, y, width, height, colorSpace);
}

// Only cubes pass a real faceDataSize, to the check and to the upload alike; the other kinds pass
// 0.
void GfxDeviceGLES::UploadTextureCube(TextureID texture, const uint8_t* srcData, int srcSize, int faceDataSize,
                                      int size, TextureFormat format, int mipCount, uint32_t uploadFlags,
                                      TextureColorSpace colorSpace)
{
    if (!gles::TextureUploadFits(kTexDimCUBE, format, srcData, srcSize, faceDataSize, size, size, 1, mipCount))
        return;
    TextureEntryGLES* entry = PrepareTextureUpload(texture, kTexDimCUBE);
    const int stored = gles::UploadTexture(&m_Api, entry->name, kTexDimCUBE, format, srcData, faceDataSize, size,
                                           size, 1, mipCount, uploadFlags, colorSpace, TextureUsageMode(0));
    ReportTextureMemory(entry, texture, stored);
}

// The signature carries no colour space: volumes are uploaded as linear.
void GfxDeviceGLES::UploadTexture3D(TextureID texture, const uint8_t* srcData, int srcSize, int width, int height,
                                    int depth, TextureFormat format, int mipCount, uint32_t uploadFlags)
{
    if (!gles::TextureUploadFits(kTexDim3D, format, srcData, srcSize, 0, width, height, depth, mipCount))
        return;
    TextureEntryGLES* entry = PrepareTextureUpload(texture, kTexDim3D);
    const int size = gles::UploadTexture(&m_Api, entry->name, kTexDim3D, format, srcData, 0, width, height, depth,
                                         mipCount, uploadFlags, kTexColorSpaceLinear, TextureUsageMode(0));
    ReportTextureMemory(entry, texture, size);
}

// The entry is erased last, because memory tracking uses its address and the unit loop reads its
// name. An unknown ID is ignored.
void GfxDeviceGLES::DeleteTexture(TextureID texture)
{
    TextureEntryGLES* entry = gles::QueryTextureEntry(texture);
    if (entry == nullptr)
        return;
    DeleteSparseTextureGLES(texture);
    register_external_gfx_deallocation(entry, __FILE__, __LINE__);
    // A later texture may get the same GL name: the units must not think it bound.
    const int units = std::min(GetGraphicsCaps().maxTextureUnits, int(DeviceStateGLES::kMaxTextureUnits));
    // The unit count is capped by kMaxTextureUnits, which keeps the loop inside the array when the
    // driver offers more. It does not stop at a match, as one texture can sit on several units.
    for (int unit = 0; unit < units; ++unit)
        if (m_State.textureUnits[unit].texture == entry->name)
            gles::Invalidate(m_State.textureUnits[unit]);
    gles::EraseTextureEntry(m_Api, texture, true);
}

SparseTextureInfo GfxDeviceGLES::CreateSparseTexture(TextureID texture, int width, int height, TextureFormat format,
                                                     int mipCount, TextureColorSpace colorSpace)
{
    return CreateSparseTextureGLES(texture, width, height, m_Api.translate->GetFormat(format, colorSpace), mipCount);
}

void GfxDeviceGLES::UploadSparseTextureTile(TextureID texture, int tileX, int tileY, int mip, const uint8_t* srcData,
                                            int srcSize, int srcPitch)
{
    UploadSparseTextureTileGLES(texture, tileX, tileY, mip, srcData, srcSize, srcPitch);
}

// nativeTex is a GL name carried in an integer, not an address. Once it is stored,
// EnsureTextureObject finds a nonzero name and generates nothing.
void GfxDeviceGLES::RegisterNativeTexture(TextureID texture, intptr_t nativeTex, TextureDimension dim)
{
    TextureEntryGLES* entry = gles::QueryOrCreateTextureEntry(texture);
    entry->name = GLuint(nativeTex);
    entry->dimension = dim;
}

void GfxDeviceGLES::UnregisterNativeTexture(TextureID texture)
{
    // The GL texture belongs to whoever registered it.
    gles::EraseTextureEntry(m_Api, texture, false);
}

intptr_t GfxDeviceGLES::GetNativeTexturePointer(TextureID texture)
{
    return intptr_t(gles::GetTextureName(texture));
}

// A label given before the texture has a GL name is dropped, not kept for later. The length -1
// means that the string ends at its zero.
void GfxDeviceGLES::SetTextureName(TextureID texture, const char* name)
{
    const GLuint object = gles::GetTextureName(texture);
    if (object != 0 && name != nullptr)
        m_Api.DebugLabel(gl::kTextureObject, object, -1, name);
}
