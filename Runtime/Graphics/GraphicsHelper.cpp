/*
 * Clears the active targets, draws a textured unit quad and binds render targets, all through the
 * GfxDevice interface. A clear goes straight to the device unless it is a Metal one that cannot
 * confine a clear to its viewport; then a quad is drawn with the shader reached through
 * gScreenClearShaderHooks. That path changes wireframe and the three matrices and puts them back
 * before it returns. Binding fills a whole GfxRenderTargetSetup first and passes it to the device
 * in one call.
 */
#include "Runtime/Graphics/GraphicsHelper.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Shaders/GraphicsCaps.h"

namespace
{

    // Puts the device's model, view and projection back when it goes.
    class ScopedMVPMatrices
    {
    public:
        // The matrices are kept as values, so later Set calls on the device cannot change what
        // will be restored.
        explicit ScopedMVPMatrices(GfxDevice& device)
            : m_Device(device), m_World(device.GetWorldMatrix()), m_View(device.GetViewMatrix()),
              m_Projection(device.GetProjectionMatrix())
        {
        }
        ~ScopedMVPMatrices()
        {
            m_Device.SetProjectionMatrix(m_Projection);
            m_Device.SetViewMatrix(m_View);
            m_Device.SetWorldMatrix(m_World);
        }
        // A copy would restore the same matrices a second time, at the end of its own lifetime.
        ScopedMVPMatrices(const ScopedMVPMatrices&) = delete;
        ScopedMVPMatrices& operator=(const ScopedMVPMatrices&) = delete;

    private:
        GfxDevice& m_Device;
        Matrix4x4f m_World;
        Matrix4x4f m_View;
        Matrix4x4f m_Projection;
    };

    // The unit square over the whole target, depth -1 to 100: the camera
    // layer's LoadFullScreenOrthoMatrix (CameraUtil.h) without half-texel
    // offsets, which no device here uses. The camera layer sits above this
    // library, so the matrix is made here.
    void LoadFullScreenOrthoMatrix(GfxDevice& device)
    {
        Matrix4x4f ortho;
        ortho.SetOrtho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 100.0f);
        device.SetProjectionMatrix(ortho);
        // With view and world at identity, vertex positions are read directly as fractions of the
        // target.
        device.SetViewMatrix(Matrix4x4f::identity);
        device.SetWorldMatrix(Matrix4x4f::identity);
    }

    void TakePerUseBytes(GfxDevice& device, RenderSurfaceHandle surface, uint8_t& first, uint8_t& second)
    {
        // An empty handle has no surface to take from and yields the default actions.
        const RenderSurfaceActions taken = surface.IsValid() ? device.TakeSurfaceActions(surface) : RenderSurfaceActions();
        first = taken.load;
        second = taken.store;
    }
}

// Constant initialisation puts the slot in place before any dynamic initialiser runs, so a hook
// installed during start-up is not overwritten.
constinit HookSlot<ScreenClearShaderHooks> gScreenClearShaderHooks;

