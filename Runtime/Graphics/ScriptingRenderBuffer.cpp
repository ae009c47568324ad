/*
 * Turns a script's buffer value into a surface by matching its address against those that the
 * named texture or the device holds now. The three action functions go through that match first
 * and then ask the device; without a match, reading or taking gives default actions and setting
 * does nothing.
 */
#include "Runtime/Graphics/ScriptingRenderBuffer.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceObjects.h"
#include "Runtime/Graphics/RenderTexture.h"

RenderSurfaceBase* ScriptRenderBufferSurface(const ScriptingRenderBuffer* buffer)
{
    // The usual screen buffer, ID 0 with a null surface, also ends here.
    if (buffer == nullptr || buffer->surface == nullptr)
        return nullptr;
    // The address is only compared, not read through, because its memory may already be gone.
    RenderSurfaceBase* const claimed = buffer->surface;
    if (buffer->renderTextureInstanceID != 0)
    {
        // The cast also gives null when the ID now belongs to an object of another type.
        const RenderTexture* texture = dynamic_cast<RenderTexture*>(InstanceIDToObject(buffer->renderTextureInstanceID));
        if (texture == nullptr)
            return nullptr;
        if (claimed == texture->GetColorSurfaceHandle().object || claimed == texture->GetDepthSurfaceHandle().object ||
            claimed == texture->GetResolvedColorSurfaceHandle().object)
            return claimed;
        return nullptr;
    }
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr)
        return nullptr;
    if (claimed == device->GetBackBufferColorSurface().object || claimed == device->GetBackBufferDepthSurface().object)
        return claimed;
    return nullptr;
}

RenderSurfaceActions ScriptRenderBufferActions(const ScriptingRenderBuffer* buffer)
{
    RenderSurfaceBase* surface = ScriptRenderBufferSurface(buffer);
    GfxDevice* device = GetGfxDevice();
    return surface != nullptr && device != nullptr ? device->GetSurfaceActions(RenderSurfaceHandle(surface)) : RenderSurfaceActions();
}

void SetScriptRenderBufferActions(const ScriptingRenderBuffer* buffer, RenderSurfaceActions actions)
{
    RenderSurfaceBase* surface = ScriptRenderBufferSurface(buffer);
    if (GfxDevice* device = GetGfxDevice(); surface != nullptr && device != nullptr)
        device->SetSurfaceActions(RenderSurfaceHandle(surface), actions);
}

RenderSurfaceActions TakeScriptRenderBufferActions(const ScriptingRenderBuffer* buffer)
{
    RenderSurfaceBase* surface = ScriptRenderBufferSurface(buffer);
    GfxDevice* device = GetGfxDevice();
    return surface != nullptr && device != nullptr ? device->TakeSurfaceActions(RenderSurfaceHandle(surface))
                                                   : RenderSurfaceActions();
}
