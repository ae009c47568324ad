#pragma once
// Render surfaces of the legacy device (a texture or a renderbuffer, either
// possibly multisampled) and the active render target: one framebuffer
// object serves every off-screen set, its attachments swapped per set.
#include "Runtime/GfxDevice/GfxDeviceObjects.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include <cstdint>

class GfxDevice;
struct DeviceStateGL;

struct RenderSurfaceGL : public RenderSurfaceBase
{
    uint32_t renderbuffer;
    // Render-texture format (colour) or depth-buffer format (depth).
    int32_t format;
};

enum : uint32_t
{
    kSurfaceFlagMipmaps = 0x2,
    kSurfaceFlagSRGB = 0x4,
    kSurfaceFlagShadowMap = 0x8,
    kSurfaceFlagAutoMipmaps = 0x80,
    kRenderTargetForceSet = 0x10,
};

RenderSurfaceBase* CreateBackBufferColorSurfaceGL(GfxDevice& device);
RenderSurfaceBase* CreateBackBufferDepthSurfaceGL(GfxDevice& device);

bool CreateColorRenderSurfacePlatformGL(GfxDevice& device, RenderSurfaceGL& surface, RenderTextureFormat format);
bool CreateDepthRenderSurfacePlatformGL(GfxDevice& device, RenderSurfaceGL& surface, DepthBufferFormat format);
void DestroyRenderSurfaceGL(GfxDevice& device, RenderSurfaceGL& surface);

// False when the request equals the active set (unless flags has 0x10).
bool SetRenderTargetGL(GfxDevice& device, int count, RenderSurfaceHandle* colors, RenderSurfaceHandle depth,
                       int mipLevel, int face, uint32_t framebuffer, uint32_t flags);
RenderSurfaceHandle GetActiveRenderColorSurfaceGL(int index);
RenderSurfaceHandle GetActiveRenderDepthSurfaceGL();
int GetActiveRenderTargetCountGL();
// No colour surface, the back buffer, or a colour format.
bool IsActiveRenderTargetWithColorGL();
// Forgets the active set (the device that owned it is gone).
void ResetRenderTargetsGL();

void ResolveColorSurfaceGL(GfxDevice& device, RenderSurfaceGL* source, RenderSurfaceGL* destination,
                           uint32_t framebufferA, uint32_t framebufferB);
// When the driver needs it, sRGB writes are switched off around the blit.
void ResolveDepthIntoTextureGL(GfxDevice& device, RenderSurfaceGL* colorSurface, RenderSurfaceGL* depthTexture,
                               uint32_t framebufferA, uint32_t framebufferB);
void GrabIntoRenderTextureGL(GfxDevice& device, RenderSurfaceGL* destination, int x, int y, int width, int height,
                             uint32_t framebufferB);
