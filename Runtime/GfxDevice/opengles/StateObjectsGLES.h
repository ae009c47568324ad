#pragma once
// The core device's render-state objects: one interned record per distinct
// description, and the GL calls that move from one record to another.
#include "Runtime/GfxDevice/opengles/DeviceStateGLES.h"
#include "Runtime/GfxDevice/opengles/TranslateGLES.h"

namespace gles
{
    const DeviceBlendStateGLES* CreateBlendState(DeviceStateGLES& state, const GfxBlendState& desc);
    const DeviceDepthStateGLES* CreateDepthState(DeviceStateGLES& state, const GfxDepthState& desc);
    const DeviceStencilStateGLES* CreateStencilState(DeviceStateGLES& state, const GfxStencilState& desc);
    const DeviceRasterState* CreateRasterState(DeviceStateGLES& state, const GfxRasterState& desc);
    void ReleaseRasterState(DeviceStateGLES& state, const DeviceRasterState* raster);

    // Each answers the record that differs from the given one (null: the
    // current one) only in the named part; the given record when that part
    // already has the value.
    const DeviceBlendStateGLES* UpdateColorMask(DeviceStateGLES& state, const DeviceBlendStateGLES* blend, unsigned mask);
    const DeviceDepthStateGLES* UpdateDepthTest(DeviceStateGLES& state, const DeviceDepthStateGLES* depth, bool write);
    const DeviceStencilStateGLES* UpdateStencilMask(DeviceStateGLES& state, const DeviceStencilStateGLES* stencil,
                                                    unsigned char mask);
    // Applies raster (null: the current record) with the device's global
    // depth bias added (the sum truncated toward zero) and its forced cull
    // mode (kCullUnknown: none). A record made for that is held only while
    // it is current, so biases a game animates every frame do not pile up.
    void ApplyRasterStateWithOverrides(DeviceStateGLES& state, const DeviceRasterState* raster, float bias,
                                       float slopeBias, CullMode forcedCull);

    // Make the record current, calling GL only for what differs from the previous one.
    void ApplyBlendState(DeviceStateGLES& state, const DeviceBlendStateGLES* blend);
    void ApplyDepthState(DeviceStateGLES& state, const DeviceDepthStateGLES* depth);
    void ApplyRasterState(DeviceStateGLES& state, const DeviceRasterState* raster);
}
