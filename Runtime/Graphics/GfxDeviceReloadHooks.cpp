// Lets a device that lost its context reload textures and drop render
// textures, and a device binding images learn a render texture's format,
// without the device knowing the texture classes.
#include "Runtime/GfxDevice/GfxDeviceReload.h"
#include "Runtime/GfxDevice/RenderTextureFormatLookup.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

namespace
{
    void ReloadTextures() { Texture::ReloadAll(true, true, false); }

    RenderTextureFormat FormatOfRenderTexture(TextureID id)
    {
        const RenderTexture* texture = dynamic_cast<const RenderTexture*>(Texture::FindTextureByID(id));
        return texture != nullptr ? texture->GetColorFormat() : RenderTextureFormat(-1);
    }

    GfxDeviceReloadHooks MakeHooks()
    {
        GfxDeviceReloadHooks hooks;
        hooks.reloadTextures = &ReloadTextures;
        hooks.releaseRenderTextures = &RenderTexture::ReleaseAll;
        return hooks;
    }
    const GfxDeviceReloadHooks kHooks = MakeHooks();

    void InstallHooks(void*)
    {
        gGfxDeviceReloadHooks.Install(kHooks);
        gRenderTextureFormatLookupHook.Install(&FormatOfRenderTexture);
    }

    void RemoveHooks(void*)
    {
        gGfxDeviceReloadHooks.Install(GfxDeviceReloadHooks());
        gRenderTextureFormatLookupHook.Install(nullptr);
    }

    RegisterRuntimeInitializeAndCleanup gReloadHooks(InstallHooks, RemoveHooks);
}
