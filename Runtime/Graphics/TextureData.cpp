/*
 * Locates one mip level of one image inside a pixel block by offset arithmetic alone.
 */
#include "Runtime/Graphics/TextureData.h"
#include "Runtime/Graphics/ImageSizes.h"
#include <algorithm>

void TextureData::Reset()
{
    data = nullptr;
    imageSize = 0;
    width = 0;
    height = 0;
    imageCount = 0;
    mipCount = 0;
}

ImageReference TextureData::GetImageReference(int imageIndex, int mipLevel) const
{
    // The shift can reach 0, so 8 x 2 at level 2 is held at 2 x 1.
    const int levelWidth = std::max(1, width >> mipLevel);
    const int levelHeight = std::max(1, height >> mipLevel);
    uint8_t* start = data + size_t(imageIndex) * size_t(imageSize) + CalculateMipMapOffset64(width, height, format, mipLevel);
    return ImageReference(levelWidth, levelHeight, levelWidth * GetBytesFromTextureFormat(format), format, start);
}
