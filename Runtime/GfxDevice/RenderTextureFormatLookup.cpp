/*
 * Passes a texture ID to the installed lookup, read once so the null test and the call use the
 * same function.
 */
#include "Runtime/GfxDevice/RenderTextureFormatLookup.h"

constinit HookSlot<RenderTextureFormatLookup> gRenderTextureFormatLookupHook;

RenderTextureFormat GetRenderTextureFormatOfTexture(TextureID texture)
{
    const RenderTextureFormatLookup lookup = gRenderTextureFormatLookupHook.Get();
    return lookup != nullptr ? lookup(texture) : RenderTextureFormat(-1);
}
