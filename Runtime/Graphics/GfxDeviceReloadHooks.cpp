// Lets a device that lost its context reload textures and drop render
// textures without the device knowing the texture classes.
#include "Runtime/GfxDevice/GfxDeviceReload.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

namespace
{
    void ReloadTextures() { Texture::ReloadAll(true, true, false); }

    GfxDeviceReloadHooks MakeHooks()
    {
        GfxDeviceReloadHooks hooks;
        hooks.reloadTextures = &ReloadTextures;
        hooks.releaseRenderTextures = &RenderTexture::ReleaseAll;
        return hooks;
    }
    const GfxDeviceReloadHooks kHooks = MakeHooks();

    void InstallHooks(void*) { SetGfxDeviceReloadHooks(&kHooks); }
    void RemoveHooks(void*) { SetGfxDeviceReloadHooks(nullptr); }

    RegisterRuntimeInitializeAndCleanup gReloadHooks(InstallHooks, RemoveHooks);
}
