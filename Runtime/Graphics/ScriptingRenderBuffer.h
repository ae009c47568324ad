#pragma once
// A render target as a script names it through a RenderBuffer value.
#include "Runtime/GfxDevice/GfxDeviceObjects.h"

// The render texture's instance ID (0 for the screen) and its surface (null
// for the screen).
struct ScriptingRenderBuffer
{
    int renderTextureInstanceID = 0;
    RenderSurfaceBase* surface = nullptr;
};

// A script's RenderBuffer carries a raw surface address, which may be made up
// or left over from a released texture. Only the colour or depth surface of
// the live render texture it names, or a back-buffer surface of the device
// (instance ID 0), is handed back; anything else is null.
RenderSurfaceBase* ScriptRenderBufferSurface(const ScriptingRenderBuffer* buffer);

// The actions the buffer's surface keeps for its next binding, read and
// given through the current device (which may keep them for a render
// thread); nothing for a buffer that names no surface.
RenderSurfaceActions ScriptRenderBufferActions(const ScriptingRenderBuffer* buffer);
void SetScriptRenderBufferActions(const ScriptingRenderBuffer* buffer, RenderSurfaceActions actions);
// The actions for the binding that takes them, leaving none behind.
RenderSurfaceActions TakeScriptRenderBufferActions(const ScriptingRenderBuffer* buffer);
