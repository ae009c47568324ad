#pragma once
#include "Runtime/Core/Hook.h"
// What a device that lost its context reloads: the texture layer, above the
// device, installs how textures are reloaded and render textures released.

enum GfxDeviceReloadFlags
{
    kGfxReloadReleaseRenderTextures = 1,
    kGfxReloadShaders = 2,
    kGfxReloadTextures = 4,
};

struct GfxDeviceReloadHooks
{
    void (*reloadTextures)() = nullptr;
    void (*releaseRenderTextures)() = nullptr;
};
// Null puts back the empty hooks.
extern HookSlot<GfxDeviceReloadHooks> gGfxDeviceReloadHooks;

// Meshes hold vertex and index buffers the reload made stale: the mesh
// library installs how every loaded mesh drops them and uploads again.
typedef void (*RecreateMeshResourcesFunc)();
extern HookSlot<RecreateMeshResourcesFunc> gRecreateMeshResourcesHook;

// Skinned mesh renderers hold device buffers the reload made stale: the
// skinning library installs how every one drops them and makes them again.
typedef void (*RecreateSkinnedMeshResourcesFunc)();
extern HookSlot<RecreateSkinnedMeshResourcesFunc> gRecreateSkinnedMeshResourcesHook;
