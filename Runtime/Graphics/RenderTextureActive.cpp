// Binding render textures (or the back buffer) as the device's targets, and
// the other operations on a texture's surfaces: resolve, grab, discard.
#include "Runtime/GfxDevice/BackBufferDepthFormat.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/ImageSizes.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/RenderTextureMap.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Profiler/GPUProfiler.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Utilities/LogUtility.h"
#include <algorithm>
#include <cmath>

namespace
{
    ProfilerInformation gSetActiveMarker("RenderTexture.SetActive", kGroupOther, false);
    ProfilerInformation gResolveMarker("RenderTexture.ResolveAA", kGroupOther, false);
    ProfilerInformation gGrabMarker("RenderTexture.GrabPixels", kGroupOther, false);

    // SetActive options and the set-up flags they pass on.
    enum : unsigned
    {
        // The values 1, 4 and 8 repeat the public options of RenderTexture and must stay equal to
        // them. The set-up's flags use other bits: option 4 becomes flag 1, option 8 becomes flag
        // 2, option 2 becomes flag 8, and 16 alone keeps its value.
        kOptionKeepViewport = 1,
        kOptionFlag8 = 2,
        kOptionDontRestoreColor = 4,
        kOptionDontRestoreDepth = 8,
        kOptionFlag16 = 16,
    };
    enum : uint8_t { kLoadActionDontCare = 2 };
    enum : uint32_t { kBackBufferInvertsProjection = 1u << 11 };

    // What the device was last given besides its surfaces, so a caller that
    // switches targets can put the face of a cube map back.
    int gActiveMipLevel = 0;
    CubemapFace gActiveCubemapFace = -1;

    // An invalid handle counts as the back buffer too, and the test order keeps it from being
    // dereferenced. A true answer therefore does not mean that surface.object may be read; callers
    // check IsValid again before they do.
    bool IsBackBuffer(RenderSurfaceHandle surface)
    {
        return !surface.IsValid() || surface.object->backBuffer;
    }

    // The surface's pending actions go into the set-up exactly once.
    void TakePendingActions(GfxDevice& device, RenderSurfaceHandle surface, bool dontCare, uint8_t& load, uint8_t& store)
    {
        // The actions are taken even when dontCare is set: that option replaces the load action
        // alone, and the store action still has to reach the set-up.
        const RenderSurfaceActions taken = surface.IsValid() ? device.TakeSurfaceActions(surface) : RenderSurfaceActions();
        load = dontCare ? uint8_t(kLoadActionDontCare) : taken.load;
        store = taken.store;
    }

    RectInt BackBufferViewport(GfxDevice& device)
    {
        Rectf cameraRect;
        // The hook stays null until the cameras install it, so the pointer is tested before the
        // call. The rectangle of a camera that is rendering now wins over the full screen size.
        const auto getRenderingCameraRect = gRenderTextureCameraHooks.Get().getRenderingCameraRect;
        if (getRenderingCameraRect != nullptr && getRenderingCameraRect(cameraRect))
            return RectfToRectInt(cameraRect);
        if (ScreenManager* screen = GetScreenManagerPtr())
            return RectInt(0, 0, screen->GetWidth(), screen->GetHeight());
        // Without a screen manager the back buffer gives its size.
        RenderSurfaceHandle back = device.GetBackBufferColorSurface();
        return back.IsValid() ? RectInt(0, 0, back.object->width, back.object->height) : RectInt();
    }
}

namespace
{
    // A script may hand any float (GL.Viewport, pixel rectangles): an edge
    // is held to what an int stores with room for the difference of two,
    // and NaN is 0.
    int PixelEdge(float edge)
    {
        const float kLimit = float(1 << 30);
        // NaN has to be caught before the clamp: its comparisons are all false, so it would pass
        // through, and converting it to int is undefined.
        if (std::isnan(edge))
            return 0;
        return int(std::clamp(edge, -kLimit, kLimit));
    }
}

