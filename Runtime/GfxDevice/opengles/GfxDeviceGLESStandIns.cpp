// Least forms of what the core device calls in parts built elsewhere: one
// framebuffer manager that keeps the pending and bound set-ups and draws
// into the context's default framebuffer, neutral texture and render-surface
// operations, and buffers known only by their GL name.
#include "Runtime/GfxDevice/opengles/GfxDeviceGLESStandIns.h"
#include "Runtime/GfxDevice/opengles/ApiGLES.h"
#include "Runtime/GfxDevice/opengles/BufferGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include <algorithm>

class FramebufferStandInGLES
{
public:
    explicit FramebufferStandInGLES(ApiGLES& api) : m_Api(api)
    {
        m_DefaultColor.colorSurface = true;
        m_DefaultColor.backBuffer = true;
        m_DefaultDepth.backBuffer = true;
    }

    void SetupDefault(RenderSurfaceBase** color, RenderSurfaceBase** depth, uint32_t fbo)
    {
        m_DefaultFBO = fbo == 0xFFFFFFFF ? 0 : fbo;
        m_Default = GfxRenderTargetSetup();
        m_Default.color[0] = RenderSurfaceHandle(&m_DefaultColor);
        m_Default.depth = RenderSurfaceHandle(&m_DefaultDepth);
        m_Default.colorCount = 1;
        m_Pending = m_Current = m_Default;
        m_CurrentViewport = m_CurrentScissor = RectT<int>();
        *color = &m_DefaultColor;
        *depth = &m_DefaultDepth;
    }

    void Activate(const GfxRenderTargetSetup& setup)
    {
        m_Pending = setup;
        if (m_Pending.color[0].object != nullptr &&
            (m_Pending.color[0].object->width == 0 || m_Pending.color[0].object->height == 0))
            m_Pending.color[0] = RenderSurfaceHandle(&m_DefaultColor);
        if (m_Pending.depth.object != nullptr &&
            (m_Pending.depth.object->width == 0 || m_Pending.depth.object->height == 0))
            m_Pending.depth = RenderSurfaceHandle(&m_DefaultDepth);
        m_Prepared = false;
        const RenderSurfaceBase* first = m_Pending.color[0].object;
        m_PendingViewport = m_PendingScissor =
            first != nullptr ? RectT<int>(0, 0, first->width, first->height) : RectT<int>();
    }

    void ActivateDefaultDontCare()
    {
        m_Default.colorLoadAction[0] = 2;
        m_Default.depthLoadAction = 2;
        m_DefaultColor.loadAction = 2;
        m_DefaultDepth.loadAction = 2;
        Activate(m_Default);
    }

    void Prepare()
    {
        if (m_Prepared)
            return;
        m_Current = m_Pending;
        m_Api.BindFramebuffer(gl::kDrawFramebuffer, m_DefaultFBO);
        ApplyViewport();
        ApplyScissor();
        m_Prepared = true;
    }

    void SetViewport(const RectT<int>& rect)
    {
        m_PendingViewport = rect;
        if (m_Prepared)
            ApplyViewport();
    }

    void SetScissor(const RectT<int>& rect)
    {
        m_PendingScissor = rect;
        if (m_Prepared)
            ApplyScissor();
    }

    void InvalidateActiveState()
    {
        m_Prepared = false;
        m_CurrentViewport = m_CurrentScissor = RectT<int>();
    }

    void Clear(uint32_t flags, const ColorRGBAf& color, float depth, int stencil)
    {
        Prepare();
        const RenderSurfaceBase* colorSurface = m_Current.color[0].object;
        const RenderSurfaceBase* depthSurface = m_Current.depth.object;
        const bool clearColor = (flags & kGfxClearColor) && !gles::IsDummySurface(colorSurface);
        const bool hasDepth = depthSurface != nullptr && !gles::IsDummySurface(depthSurface);
        const bool clearDepth = (flags & kGfxClearDepth) && hasDepth;
        const bool clearStencil = (flags & kGfxClearStencil) && hasDepth && depthSurface->backBuffer;
        gles::ClearCurrentFramebuffer(&m_Api, clearColor, clearDepth, clearStencil, color, depth, stencil);
    }

    const GfxRenderTargetSetup& GetPending() const { return m_Pending; }
    uint32_t GetDefaultFBO() const { return m_DefaultFBO; }

private:
    static bool Differs(const RectT<int>& a, const RectT<int>& b)
    {
        return a.x != b.x || a.y != b.y || a.width != b.width || a.height != b.height;
    }

    void ApplyViewport()
    {
        if (!Differs(m_PendingViewport, m_CurrentViewport))
            return;
        m_CurrentViewport = m_PendingViewport;
        m_Api.glViewport(m_CurrentViewport.x, m_CurrentViewport.y, m_CurrentViewport.width, m_CurrentViewport.height);
    }

    void ApplyScissor()
    {
        if (!Differs(m_PendingScissor, m_CurrentScissor))
            return;
        m_CurrentScissor = m_PendingScissor;
        m_Api.glScissor(m_CurrentScissor.x, m_CurrentScissor.y, m_CurrentScissor.width, m_CurrentScissor.height);
    }

    ApiGLES& m_Api;
    RenderSurfaceBase m_DefaultColor;
    RenderSurfaceBase m_DefaultDepth;
    GfxRenderTargetSetup m_Default;
    GfxRenderTargetSetup m_Pending;
    GfxRenderTargetSetup m_Current;
    RectT<int> m_PendingViewport, m_PendingScissor, m_CurrentViewport, m_CurrentScissor;
    uint32_t m_DefaultFBO = 0;
    bool m_Prepared = false;
};

