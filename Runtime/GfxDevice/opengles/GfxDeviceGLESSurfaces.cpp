// The core device's render surfaces: creation and destruction over the
// render-surface helpers, resolves, grabs and readback through the
// context's framebuffer manager, and debug names.
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/opengles/RenderSurfaceGLES.h"
#include "Runtime/GfxDevice/opengles/TextureEntryGLES.h"
#include "Runtime/GfxDevice/opengles/TranslateGLES.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Utilities/LogAssert.h"

// The argument is ignored: one struct, RenderSurfaceGLES, serves whatever kind of surface is asked
// for.
size_t GfxDeviceGLES::RenderSurfaceStructMemorySize(bool) { return sizeof(RenderSurfaceGLES); }

bool GfxDeviceGLES::CreateColorRenderSurfacePlatform(RenderSurfaceBase* surface, RenderTextureFormat format)
{
    // The colour space comes from the surface's flags and not from the format, so the flags must
    // be filled in before this call.
    const TextureColorSpace colorSpace = (surface->flags & kSurfaceFlagSRGB) != 0 ? kTexColorSpaceSRGB : kTexColorSpaceLinear;
    gles::CreateColorRenderSurface(&m_Api, gles::AsGLES(surface),
                                   m_Api.translate->GetRenderTextureFormat(format, colorSpace));
    return true;
}

bool GfxDeviceGLES::CreateDepthRenderSurfacePlatform(RenderSurfaceBase* surface, DepthBufferFormat format)
{
    gles::CreateDepthRenderSurface(&m_Api, gles::AsGLES(surface), m_Api.translate->GetDepthFormat(format));
    return true;
}

// Goes through the framebuffer manager because cached framebuffers may still have the surface
// attached. The surface struct itself is not freed here; DeallocRenderSurface does that.
void GfxDeviceGLES::DestroyRenderSurfacePlatform(RenderSurfaceBase* surface)
{
    // The other contexts drop their framebuffers of it when next current.
    GetFramebuffer().ReleaseFramebuffer(surface, m_Context);
}

// Does nothing, so flags changed through this call have no effect on the surface.
void GfxDeviceGLES::SetSurfaceFlags(RenderSurfaceHandle, uint32_t, uint32_t) {}

void GfxDeviceGLES::SetBackBufferColorDepthSurface(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    // Both the framebuffer manager and the base class are told, so the two agree on the back
    // buffer. The qualified call runs the base version instead of recursing.
    GetFramebuffer().SetBackBufferColorDepthSurface(color, depth);
    GfxDevice::SetBackBufferColorDepthSurface(color, depth);
}

void GfxDeviceGLES::DiscardContents(RenderSurfaceHandle& surface)
{
    // An invalid handle is ignored. The handle travels by reference, so the manager works on the
    // caller's own.
    if (surface.IsValid())
        GetFramebuffer().DiscardContents(surface);
}

void GfxDeviceGLES::ResolveColorSurface(RenderSurfaceHandle srcHandle, RenderSurfaceHandle dstHandle)
{
    RenderSurfaceGLES* source = gles::AsGLES(srcHandle.object);
    RenderSurfaceGLES* destination = gles::AsGLES(dstHandle.object);
    // The null tests come first because the colour flags are read through the same pointers.
    if (source == nullptr || destination == nullptr || !source->colorSurface || !destination->colorSurface)
    {
        WarningString("RenderTexture: Resolving non-color surfaces.");
        return;
    }
    // The resolve goes from a renderbuffer into a texture: the destination needs a texture entry
    // with a GL name, the source a renderbuffer.
    const TextureEntryGLES* entry = gles::QueryTextureEntry(destination->textureID);
    if (entry == nullptr || entry->name == 0 || source->renderbuffer == 0)
    {
        WarningString("RenderTexture: Resolving NULL buffers.");
        return;
    }
    // Earlier shader writes to the destination must be finished before the framebuffer touches it.
    // The barrier is immediate because no draw follows that would issue a pending one.
    MemoryBarrierImmediate(entry->writeStamp, gl::kBarrierFramebuffer);
    GetFramebuffer().Prepare();
    GetFramebuffer().ReadbackResolveMSAA(destination, source);
}

