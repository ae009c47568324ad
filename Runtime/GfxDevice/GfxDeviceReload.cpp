#include "Runtime/GfxDevice/GfxDeviceReload.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Utilities/LogAssert.h"

constinit HookSlot<GfxDeviceReloadHooks> gGfxDeviceReloadHooks;
constinit HookSlot<RecreateMeshResourcesFunc> gRecreateMeshResourcesHook;
constinit HookSlot<RecreateSkinnedMeshResourcesFunc> gRecreateSkinnedMeshResourcesHook;

void GfxDevice::CommonReloadResources(uint32_t flags)
{
    // Pass set-ups recorded before the context was lost are recorded again
    // rather than trusted.
    NextGfxDeviceGeneration();
    const GfxDeviceReloadHooks& hooks = gGfxDeviceReloadHooks.Get();
    if ((flags & kGfxReloadTextures) && hooks.reloadTextures != nullptr)
        hooks.reloadTextures();
    if (flags & kGfxReloadShaders)
        ErrorString("Cannot reload shaders on this platform");
    if ((flags & kGfxReloadReleaseRenderTextures) && hooks.releaseRenderTextures != nullptr)
        hooks.releaseRenderTextures();
    if (RecreateMeshResourcesFunc recreateMeshes = gRecreateMeshResourcesHook.Get())
        recreateMeshes();
    // Modules that keep dynamic device buffers (canvas batches) drop them too.
    ResetGfxDeviceDynamicResourcesCallbacks.Invoke();
    if (RecreateSkinnedMeshResourcesFunc recreate = gRecreateSkinnedMeshResourcesHook.Get())
        recreate();
}
