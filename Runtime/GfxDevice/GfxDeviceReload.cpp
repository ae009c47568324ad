#include "Runtime/GfxDevice/GfxDeviceReload.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Utilities/LogAssert.h"

constinit HookSlot<GfxDeviceReloadHooks> gGfxDeviceReloadHooks;

void GfxDevice::CommonReloadResources(uint32_t flags)
{
    if ((flags & kGfxReloadTextures) && gGfxDeviceReloadHooks.Get().reloadTextures != nullptr)
        gGfxDeviceReloadHooks.Get().reloadTextures();
    if (flags & kGfxReloadShaders)
        ErrorString("Cannot reload shaders on this platform");
    if ((flags & kGfxReloadReleaseRenderTextures) && gGfxDeviceReloadHooks.Get().releaseRenderTextures != nullptr)
        gGfxDeviceReloadHooks.Get().releaseRenderTextures();
}
