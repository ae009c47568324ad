#pragma once
// The framebuffer manager of one GL context: render-target set-ups become
// framebuffer objects made once and cached under the surfaces they attach;
// a requested set-up is bound only when a draw, clear or readback needs it;
// viewport and scissor are sent only when they change. Also reads pixels
// back from the bound framebuffer (resolves, grabs, images).
#include "Runtime/GfxDevice/GfxDeviceObjects.h"
#include "Runtime/GfxDevice/opengles/ApiTypesGLES.h"
#include "Runtime/GfxDevice/opengles/BlitFramebufferGLES.h"
#include "Runtime/GfxDevice/opengles/GLHeadersGLES.h"
#include "Runtime/GfxDevice/opengles/RenderSurfaceGLES.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include <cstdint>
#include <map>
#include <vector>

class ApiGLES;
class ImageReference;

// The cache key: what a framebuffer object attaches.
struct GLESRenderTargetSetup
{
    enum { kMaxColors = GfxRenderTargetSetup::kMaxColorSurfaces };

    uint32_t colorCount = 0;
    uint32_t colorTextureIDs[kMaxColors] = {};
    uint32_t colorRenderbuffers[kMaxColors] = {};
    uint32_t depthTextureID = 0;
    uint32_t depthRenderbuffer = 0;
    uint32_t stencilRenderbuffer = 0;
    uint32_t mipLevel = 0;
    int32_t cubemapFace = -1;
    bool hasDepth = false;

    bool operator<(const GLESRenderTargetSetup& other) const;
    bool operator==(const GLESRenderTargetSetup& other) const { return !(*this < other) && !(other < *this); }
    bool RefersTo(const RenderSurfaceGLES& surface) const;
};

// Another context's manager must drop its framebuffers of a surface being
// destroyed; it can only do so while its context is current.
class DeferredFBOInvalidateGLES
{
public:
    virtual void AddRenderSurfaceToDeferredFBOInvalidateList(const RenderSurfaceGLES* surface) = 0;

protected:
    ~DeferredFBOInvalidateGLES() = default;
};

// The owning device's barrier bookkeeping: issues a barrier at once when a
// shader image write with that stamp has not been covered yet.
class FramebufferBarriersGLES
{
public:
    virtual void MemoryBarrierImmediate(uint64_t stamp, gl::MemoryBarrierType type) = 0;

protected:
    ~FramebufferBarriersGLES() = default;
};

namespace gles
{
    // The key of a set-up; more than eight colours count as eight.
    GLESRenderTargetSetup MakeRenderTargetKey(const GfxRenderTargetSetup& setup);
    // One colour (or none) and one depth surface, mip 0, no face; whether a
    // colour surface was given.
    bool FillRenderTargetSetup(GfxRenderTargetSetup* setup, RenderSurfaceBase* color, RenderSurfaceBase* depth);

    // Clears what is bound, lifting write masks that would stop the clear;
    // the device's draw path defines it.
    void ClearCurrentFramebuffer(ApiGLES* api, bool color, bool depth, bool stencil, const ColorRGBAf& colorValue,
                                 float depthValue, int stencilValue);
}

class GfxFramebufferGLES
{
public:
    enum Builtin
    {
        kDefault = 0,
        kPending = 1,
        kCurrent = 2,
    };

    GfxFramebufferGLES(ApiGLES& api, void* owner);
    GfxFramebufferGLES(const GfxFramebufferGLES&) = delete;
    GfxFramebufferGLES& operator=(const GfxFramebufferGLES&) = delete;

    void* GetOwner() const { return m_Owner; }
    void SetBarriers(FramebufferBarriersGLES* barriers) { m_Barriers = barriers; }

    // The default framebuffer: fbo ~0 makes one over the default surfaces.
    void SetupDefaultFramebuffer(RenderSurfaceBase** outColor, RenderSurfaceBase** outDepth, GLuint fbo);
    void SetBackBufferColorDepthSurface(RenderSurfaceBase* color, RenderSurfaceBase* depth);
    void UpdateDefaultFramebuffer(RenderSurfaceBase* color, RenderSurfaceBase* depth, GLuint fbo);
    void UpdateDefaultFramebufferViewport();
    void EnsureDefaultFBOInited();
    void RegisterExternalFBO(const GfxRenderTargetSetup& setup, GLuint fbo);
    GLuint GetDefaultFramebufferName() const { return m_DefaultFramebuffer; }
    RenderSurfaceGLES* GetDefaultColorSurface() { return &m_DefaultColor; }
    RenderSurfaceGLES* GetDefaultDepthSurface() { return &m_DefaultDepth; }

    GLuint GetFramebufferName(const GfxRenderTargetSetup& setup);
    GLuint GetFramebufferNameFromColorAttachment(RenderSurfaceBase* color);
    GLuint GetFramebufferNameFromDepthAttachment(RenderSurfaceBase* depth);
    GLuint GetCurrentFramebufferName() const { return m_CurrentFramebuffer; }
    GLuint GetPendingFramebufferName() const { return m_PendingFramebuffer; }
    int GetSamplesCount() const { return 0; }
    size_t GetCachedFramebufferCount() const { return m_Framebuffers.size(); }
    size_t GetDeferredSurfaceEntryCount() const { return m_DeferredTextures.size() + m_DeferredRenderbuffers.size(); }

