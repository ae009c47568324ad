#include "Runtime/GfxDevice/GfxDeviceReload.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
    GfxDeviceReloadHooks gReloadHooks;
}

void SetGfxDeviceReloadHooks(const GfxDeviceReloadHooks* hooks)
{
    gReloadHooks = hooks != nullptr ? *hooks : GfxDeviceReloadHooks();
}

const GfxDeviceReloadHooks& GetGfxDeviceReloadHooks()
{
    return gReloadHooks;
}

void GfxDevice::CommonReloadResources(uint32_t flags)
{
    if ((flags & kGfxReloadTextures) && gReloadHooks.reloadTextures != nullptr)
        gReloadHooks.reloadTextures();
    if (flags & kGfxReloadShaders)
        ErrorString("Cannot reload shaders on this platform");
    if ((flags & kGfxReloadReleaseRenderTextures) && gReloadHooks.releaseRenderTextures != nullptr)
        gReloadHooks.releaseRenderTextures();
}
