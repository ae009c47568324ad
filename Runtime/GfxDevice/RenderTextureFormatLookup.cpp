#include "Runtime/GfxDevice/RenderTextureFormatLookup.h"

namespace
{
    RenderTextureFormatLookup gLookup = nullptr;
}

RenderTextureFormatLookup SetRenderTextureFormatLookup(RenderTextureFormatLookup lookup)
{
    const RenderTextureFormatLookup previous = gLookup;
    gLookup = lookup;
    return previous;
}

RenderTextureFormat GetRenderTextureFormatOfTexture(TextureID texture)
{
    return gLookup != nullptr ? gLookup(texture) : RenderTextureFormat(-1);
}