// The first handle is unused: the depth surface alone names both the source and the texture to
// fill.
void GfxDeviceGLES::ResolveDepthIntoTexture(RenderSurfaceHandle, RenderSurfaceHandle depthHandle)
{
    RenderSurfaceGLES* depth = gles::AsGLES(depthHandle.object);
    if (depth == nullptr)
        return;
    // A surface without a texture entry has no write stamp to wait for, so the barrier is left out
    // and the readback still runs.
    if (const TextureEntryGLES* entry = gles::QueryTextureEntry(depth->textureID))
        MemoryBarrierImmediate(entry->writeStamp, gl::kBarrierFramebuffer);
    GetFramebuffer().Prepare();
    GetFramebuffer().ReadbackDepthIntoRenderTexture(depth);
}

bool GfxDeviceGLES::CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba32)
{
    // The caller's buffer must hold width * 4 bytes a row without padding: 100 by 50 pixels take
    // 400 bytes a row, 20000 in all.
    if (rgba32 == nullptr || width <= 0 || height <= 0)
        return false;
    // The pending targets are what the frame drew into. A multisampled
    // off-screen back buffer (the down-scaled full screen) cannot be read
    // directly: the readback resolves it first.
    ImageReference image(width, height, width * 4, kTexFormatRGBA32, rgba32);
    return ReadbackImage(image, left, bottom, width, height, 0, 0);
}

bool GfxDeviceGLES::ReadbackImage(ImageReference& image, int left, int bottom, int width, int height, int destX,
                                  int destY)
{
    // Targets that were set stay pending until something needs them. Without Prepare the read
    // would come from whatever framebuffer was bound before.
    GetFramebuffer().Prepare();
    return GetFramebuffer().ReadbackImage(image, left, bottom, width, height, destX, destY);
}

void GfxDeviceGLES::GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle, int x, int y, int width,
                                          int height)
{
    RenderSurfaceGLES* target = gles::AsGLES(color.object);
    // The back buffer cannot be the destination of a grab; such a call, or one without a surface,
    // returns silently.
    if (target == nullptr || target->backBuffer)
        return;
    GetFramebuffer().Prepare();
    GetFramebuffer().GrabIntoRenderTexture(target, x, y, width, height);
}

void GfxDeviceGLES::SetRenderSurfaceName(RenderSurfaceBase* surface, const char* name)
{
    if (!GetGraphicsCaps().gles.hasDebugLabels || surface == nullptr || name == nullptr || gles::IsDummySurface(surface))
        return;
    const RenderSurfaceGLES* gles = gles::AsGLES(surface);
    // A texture takes the label before a renderbuffer does. A surface with a texture ID but no GL
    // name yet gets none. The length -1 tells GL that the name ends at its null character.
    if (gles->textureID.m_ID != 0)
    {
        if (const GLuint texture = gles::GetTextureName(gles->textureID))
            m_Api.DebugLabel(gl::kTextureObject, texture, -1, name);
    }
    else if (gles->renderbuffer != 0)
        m_Api.DebugLabel(gl::kRenderbufferObject, gles->renderbuffer, -1, name);
}

void GfxDeviceGLES::SetGpuProgramName(GpuProgram* program, const char* name)
{
    // The cast yields null for a null program as well as for one of another kind, so one test
    // covers both.
    const GlslGpuProgramGLES* glsl = dynamic_cast<const GlslGpuProgramGLES*>(program);
    if (glsl == nullptr || !glsl->IsSupported() || name == nullptr)
        return;
    // Neither 0 nor kInvalidValue names a GL program that could carry a label.
    const GLuint object = glsl->GetProgram();
    if (object != 0 && object != ApiGLES::kInvalidValue)
        m_Api.DebugLabel(gl::kProgramObject, object, -1, name);
}
