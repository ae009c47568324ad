#pragma once
// The non-owning description of a texture's pixel layout (the layout of a
// SharedTextureData block) that asynchronous upload instructions carry: with
// the upload manager, below the texture classes that fill it.
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/TextureFormat.h"
#include <cstdint>

struct TextureData
{
    uint8_t* data = nullptr;
    int imageSize = 0;
    int width = 0;
    int height = 0;
    int imageCount = 0;
    TextureFormat format = kTexFormatNone;
    int mipCount = 0;

    // The format keeps its value.
    void Reset();
    // No checks: the upload asks only for what it prepared.
    ImageReference GetImageReference(int imageIndex, int mipLevel) const;
};