// The width is the difference of two rounded edges, not a rounded width, so neighbours with
// non-negative edges meet without a gap. With x 0.4 and width 10.2 the left edge is 0, the far
// edge is 10.6 + 0.5 cut to 11, and the width is 11; a neighbour starting at 10.6 also begins at
// 11.
RectInt RectfToRectInt(const Rectf& rect)
{
    const int x = PixelEdge(std::floor(rect.x + 0.5f));
    const int y = PixelEdge(std::floor(rect.y + 0.5f));
    const int width = PixelEdge(std::trunc(rect.x + rect.width + 0.5f)) - x;
    const int height = PixelEdge(std::trunc(rect.y + rect.height + 0.5f)) - y;
    return RectInt(x, y, width, height);
}

void RenderTexture::BindBackBuffer()
{
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr)
        return;
    RenderSurfaceHandle color = device->GetBackBufferColorSurface();
    RenderTexture* none[1] = {nullptr};
    SetActive(1, &color, device->GetBackBufferDepthSurface(), none, 0, -1, 0);
}

// The three overloads form a chain: this one turns a texture into surfaces, the next builds a
// set-up from surfaces, and the last hands the set-up to the device. A texture that cannot be
// created, or missing render-texture support, ends in the back buffer being bound, so true does
// not prove that the texture is the target.
bool RenderTexture::SetActive(RenderTexture* texture, int mipLevel, CubemapFace face, unsigned options)
{
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr)
        return false;
    if (texture != nullptr && GetGraphicsCaps().supportsRenderTextures)
    {
        texture->Create();
        if (texture->IsCreated())
        {
            RenderSurfaceHandle color = texture->m_ColorHandle;
            RenderTexture* textures[1] = {texture};
            // A texture without mip maps is bound at level 0 whatever the caller asked for; the
            // next overload limits the level by surface size alone.
            return SetActive(1, &color, texture->m_DepthHandle, textures, texture->HasMipMap() ? mipLevel : 0, face, options);
        }
    }
    RenderSurfaceHandle color = device->GetBackBufferColorSurface();
    RenderTexture* none[1] = {nullptr};
    return SetActive(1, &color, device->GetBackBufferDepthSurface(), none, 0, face, options);
}

bool RenderTexture::SetActive(int count, RenderSurfaceHandle* colors, RenderSurfaceHandle depth, RenderTexture** textures,
                              int mipLevel, CubemapFace face, unsigned options)
{
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr)
        return false;
    RenderTexture* none[1] = {nullptr};
    const bool renderToTexture = GetGraphicsCaps().supportsRenderTextures;
    if (!renderToTexture)
    {
        // Null colours and an invalid depth handle make the code below pick the back buffer's
        // surfaces. The textures are replaced as well, so that the last overload does not take its
        // checks and projection from a texture that is not bound.
        count = 1;
        colors = nullptr;
        depth = RenderSurfaceHandle();
        textures = none;
    }
    // The set-up has eight colour slots.
    count = std::min(std::max(count, 1), int(GfxRenderTargetSetup::kMaxColorSurfaces));

    GfxRenderTargetSetup setup;
    setup.colorCount = count;
    for (int i = 0; i < count; ++i)
    {
        // An empty slot is filled with the back buffer's colour surface instead of being left
        // invalid.
        RenderSurfaceHandle surface = colors != nullptr && colors[i].IsValid() ? colors[i] : device->GetBackBufferColorSurface();
        setup.color[i] = surface;
        TakePendingActions(*device, surface, (options & kOptionDontRestoreColor) != 0, setup.colorLoadAction[i], setup.colorStoreAction[i]);
    }
    setup.depth = depth.IsValid() ? depth : device->GetBackBufferDepthSurface();
    TakePendingActions(*device, setup.depth, (options & kOptionDontRestoreDepth) != 0, setup.depthLoadAction, setup.depthStoreAction);
    setup.cubemapFace = face;

    // The back buffer has level 0 only. For other targets the first colour surface sets the limit:
    // with 9 levels the highest is 8, so a request for 12 becomes 8 and one for -1 becomes 0.
    int maxLevel = 0;
    if (!IsBackBuffer(setup.color[0]))
        maxLevel = CalculateMipMapCount3D(setup.color[0].object->width, setup.color[0].object->height, 1) - 1;
    setup.mipLevel = std::min(std::max(mipLevel, 0), maxLevel);

    setup.flags = 0;
    if (options & kOptionFlag8)
        setup.flags |= 8;
    if (options & kOptionDontRestoreColor)
        setup.flags |= 1;
    // Flag 2 is read again by the last overload, where it makes a multisampled target resolve even
    // though it stays bound.
    if (options & kOptionDontRestoreDepth)
        setup.flags |= 2;
    if (options & kOptionFlag16)
        setup.flags |= 16;
    return SetActive(setup, textures != nullptr ? textures : none, options);
}