namespace
{
    // The parts of a set-up that pick its framebuffer object.
    struct TargetKey
    {
        int colorCount = 0;
        uint32_t colors[GfxRenderTargetSetup::kMaxColorSurfaces] = {};
        bool hasDepth = false;
        uint32_t depth = 0;
        int mipLevel = 0;
        int cubemapFace = -1;

        explicit TargetKey(const GfxRenderTargetSetup& setup)
        {
            colorCount = std::clamp(setup.colorCount, 0, int(GfxRenderTargetSetup::kMaxColorSurfaces));
            if (colorCount == 1 && gles::IsDummySurface(setup.color[0].object))
                colorCount = 0;
            for (int i = 0; i < colorCount; ++i)
                colors[i] = setup.color[i].object != nullptr ? setup.color[i].object->textureID.m_ID : 0;
            hasDepth = setup.depth.object != nullptr && !gles::IsDummySurface(setup.depth.object);
            depth = hasDepth ? setup.depth.object->textureID.m_ID : 0;
            mipLevel = setup.mipLevel;
            cubemapFace = setup.cubemapFace;
        }

        bool operator==(const TargetKey& other) const
        {
            return colorCount == other.colorCount && std::equal(colors, colors + colorCount, other.colors) &&
                hasDepth == other.hasDepth && depth == other.depth && mipLevel == other.mipLevel &&
                cubemapFace == other.cubemapFace;
        }
    };
}

namespace gles
{
    FramebufferStandInGLES* CreateFramebufferManager(ApiGLES& api, void*) { return new FramebufferStandInGLES(api); }
    void DestroyFramebufferManager(FramebufferStandInGLES* framebuffer) { delete framebuffer; }
    void InvalidateFramebufferManager(FramebufferStandInGLES&) {}
    void AddRenderSurfaceToDeferredFBOInvalidateList(FramebufferStandInGLES&, const RenderSurfaceBase*) {}
    void ProcessInvalidatedRenderSurfaces(FramebufferStandInGLES&) {}
    uint32_t GetDefaultFramebufferName(const FramebufferStandInGLES& framebuffer) { return framebuffer.GetDefaultFBO(); }

    void SetupDefaultFramebuffer(FramebufferStandInGLES& framebuffer, RenderSurfaceBase** color, RenderSurfaceBase** depth,
                                 uint32_t fbo)
    {
        framebuffer.SetupDefault(color, depth, fbo);
    }

    void UpdateDefaultFramebufferViewport(FramebufferStandInGLES& framebuffer) { framebuffer.InvalidateActiveState(); }
    void InvalidateActiveFramebufferState(FramebufferStandInGLES& framebuffer) { framebuffer.InvalidateActiveState(); }
    void PrepareFramebuffer(FramebufferStandInGLES& framebuffer) { framebuffer.Prepare(); }

    void ActivateFramebuffer(FramebufferStandInGLES& framebuffer, const GfxRenderTargetSetup& setup)
    {
        framebuffer.Activate(setup);
    }

    void ActivateDefaultFramebufferDontCare(FramebufferStandInGLES& framebuffer) { framebuffer.ActivateDefaultDontCare(); }
    const GfxRenderTargetSetup& GetPendingSetup(const FramebufferStandInGLES& framebuffer) { return framebuffer.GetPending(); }

    bool SameFramebufferKey(const GfxRenderTargetSetup& a, const GfxRenderTargetSetup& b)
    {
        return TargetKey(a) == TargetKey(b);
    }

    int GetFramebufferSamplesCount(const FramebufferStandInGLES&) { return 0; }
    void SetFramebufferViewport(FramebufferStandInGLES& framebuffer, const RectT<int>& rect) { framebuffer.SetViewport(rect); }
    void SetFramebufferScissor(FramebufferStandInGLES& framebuffer, const RectT<int>& rect) { framebuffer.SetScissor(rect); }

    void ClearFramebuffer(FramebufferStandInGLES& framebuffer, uint32_t flags, const ColorRGBAf& color, float depth,
                          int stencil)
    {
        framebuffer.Clear(flags, color, depth, stencil);
    }

    void InvalidateDepthStencilAttachments(FramebufferStandInGLES&) {}

    void RecordBufferRender(GfxBuffer*) {}

    uint32_t GetBufferGLName(const GfxBuffer* buffer)
    {
        return buffer != nullptr ? static_cast<const BufferGLES*>(buffer)->GetGLName() : 0;
    }
}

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
size_t GfxDeviceGLES::RenderSurfaceStructMemorySize(bool) { return sizeof(RenderSurfaceBase); }
bool GfxDeviceGLES::CreateColorRenderSurfacePlatform(RenderSurfaceBase*, RenderTextureFormat) { return true; }
bool GfxDeviceGLES::CreateDepthRenderSurfacePlatform(RenderSurfaceBase*, DepthBufferFormat) { return true; }
void GfxDeviceGLES::DestroyRenderSurfacePlatform(RenderSurfaceBase*) {}
bool GfxDeviceGLES::CaptureScreenshot(int, int, int, int, uint8_t*) { return false; }
bool GfxDeviceGLES::ReadbackImage(ImageReference&, int, int, int, int, int, int) { return false; }
void GfxDeviceGLES::GrabIntoRenderTexture(RenderSurfaceHandle, RenderSurfaceHandle, int, int, int, int) {}
