#pragma once
// Render-texture tests run on a recording device that keeps the targets,
// resolves, grabs, discards, viewports and projection flips it was asked
// for, with a back buffer of its own, on the capabilities of a device that
// renders to textures. The camera services and the capabilities are put
// back afterwards.
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/TextureTestFixture.h"
#include "Runtime/Profiler/GPUProfiler.h"
#include <vector>

class RenderTextureTestDevice : public TextureTestDevice
{
public:
    struct Grab
    {
        RenderSurfaceHandle color;
        int x, y, width, height;
        // The profiler's GPU section the grab was timed in.
        int gpuSection;
    };

    RenderTextureTestDevice()
    {
        RenderSurfaceHandle color = CreateRenderColorSurface(TextureID(), 800, 600, 1, 1, kTexDim2D, kRTFormatARGB32, 0);
        RenderSurfaceHandle depth = CreateRenderDepthSurface(TextureID(), 800, 600, 1, kTexDim2D, kDepthFormat24, 0);
        SetBackBufferColorDepthSurface(color.object, depth.object);
        GfxRenderTargetSetup setup;
        setup.colorCount = 1;
        setup.color[0] = color;
        setup.depth = depth;
        GfxDeviceRecording::SetRenderTargets(setup);
    }
    ~RenderTextureTestDevice() override
    {
        DeallocRenderSurface(m_BackBufferColor);
        DeallocRenderSurface(m_BackBufferDepth);
    }

    RenderTextureFormat GetDefaultRTFormat() const override { return defaultFormat; }
    bool IsRenderTargetConfigValid(uint32_t width, uint32_t height, RenderTextureFormat colorFormat, DepthBufferFormat depthFormat) override
    {
        return !refuseEveryTarget && GfxDeviceRecording::IsRenderTargetConfigValid(width, height, colorFormat, depthFormat);
    }
    void SetRenderTargets(const GfxRenderTargetSetup& setup) override
    {
        setups.push_back(setup);
        GfxDeviceRecording::SetRenderTargets(setup);
    }
    void ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination) override
    {
        resolves.push_back(source);
        GfxDeviceRecording::ResolveColorSurface(source, destination);
    }
    void GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int x, int y, int width, int height) override
    {
        grabs.push_back({color, x, y, width, height, g_CurrentGPUSection});
        GfxDeviceRecording::GrabIntoRenderTexture(color, depth, x, y, width, height);
    }
    void DiscardContents(RenderSurfaceHandle& surface) override
    {
        discards.push_back(surface);
        GfxDeviceRecording::DiscardContents(surface);
    }
    void SetViewport(const RectT<int>& rect) override
    {
        viewports.push_back(rect);
        GfxDeviceRecording::SetViewport(rect);
    }
    void SetInvertProjectionMatrix(bool invert) override
    {
        inverts.push_back(invert);
        GfxDeviceRecording::SetInvertProjectionMatrix(invert);
    }

    // The device family this recording stands for.
    void SetRenderer(GfxDeviceRenderer renderer) { m_Renderer = renderer; }

    RenderTextureFormat defaultFormat = kRTFormatARGB32;
    bool refuseEveryTarget = false;
    std::vector<GfxRenderTargetSetup> setups;
    std::vector<RenderSurfaceHandle> resolves;
    std::vector<Grab> grabs;
    std::vector<RenderSurfaceHandle> discards;
    std::vector<RectT<int>> viewports;
    std::vector<bool> inverts;
};

// The capabilities of a device that renders to every kind of texture.
inline void AllowEveryRenderTexture(GraphicsCaps& caps)
{
    caps.supportsRenderTextures = true;
    caps.supportsRenderToCubemap = true;
    caps.supports3DTextures = true;
    caps.supports3DRenderTextures = true;
    caps.supportsStencil = true;
    caps.supportsNativeDepthTexture = true;
    caps.supportsNativeShadowMap = true;
    caps.supportsStencilInDepthTexture = true;
    caps.buggyPackedDepthStencil = false;
    caps.supportsMultiSampling = true;
    caps.supportsMultiSampleAutoResolve = false;
    caps.supportsAutoMipMapGeneration = true;
    caps.usesOpenGLTextureCoords = false;
    caps.maxRenderTextureSize = 4096;
    caps.renderTextureNpotSupport = 2;
    for (bool& supported : caps.supportsRenderTextureFormat)
        supported = true;
    for (uint32_t& mask : caps.supportedMSAASampleCounts)
        mask = ~0u;
    for (uint32_t& mask : caps.supportedMSAASampleCountsSRGB)
        mask = ~0u;
    for (uint32_t& mask : caps.supportedDepthMSAASampleCounts)
        mask = ~0u;
}

struct RenderTextureDeviceScope
{
    RenderTextureDeviceScope() : savedCaps(GetGraphicsCaps()) { AllowEveryRenderTexture(GetGraphicsCaps()); }
    ~RenderTextureDeviceScope() { GetGraphicsCaps() = savedCaps; }

    RenderTextureTestDevice device;
    ScopedGfxDeviceForTests scope{&device, &device};
    GraphicsCaps savedCaps;
    ScopedHook<RenderTextureCameraServices> keepCameras{gRenderTextureCameraHooks, gRenderTextureCameraHooks.Get()};
};

// The device scope is the first base: the fixture's textures are destroyed
// while the device is still installed.
struct RenderTextureFixture : RenderTextureDeviceScope, TestFixtureBase
{
    // A texture of the given size and formats, awake as loading leaves it.
    RenderTexture* NewRenderTexture(int width, int height, RenderTextureFormat color = kRTFormatARGB32,
                                    DepthBufferFormat depth = kDepthFormat24)
    {
        RenderTexture* texture = NewTestObject<RenderTexture>(true);
        texture->SetWidth(width);
        texture->SetHeight(height);
        texture->SetColorFormat(color);
        texture->SetDepthFormat(depth);
        texture->AwakeFromLoad(kAwakeDefault);
        return texture;
    }
};
