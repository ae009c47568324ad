#pragma once
// Device-level helpers several subsystems share: clearing the active
// targets (by a quad where the device cannot clear a part of them), the
// screen-aligned textured quad, and binding render targets from surfaces.
#include "Runtime/Core/Hook.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDeviceObjects.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Shaders/GpuProgramEnums.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <cstdint>

class GfxDevice;
class GpuProgram;
class GpuProgramParameters;
class ShaderPropertySheet;
namespace Prismal { class SubProgram; }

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
    // Packs the values of every stage that has a sub-program into buffer and
    // fills that stage's program, parameters and values; the other stages'
    // outputs are cleared. Values point into buffer as it is on return.
    void PrepareShaderParameterBuffer(dynamic_array<uint8_t>& buffer, GpuProgram* programs[kShaderTypeCount],
                                      const GpuProgramParameters* parameters[kShaderTypeCount],
                                      const uint8_t* values[kShaderTypeCount],
                                      Prismal::SubProgram* const subPrograms[kShaderTypeCount],
                                      const ShaderPropertySheet* localProperties,
                                      const ShaderPropertySheet* globalProperties);
    // A missing surface binds nothing from it: null colour or depth handles
    // name the back buffer.
    void SetRenderTargets(GfxDevice& device, int colorCount, RenderSurfaceHandle* colorSurfaces,
                          RenderSurfaceHandle depthSurface, int mipLevel, int cubeFace, uint32_t flags);
}
