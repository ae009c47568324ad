// The device's texture and render-target operations: thin forwards to the
// texture and render-target units, which hold the GL work.
#include "Runtime/GfxDevice/opengl/GfxDeviceGL.h"
#include "Runtime/GfxDevice/opengl/RenderTargetsGL.h"
#include "Runtime/GfxDevice/opengl/TexturesGL.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include <algorithm>

// The shader stage is ignored because GL stages share one set of texture units. A null array
// leaves the bindings as they are, whatever count says.
void GfxDeviceGL::SetTextures(ShaderType, int count, const GfxTextureParam* textures)
{
    if (textures != nullptr)
        SetTexturesGL(m_State, m_Stats, count, textures);
}

void GfxDeviceGL::SetTextureParams(TextureID texture, TextureDimension texDim, TextureFilterMode filter,
                                   TextureWrapMode wrap, int anisoLevel, float mipBias, bool hasMipMaps,
                                   TextureColorSpace, ShadowSamplingMode shadowSamplingMode)
{
    // The colour space is not forwarded, so SetTextureParamsGL has to work without it. The two
    // upload calls that do forward it are those for whole 2D and cube textures.
    SetTextureParamsGL(*this, texture, texDim, filter, wrap, anisoLevel, mipBias, hasMipMaps, shadowSamplingMode);
}

void GfxDeviceGL::RegisterNativeTexture(TextureID texture, intptr_t nativeTex, TextureDimension dim)
{
    RegisterNativeTextureGL(texture, nativeTex, dim);
}

void GfxDeviceGL::UnregisterNativeTexture(TextureID texture) { UnregisterNativeTextureGL(texture); }
intptr_t GfxDeviceGL::GetNativeTexturePointer(TextureID texture) { return GetNativeTexturePointerGL(texture); }

void GfxDeviceGL::UploadTexture2D(TextureID texture, TextureDimension dimension, const uint8_t* srcData, int srcSize,
                                  int width, int height, TextureFormat format, int mipCount, uint32_t uploadFlags,
                                  TextureUsageMode usageMode, TextureColorSpace colorSpace)
{
    UploadTexture2DGL(*this, texture, dimension, srcData, srcSize, width, height, format, mipCount, uploadFlags,
                      usageMode, colorSpace);
}

void GfxDeviceGL::UploadTextureSubData2D(TextureID texture, const uint8_t* srcData, int srcSize, int mipLevel, int x,
                                         int y, int width, int height, TextureFormat format, TextureColorSpace)
{
    // No colour space is passed here. In GL a sub-image update writes into storage whose internal
    // format was fixed when the level was allocated.
    UploadTextureSubData2DGL(*this, texture, srcData, srcSize, mipLevel, x, y, width, height, format);
}

void GfxDeviceGL::UploadTextureCube(TextureID texture, const uint8_t* srcData, int srcSize, int faceDataSize, int size,
                                    TextureFormat format, int mipCount, uint32_t, TextureColorSpace colorSpace)
{
    // The upload flags parameter is unnamed and dropped, so flags that affect a 2D upload have no
    // effect on a cube map.
    UploadTextureCubeGL(*this, texture, srcData, srcSize, faceDataSize, size, format, mipCount, colorSpace);
}

void GfxDeviceGL::UploadTexture3D(TextureID texture, const uint8_t* srcData, int srcSize, int width, int height,
                                  int depth, TextureFormat format, int mipCount, uint32_t)
{
    UploadTexture3DGL(*this, texture, srcData, srcSize, width, height, depth, format, mipCount);
}

void GfxDeviceGL::DeleteTexture(TextureID texture) { DeleteTextureGL(m_State, texture); }

SparseTextureInfo GfxDeviceGL::CreateSparseTexture(TextureID texture, int width, int height, TextureFormat format,
                                                   int mipCount, TextureColorSpace colorSpace)
{
    return CreateSparseTextureGL(*this, texture, width, height, format, mipCount, colorSpace);
}

void GfxDeviceGL::UploadSparseTextureTile(TextureID texture, int tileX, int tileY, int mip, const uint8_t* srcData,
                                          int srcSize, int)
{
    UploadSparseTextureTileGL(*this, texture, tileX, tileY, mip, srcData, srcSize);
}

void GfxDeviceGL::SetRenderTargets(const GfxRenderTargetSetup& setup)
{
    RenderSurfaceHandle colors[GfxRenderTargetSetup::kMaxColorSurfaces];
    // At least one colour entry is always taken: a colorCount of 0 becomes 1 and color[0] is still
    // copied. A count above kMaxColorSurfaces is cut to it, which keeps the loop inside the local
    // array.
    const int count = std::clamp(int(setup.colorCount), 1, int(GfxRenderTargetSetup::kMaxColorSurfaces));
    for (int i = 0; i < count; ++i)
        colors[i] = setup.color[i];
    const uint32_t framebuffer = GetRenderTargetFramebuffer();
    SetRenderTargetGL(*this, count, colors, setup.depth, setup.mipLevel, setup.cubemapFace, framebuffer, setup.flags);
    // This has to follow SetRenderTargetGL, because it reads back the active surfaces rather than
    // looking at setup.
    ApplySRGBSuppression();
    m_RenderStates.ForgetBlendState();
}