// The set-up is used as given: the mip level is not limited here and pending surface actions are
// not collected, so a direct caller fills in both. Only the first entry of textures is read, and
// the array may be null.
bool RenderTexture::SetActive(const GfxRenderTargetSetup& setup, RenderTexture** textures, unsigned options)
{
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr)
        return false;
    RenderTexture* first = textures != nullptr ? textures[0] : nullptr;
    if (first != nullptr && first->GetDimension() == kTexDim3D)
    {
        // The refusal comes before any device call in this overload, so the previous targets,
        // viewport and projection stay in force.
        LogRepeatingStringWithFlags("3D RenderTexture cannot be set as active render target", kLogModeError, first->GetInstanceID());
        return false;
    }

    // Multisampled textures that stop being targets are resolved now; one
    // that stays bound only when its depth need not be kept.
    const int colorCount = std::min(setup.colorCount, int(GfxRenderTargetSetup::kMaxColorSurfaces));
    // This loop must run before SetRenderTargets, because it asks the device for the targets that
    // are about to be replaced.
    const int activeCount = device->GetActiveRenderTargetCount();
    for (int i = 0; i < activeCount; ++i)
    {
        RenderSurfaceHandle active = device->GetActiveRenderColorSurface(i);
        // Any colour slot of the new set-up counts, so a surface that merely moves to another slot
        // still stays bound.
        const bool staysBound = active.IsValid() && std::find(setup.color, setup.color + colorCount, active) != setup.color + colorCount;
        if (staysBound && (setup.flags & 2) == 0)
            continue;
        // A target without a colour surface is traced to its texture through the depth surface.
        // Surfaces that belong to no render texture give a null owner and are passed over.
        RenderSurfaceHandle surface = active.IsValid() ? active : device->GetActiveRenderDepthSurface();
        RenderTexture* owner = RenderTextureMap::Query(surface.object);
        if (owner != nullptr && owner->m_AntiAliasing >= 2)
            owner->ResolveAntiAliasedSurface();
    }

    PROFILER_AUTO_OBJECT(gSetActiveMarker, first);
    device->SetRenderTargets(setup);
    // Recorded only once the device has the set-up, so a refused call leaves the earlier level and
    // face readable.
    gActiveMipLevel = setup.mipLevel;
    gActiveCubemapFace = setup.cubemapFace;
    gpu_time_sample();

    RenderSurfaceHandle color = setup.color[0];
    // Without the keep option every bind replaces the viewport, so a caller that wants its own
    // must set it after SetActive or pass that option.
    if ((options & kOptionKeepViewport) == 0)
    {
        if (IsBackBuffer(color))
            device->SetViewport(BackBufferViewport(*device));
        else
            device->SetViewport(RectInt(0, 0, color.object->width >> setup.mipLevel, color.object->height >> setup.mipLevel));
    }

    // With OpenGL texture coordinates the projection is never inverted. Otherwise the back buffer
    // decides by its surface flag, a texture by its own setting, and surfaces passed without a
    // texture are inverted.
    bool invert;
    if (GetGraphicsCaps().usesOpenGLTextureCoords)
        invert = false;
    else if (IsBackBuffer(color))
        invert = color.IsValid() && (color.object->flags & kBackBufferInvertsProjection) != 0;
    else
        invert = first != nullptr ? first->m_InvertProjection : true;
    device->SetInvertProjectionMatrix(invert);
    return true;
}

int RenderTexture::GetActiveMipLevel()
{
    return gActiveMipLevel;
}

CubemapFace RenderTexture::GetActiveCubemapFace()
{
    return gActiveCubemapFace;
}

