#pragma once
// Device-level helpers several subsystems share: clearing the active
// targets (by a quad where the device cannot clear a part of them), the
// screen-aligned textured quad, and binding render targets from surfaces;
// packing a pass's parameter values comes from the shaders.
#include "Runtime/Core/Hook.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDeviceObjects.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Shaders/GpuProgramEnums.h"
#include "Runtime/Shaders/ShaderImpl/ShaderParameterBuffer.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <cstdint>

class GfxDevice;

// The built-in screen-clear shader as the clear reaches it: its active
// sub-shader's pass count, and applying one pass, which yields the channels
// to draw with. The shader layer installs it.
struct ScreenClearShaderHooks
{
    // Null: no screen-clear shader.
    int (*passCount)() = nullptr;
    ChannelAssigns (*applyPass)(int pass, const void* passContext) = nullptr;
};
extern HookSlot<ScreenClearShaderHooks> gScreenClearShaderHooks;

namespace GraphicsHelper
{
    void Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, uint32_t stencil, const void* passContext);
    void ClearByDrawingQuad(uint32_t clearFlags, const ColorRGBAf& color, float depth, uint32_t stencil,
                            const void* passContext);
    void DrawQuad(GfxDevice& device, const ChannelAssigns* channels, bool flipVertically, float uMax, float vMax);
    // A missing surface binds nothing from it: null colour or depth handles
    // name the back buffer.
    void SetRenderTargets(GfxDevice& device, int colorCount, RenderSurfaceHandle* colorSurfaces,
                          RenderSurfaceHandle depthSurface, int mipLevel, int cubeFace, uint32_t flags);
}