// Suppresses sRGB writes when the active colour targets are all linear and the first is not the
// back buffer. With two off-screen targets, one flagged kSurfaceFlagSRGB gives 0 and none flagged
// gives 1.
void GfxDeviceGL::ApplySRGBSuppression()
{
    // Without this capability the suppression setting is left untouched, not reset to 0.
    if (!GetGraphicsCaps().sRGBWriteOffForBackBuffer)
        return;
    const int count = GetActiveRenderTargetCountGL();
    // With no active colour targets this starts false, so suppression is turned off.
    bool linear = count > 0;
    for (int i = 0; i < count; ++i)
    {
        // A handle with a null object does not count as sRGB and leaves the result unchanged.
        const RenderSurfaceBase* surface = GetActiveRenderColorSurfaceGL(i).object;
        if (surface != nullptr && (surface->flags & kSurfaceFlagSRGB) != 0)
            linear = false;
    }
    // The back buffer is looked for at index 0 alone. It rules out suppression even when its
    // surface lacks the sRGB flag.
    const RenderSurfaceBase* first = GetActiveRenderColorSurfaceGL(0).object;
    if (first != nullptr && first->backBuffer)
        linear = false;
    // The new value must be stored before the reapply, which would otherwise work from the
    // previous one.
    m_RenderStates.SetSRGBWriteSuppressed(linear ? 1 : 0);
    m_RenderStates.ReapplySRGBWrite();
}

void GfxDeviceGL::ResolveColorSurface(RenderSurfaceHandle srcHandle, RenderSurfaceHandle dstHandle)
{
    // The downcasts are unchecked, so both handles must refer to RenderSurfaceGL objects. A null
    // object stays null through the cast and reaches the resolve function as a null pointer.
    ResolveColorSurfaceGL(*this, static_cast<RenderSurfaceGL*>(srcHandle.object),
                          static_cast<RenderSurfaceGL*>(dstHandle.object), GetRenderTargetFramebuffer(),
                          GetResolveFramebuffer());
}

void GfxDeviceGL::ResolveDepthIntoTexture(RenderSurfaceHandle colorHandle, RenderSurfaceHandle depthHandle)
{
    ResolveDepthIntoTextureGL(*this, static_cast<RenderSurfaceGL*>(colorHandle.object),
                              static_cast<RenderSurfaceGL*>(depthHandle.object), GetRenderTargetFramebuffer(),
                              GetResolveFramebuffer());
}

void GfxDeviceGL::GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle, int x, int y, int width,
                                        int height)
{
    // The second handle is ignored: the grab gets the colour surface, the rectangle and the
    // resolve framebuffer, but not the render-target framebuffer.
    GrabIntoRenderTextureGL(*this, static_cast<RenderSurfaceGL*>(color.object), x, y, width, height,
                            GetResolveFramebuffer());
}

RenderSurfaceHandle GfxDeviceGL::GetActiveRenderColorSurface(int index) const { return GetActiveRenderColorSurfaceGL(index); }
RenderSurfaceHandle GfxDeviceGL::GetActiveRenderDepthSurface() const { return GetActiveRenderDepthSurfaceGL(); }
int GfxDeviceGL::GetActiveRenderTargetCount() const { return GetActiveRenderTargetCountGL(); }
// Reports the size of the derived type, so that storage allocated from this figure can hold what
// the downcasts in this class expect. Colour and depth surfaces need the same amount, hence the
// ignored argument.
size_t GfxDeviceGL::RenderSurfaceStructMemorySize(bool) { return sizeof(RenderSurfaceGL); }

bool GfxDeviceGL::CreateColorRenderSurfacePlatform(RenderSurfaceBase* surface, RenderTextureFormat format)
{
    // The surface is dereferenced here without a test, so it must not be null. The same holds for
    // the depth variant, while the destroy call accepts null.
    return CreateColorRenderSurfacePlatformGL(*this, *static_cast<RenderSurfaceGL*>(surface), format);
}

bool GfxDeviceGL::CreateDepthRenderSurfacePlatform(RenderSurfaceBase* surface, DepthBufferFormat format)
{
    return CreateDepthRenderSurfacePlatformGL(*this, *static_cast<RenderSurfaceGL*>(surface), format);
}

void GfxDeviceGL::DestroyRenderSurfacePlatform(RenderSurfaceBase* surface)
{
    if (surface != nullptr)
        DestroyRenderSurfaceGL(*this, *static_cast<RenderSurfaceGL*>(surface));
}

void GfxDeviceGL::DiscardContents(RenderSurfaceHandle&) {}
// Does nothing, so the sRGB flag that ApplySRGBSuppression tests cannot be changed through this
// call.
void GfxDeviceGL::SetSurfaceFlags(RenderSurfaceHandle, uint32_t, uint32_t) {}