namespace GraphicsHelper
{
    void Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, uint32_t stencil, const void* passContext)
    {
        GfxDevice& device = *GetGfxDevice();
        if (device.GetRenderer() == kGfxRendererMetal && !GetGraphicsCaps().clearHonoursViewport)
        {
            const RectT<int> viewport = device.GetViewport();
            // Any difference from the full target counts as partial: on a 64 x 32 target, a
            // viewport at x = 1 and 63 wide takes the quad path.
            if (viewport.x != 0 || viewport.y != 0 || viewport.width != device.GetActiveRenderSurfaceWidth() ||
                viewport.height != device.GetActiveRenderSurfaceHeight())
            {
                ClearByDrawingQuad(clearFlags, color, depth, stencil, passContext);
                return;
            }
        }
        device.Clear(clearFlags, color, depth, stencil);
    }

    void ClearByDrawingQuad(uint32_t clearFlags, const ColorRGBAf& color, float, uint32_t, const void* passContext)
    {
        const ScreenClearShaderHooks& clearShader = gScreenClearShaderHooks.Get();
        // Both pointers are checked before either is called. Without a shader the function returns
        // and the target keeps its contents.
        if (clearShader.passCount == nullptr || clearShader.applyPass == nullptr)
            return;
        // One pass per combination of the three clear flags.
        if (clearShader.passCount() != 8)
            return;
        // The mask drops higher flag bits and keeps the index within the eight passes: flags 11
        // select pass 3. The pass is applied first because it yields the channels that
        // ImmediateBegin needs.
        const ChannelAssigns channels = clearShader.applyPass(int(clearFlags & 7), passContext);
        GfxDevice& device = *GetGfxDevice();
        // In wireframe mode the quad would cover only its edges.
        const bool wireframe = device.GetWireframe();
        device.SetWireframe(false);
        {
            // The matrices must be saved before the projection is replaced, or the replacement
            // itself would be restored. The inner block ends the scope once the quad is drawn.
            ScopedMVPMatrices matrices(device);
            LoadFullScreenOrthoMatrix(device);
            // At the far end of the projection, so depth stays untouched.
            device.ImmediateBegin(kPrimitiveQuads, &channels);
            device.ImmediateColor(color.r, color.g, color.b, color.a);
            device.ImmediateVertex(0.0f, 0.0f, -100.0f);
            device.ImmediateVertex(0.0f, 1.0f, -100.0f);
            device.ImmediateVertex(1.0f, 1.0f, -100.0f);
            device.ImmediateVertex(1.0f, 0.0f, -100.0f);
            device.ImmediateEnd();
        }
        device.SetWireframe(wireframe);
    }

    void DrawQuad(GfxDevice& device, const ChannelAssigns* channels, bool flipVertically, float uMax, float vMax)
    {
        // With vMax 0.5, v runs from 0 at the bottom to 0.5 at the top, and the other way round
        // when flipped.
        const float bottom = flipVertically ? vMax : 0.0f;
        const float top = flipVertically ? 0.0f : vMax;
        device.ImmediateBegin(kPrimitiveQuads, channels);
        device.ImmediateColor(1.0f, 1.0f, 1.0f, 1.0f);
        // Each coordinate is sent ahead of its vertex. No matrices are set here, so the caller's
        // must map the unit square to the wanted area.
        device.ImmediateTexCoordAll(0.0f, bottom, 0.0f);
        device.ImmediateVertex(0.0f, 0.0f, 0.1f);
        device.ImmediateTexCoordAll(0.0f, top, 0.0f);
        device.ImmediateVertex(0.0f, 1.0f, 0.1f);
        device.ImmediateTexCoordAll(uMax, top, 0.0f);
        device.ImmediateVertex(1.0f, 1.0f, 0.1f);
        device.ImmediateTexCoordAll(uMax, bottom, 0.0f);
        device.ImmediateVertex(1.0f, 0.0f, 0.1f);
        device.ImmediateEnd();
    }

    void SetRenderTargets(GfxDevice& device, int colorCount, RenderSurfaceHandle* colorSurfaces,
                          RenderSurfaceHandle depthSurface, int mipLevel, int cubeFace, uint32_t flags)
    {
        GfxRenderTargetSetup setup;
        if (colorCount < 0)
            colorCount = 0;
        if (colorCount > GfxRenderTargetSetup::kMaxColorSurfaces)
            colorCount = GfxRenderTargetSetup::kMaxColorSurfaces;
        // A null array still binds colorCount slots, each with an empty handle.
        for (int i = 0; i < colorCount; ++i)
            setup.color[i] = colorSurfaces != nullptr ? colorSurfaces[i] : RenderSurfaceHandle();
        setup.depth = depthSurface;
        setup.colorCount = colorCount;
        setup.mipLevel = mipLevel;
        setup.cubemapFace = cubeFace;
        setup.flags = flags;
        // Runs over the clamped count, so surfaces beyond the limit keep their actions for a later
        // bind.
        for (int i = 0; i < colorCount; ++i)
            TakePerUseBytes(device, setup.color[i], setup.colorLoadAction[i], setup.colorStoreAction[i]);
        TakePerUseBytes(device, setup.depth, setup.depthLoadAction, setup.depthStoreAction);
        device.SetRenderTargets(setup);
    }
}