// Null can mean no device, an index outside the active targets, or a surface that no render
// texture owns, such as the back buffer's.
RenderTexture* RenderTexture::GetActive(int index)
{
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr || index < 0 || index >= device->GetActiveRenderTargetCount())
        return nullptr;
    RenderSurfaceHandle surface = device->GetActiveRenderColorSurface(index);
    if (!surface.IsValid())
        surface = device->GetActiveRenderDepthSurface();
    return RenderTextureMap::Query(surface.object);
}

void RenderTexture::ResolveAntiAliasedSurface()
{
    GfxDevice* device = GetGfxDevice();
    // Textures without a resolved surface leave here, so SetActive can call this for any
    // multisampled owner. Leaving before BeginProfileEvent also keeps the begin and end events
    // paired.
    if (device == nullptr || !m_ResolvedColorHandle.IsValid())
        return;
    PROFILER_AUTO_OBJECT(gResolveMarker, this);
    device->BeginProfileEvent("RenderTexture.ResolveAA");
    device->ResolveColorSurface(m_ColorHandle, m_ResolvedColorHandle);
    device->EndProfileEvent();
    gpu_time_sample();
}

void RenderTexture::GrabPixels(int x, int y, int width, int height)
{
    if (!IsCreated())
        Create();
    GfxDevice* device = GetGfxDevice();
    // A multisampled texture receives the pixels in its resolved surface. The handle is read after
    // Create, which may have just made it; if creation failed, the validity test below ends the
    // call.
    RenderSurfaceHandle destination = m_AntiAliasing >= 2 ? m_ResolvedColorHandle : m_ColorHandle;
    if (device == nullptr || !destination.IsValid())
        return;
    if (x < 0)
    {
        // The size shrinks before the origin is reset, so the far edge stays put: x -10 with width
        // 100 becomes x 0 with width 90.
        width += x;
        x = 0;
    }
    if (y < 0)
    {
        height += y;
        y = 0;
    }
    width = std::min(width, m_Width);
    height = std::min(height, m_Height);
    // A rectangle wholly left of or below the target holds nothing.
    if (width <= 0 || height <= 0)
        return;
    PROFILER_AUTO(gGrabMarker);
    device->GrabIntoRenderTexture(destination, m_DepthHandle, x, y, width, height);
    gpu_time_sample();
}

void RenderTexture::DiscardContents()
{
    DiscardContents(true, true);
}

void RenderTexture::DiscardContents(bool color, bool depth)
{
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr || !IsCreated())
        return;
    if (color && m_ColorHandle.IsValid())
        device->DiscardContents(m_ColorHandle);
    // The resolved surface counts as colour, so both copies are dropped together. Each handle is
    // tested by itself, since a created texture may have only colour or only depth.
    if (color && m_ResolvedColorHandle.IsValid())
        device->DiscardContents(m_ResolvedColorHandle);
    if (depth && m_DepthHandle.IsValid())
        device->DiscardContents(m_DepthHandle);
}

void RenderTexture::MarkRestoreExpected()
{
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr)
        return;
    device->IgnoreNextUnresolveOnRS(m_ColorHandle);
    device->IgnoreNextUnresolveOnRS(m_DepthHandle);
    device->IgnoreNextUnresolveOnRS(m_ResolvedColorHandle);
}

void RenderTextureDiscardContents(RenderTexture* texture, bool color, bool depth)
{
    if (texture != nullptr)
    {
        // A texture that has not been created is left alone; the call does not fall through to the
        // back buffer.
        texture->DiscardContents(color, depth);
        return;
    }
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr)
        return;
    RenderSurfaceHandle backColor = device->GetBackBufferColorSurface();
    RenderSurfaceHandle backDepth = device->GetBackBufferDepthSurface();
    if (color && backColor.IsValid())
        device->DiscardContents(backColor);
    if (depth && backDepth.IsValid())
        device->DiscardContents(backDepth);
}

bool RenderTextureSupportsStencil(RenderTexture* texture)
{
    if (!GetGraphicsCaps().supportsStencil)
        return false;
    // The answer comes from the depth format setting, not from a surface, so it is available
    // before the texture is created. A 16-bit depth buffer or none gives false.
    const DepthBufferFormat format = texture != nullptr ? texture->GetDepthFormat() : GetBackBufferDepthFormat();
    return format == kDepthFormat24;
}
