#pragma once
// What the core device calls in parts that are built elsewhere: the
// framebuffer manager of a context (a plain stand-in until the device is
// wired to GfxFramebufferGLES), the vertex and index buffers, the
// transform-feedback skinning programs. Their owners replace
// GfxDeviceGLESStandIns.cpp with calls into the real classes.
#include "Runtime/GfxDevice/GfxDeviceObjects.h"
#include "Runtime/Math/Color.h"
#include "Runtime/GfxDevice/opengles/RenderSurfaceGLES.h"
#include "Runtime/Math/Rect.h"
#include <cstdint>

class ApiGLES;
class FramebufferStandInGLES;

namespace gles
{
    FramebufferStandInGLES* CreateFramebufferManager(ApiGLES& api, void* owner);
    // Frees the deferred lists and forgets the framebuffer objects without GL calls.
    void DestroyFramebufferManager(FramebufferStandInGLES* framebuffer);
    void InvalidateFramebufferManager(FramebufferStandInGLES& framebuffer);
    void AddRenderSurfaceToDeferredFBOInvalidateList(FramebufferStandInGLES& framebuffer, const RenderSurfaceBase* surface);
    void ProcessInvalidatedRenderSurfaces(FramebufferStandInGLES& framebuffer);
    uint32_t GetDefaultFramebufferName(const FramebufferStandInGLES& framebuffer);
    void SetupDefaultFramebuffer(FramebufferStandInGLES& framebuffer, RenderSurfaceBase** color, RenderSurfaceBase** depth,
                                 uint32_t fbo);
    void UpdateDefaultFramebufferViewport(FramebufferStandInGLES& framebuffer);
    void InvalidateActiveFramebufferState(FramebufferStandInGLES& framebuffer);

    // Binds the pending targets with their viewport and scissor (lazily, once).
    void PrepareFramebuffer(FramebufferStandInGLES& framebuffer);
    void ActivateFramebuffer(FramebufferStandInGLES& framebuffer, const GfxRenderTargetSetup& setup);
    // The window's targets become pending, their contents need not be kept.
    void ActivateDefaultFramebufferDontCare(FramebufferStandInGLES& framebuffer);
    const GfxRenderTargetSetup& GetPendingSetup(const FramebufferStandInGLES& framebuffer);
    // Whether two set-ups would use one framebuffer object.
    bool SameFramebufferKey(const GfxRenderTargetSetup& a, const GfxRenderTargetSetup& b);
    int GetFramebufferSamplesCount(const FramebufferStandInGLES& framebuffer);
    void SetFramebufferViewport(FramebufferStandInGLES& framebuffer, const RectT<int>& rect);
    void SetFramebufferScissor(FramebufferStandInGLES& framebuffer, const RectT<int>& rect);
    void ClearFramebuffer(FramebufferStandInGLES& framebuffer, uint32_t flags, const ColorRGBAf& color, float depth,
                          int stencil);
    // Depth and stencil of the bound framebuffer are discarded.
    void InvalidateDepthStencilAttachments(FramebufferStandInGLES& framebuffer);

    // The GL buffer behind a vertex or index buffer was read by a draw now.
    void RecordBufferRender(GfxBuffer* buffer);
    // 0 when the buffer has no GL storage.
    uint32_t GetBufferGLName(const GfxBuffer* buffer);
}
