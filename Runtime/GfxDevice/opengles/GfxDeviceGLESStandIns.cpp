// Least forms of what the core device calls in parts built elsewhere:
// neutral texture, render-surface and compute operations, and buffers known
// only by their GL name.
#include "Runtime/GfxDevice/opengles/GfxDeviceGLESStandIns.h"
#include "Runtime/GfxDevice/opengles/ApiGLES.h"
#include "Runtime/GfxDevice/opengles/BufferGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include <algorithm>

namespace gles
{
    void RecordBufferRender(GfxBuffer*) {}

    uint32_t GetBufferGLName(const GfxBuffer* buffer)
    {
        return buffer != nullptr ? static_cast<const BufferGLES*>(buffer)->GetGLName() : 0;
    }
}

// Compute resources.

void GfxDeviceGLES::SetComputeBuffer(ComputeBufferID, int, ComputeBufferCounter, bool, bool, bool) {}
void GfxDeviceGLES::SetImageTexture(TextureID, int) {}

// Textures, render surfaces and readback.

void GfxDeviceGLES::SetTextures(ShaderType, int, const GfxTextureParam*) {}
void GfxDeviceGLES::SetTextureParams(TextureID, TextureDimension, TextureFilterMode, TextureWrapMode, int, float, bool,
                                     TextureColorSpace, ShadowSamplingMode)
{
}
void GfxDeviceGLES::UploadTexture2D(TextureID, TextureDimension, const uint8_t*, int, int, int, TextureFormat, int,
                                    uint32_t, TextureUsageMode, TextureColorSpace)
{
}
void GfxDeviceGLES::UploadTextureSubData2D(TextureID, const uint8_t*, int, int, int, int, int, int, TextureFormat,
                                           TextureColorSpace)
{
}
void GfxDeviceGLES::UploadTextureCube(TextureID, const uint8_t*, int, int, int, TextureFormat, int, uint32_t,
                                      TextureColorSpace)
{
}
void GfxDeviceGLES::UploadTexture3D(TextureID, const uint8_t*, int, int, int, int, TextureFormat, int, uint32_t) {}
void GfxDeviceGLES::DeleteTexture(TextureID) {}
void GfxDeviceGLES::ResolveColorSurface(RenderSurfaceHandle, RenderSurfaceHandle) {}
void GfxDeviceGLES::DiscardContents(RenderSurfaceHandle&) {}
size_t GfxDeviceGLES::RenderSurfaceStructMemorySize(bool) { return sizeof(RenderSurfaceGLES); }
bool GfxDeviceGLES::CreateColorRenderSurfacePlatform(RenderSurfaceBase*, RenderTextureFormat) { return true; }
bool GfxDeviceGLES::CreateDepthRenderSurfacePlatform(RenderSurfaceBase*, DepthBufferFormat) { return true; }
void GfxDeviceGLES::DestroyRenderSurfacePlatform(RenderSurfaceBase*) {}
bool GfxDeviceGLES::CaptureScreenshot(int, int, int, int, uint8_t*) { return false; }
bool GfxDeviceGLES::ReadbackImage(ImageReference&, int, int, int, int, int, int) { return false; }
void GfxDeviceGLES::GrabIntoRenderTexture(RenderSurfaceHandle, RenderSurfaceHandle, int, int, int, int) {}