    const GfxRenderTargetSetup& GetSetup(Builtin which) const { return const_cast<GfxFramebufferGLES*>(this)->Setup(which); }
    bool IsPrepared() const { return m_Prepared; }

    // Requests a set-up; binding waits for Prepare.
    GLuint Activate(const GfxRenderTargetSetup& setup);
    GLuint Activate(Builtin which, bool discardContents);
    // Binds the pending set-up with its viewport, scissor and load actions.
    // Every draw asks; most find it done.
    void Prepare()
    {
        if (!m_Prepared)
            PrepareNow();
    }
    void MakeCurrentFramebuffer(Builtin which);

    void SetViewport(const RectT<int>& rect);
    void SetScissor(const RectT<int>& rect);
    void ApplyViewport();
    void ApplyScissor();
    const RectT<int>& GetPendingViewport() const { return m_PendingViewport; }
    const RectT<int>& GetPendingScissor() const { return m_PendingScissor; }
    // GL state may have changed behind the manager's back.
    void InvalidateActiveFramebufferState();

    // Flags: 1 colour, 2 depth, 4 stencil.
    void Clear(unsigned flags, const ColorRGBAf& color, float depth, int stencil, bool);

    // Discards what the current set-up's store actions let go.
    void InvalidateAttachments();
    void InvalidateAttachments(const bool* colors, bool depth);
    void DiscardContents(RenderSurfaceHandle& surface);

    // A surface is being destroyed: its framebuffers go (here, and through
    // contexts in the others), then its GL storage.
    void ReleaseFramebuffer(RenderSurfaceBase* surface, DeferredFBOInvalidateGLES* contexts);
    void AddRenderSurfaceToDeferredFBOInvalidateList(const RenderSurfaceGLES* surface);
    void ProcessInvalidatedRenderSurfaces();
    void CleanupFBOMapForTextureID(const TextureID& id);
    void CleanupFBOMapForRBID(const GLuint& renderbuffer);
    // The GL objects were lost: forgets them without deleting.
    void Invalidate();

    gles::BlitFramebufferDrawQuad& BlitQuad();

    // Readback from the bound framebuffer.
    void GrabIntoRenderTexture(RenderSurfaceGLES* target, int x, int y, int width, int height);
    // False for formats without a read path and for rectangles outside the image.
    bool ReadbackImage(ImageReference& image, int x, int y, int width, int height, int destX, int destY);
    void ReadbackResolveMSAA(RenderSurfaceGLES* target, RenderSurfaceGLES* source);
    void ReadbackDepthIntoRenderTexture(RenderSurfaceGLES* depthTarget);

private:
    void PrepareNow();
    typedef std::map<GLESRenderTargetSetup, GLuint> FramebufferMap;

    GfxRenderTargetSetup& Setup(Builtin which);
    void RebuildDefaultSetup();
    void MapDefaultSetup(GLuint fbo);
    void CopySurfacesIntoDefaults(RenderSurfaceBase* color, RenderSurfaceBase* depth);
    void TakeScreenSize();
    GLuint CreateFramebuffer(const GfxRenderTargetSetup& setup, const GLESRenderTargetSetup& key);
    void LabelFramebuffer(GLuint fbo, const GfxRenderTargetSetup& setup, int colorCount);
    // Removes the entries the predicate picks; whether the draw binding was deleted.
    template <typename Predicate> void RemoveFramebuffers(Predicate picks);
    void RemoveFramebuffer(GLuint name, const GLESRenderTargetSetup& key);
    bool SetupUses(const GfxRenderTargetSetup& setup, const RenderSurfaceGLES& surface) const;
    void SendInvalidate(const bool* colors, int colorCount, bool depth);
    void SendViewport(const RectT<int>& rect);
    void SendScissor(const RectT<int>& rect);

    // Readback helpers.
    bool NeedsResolve(RenderSurfaceGLES* source, gl::TexFormat destinationFormat);
    gl::TexFormat SurfaceFormat(const RenderSurfaceGLES* surface) const;
    RenderSurfaceGLES* PrepareReadbackResolveMSAA(RenderSurfaceGLES* source, RenderSurfaceGLES* destination);
    void ReleaseTemporarySurface(RenderSurfaceGLES* surface);
    void Barrier(TextureID texture, gl::MemoryBarrierType type);

    ApiGLES& m_Api;
    void* m_Owner;
    FramebufferBarriersGLES* m_Barriers = nullptr;
    FramebufferMap m_Framebuffers;
    GfxRenderTargetSetup m_DefaultSetup;
    GfxRenderTargetSetup m_CurrentSetup;
    GfxRenderTargetSetup m_PendingSetup;
    GLuint m_CurrentFramebuffer = 0;
    GLuint m_PendingFramebuffer = 0;
    RectT<int> m_CurrentViewport;
    RectT<int> m_CurrentScissor;
    RectT<int> m_PendingViewport;
    RectT<int> m_PendingScissor;
    bool m_Prepared = false;
    gles::BlitFramebufferDrawQuad m_BlitQuad;
    GLuint m_DefaultFramebuffer = 0;
    RenderSurfaceGLES m_DefaultColor;
    RenderSurfaceGLES m_DefaultDepth;
    std::vector<TextureID> m_DeferredTextures;
    std::vector<GLuint> m_DeferredRenderbuffers;
    bool m_DefaultInited = false;
};
