#pragma once
// What the core device calls in parts that are built elsewhere: the
// framebuffer manager of a context, the vertex and index buffers, the
// transform-feedback skinning programs. Their owners replace
// GfxDeviceGLESStandIns.cpp with calls into the real classes.
#include "Runtime/GfxDevice/GfxDeviceObjects.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include <cstdint>

class ApiGLES;
class GfxFramebufferGLES;

namespace gles
{
    // A surface without storage (its creation failed or it was asked for so).
    bool IsDummySurface(const RenderSurfaceBase* surface);

    GfxFramebufferGLES* CreateFramebufferManager(ApiGLES& api, void* owner);
    // Frees the deferred lists and forgets the framebuffer objects without GL calls.
    void DestroyFramebufferManager(GfxFramebufferGLES* framebuffer);
    void InvalidateFramebufferManager(GfxFramebufferGLES& framebuffer);
    void AddRenderSurfaceToDeferredFBOInvalidateList(GfxFramebufferGLES& framebuffer, const RenderSurfaceBase* surface);
    void ProcessInvalidatedRenderSurfaces(GfxFramebufferGLES& framebuffer);
    uint32_t GetDefaultFramebufferName(const GfxFramebufferGLES& framebuffer);
    void SetupDefaultFramebuffer(GfxFramebufferGLES& framebuffer, RenderSurfaceBase** color, RenderSurfaceBase** depth,
                                 uint32_t fbo);
    void UpdateDefaultFramebufferViewport(GfxFramebufferGLES& framebuffer);
    void InvalidateActiveFramebufferState(GfxFramebufferGLES& framebuffer);

    // Binds the pending targets with their viewport and scissor (lazily, once).
    void PrepareFramebuffer(GfxFramebufferGLES& framebuffer);
    void ActivateFramebuffer(GfxFramebufferGLES& framebuffer, const GfxRenderTargetSetup& setup);
    // The window's targets become pending, their contents need not be kept.
    void ActivateDefaultFramebufferDontCare(GfxFramebufferGLES& framebuffer);
    const GfxRenderTargetSetup& GetPendingSetup(const GfxFramebufferGLES& framebuffer);
    // Whether two set-ups would use one framebuffer object.
    bool SameFramebufferKey(const GfxRenderTargetSetup& a, const GfxRenderTargetSetup& b);
    int GetFramebufferSamplesCount(const GfxFramebufferGLES& framebuffer);
    void SetFramebufferViewport(GfxFramebufferGLES& framebuffer, const RectT<int>& rect);
    void SetFramebufferScissor(GfxFramebufferGLES& framebuffer, const RectT<int>& rect);
    void ClearFramebuffer(GfxFramebufferGLES& framebuffer, uint32_t flags, const ColorRGBAf& color, float depth,
                          int stencil);
    // Depth and stencil of the bound framebuffer are discarded.
    void InvalidateDepthStencilAttachments(GfxFramebufferGLES& framebuffer);

    // The GL buffer behind a vertex or index buffer was read by a draw now.
    void RecordBufferRender(GfxBuffer* buffer);
    // 0 when the buffer has no GL storage.
    uint32_t GetBufferGLName(const GfxBuffer* buffer);
}
