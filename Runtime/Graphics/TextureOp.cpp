#include "Runtime/Graphics/TextureOp.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Graphics/ImageSizes.h"
#include "Runtime/Graphics/TextureDecompression.h"
#include <algorithm>

namespace
{
    // log2 of the smallest power of two at or above value.
    int CeilLog2(int value)
    {
        int log = 0;
        while (log < 31 && (1 << log) < value)
            ++log;
        return log;
    }
}

int SourceMipLevelForBlit(int srcWidth, int srcHeight, int dstWidth, int dstHeight)
{
    const int level = std::max(CeilLog2(srcWidth) - CeilLog2(dstWidth), CeilLog2(srcHeight) - CeilLog2(dstHeight));
    return level < 0 ? 0 : level;
}

bool ExtractImage(const uint8_t* imageData, int width, int height, int mipCount, TextureFormat format, ImageReference* destination,
                  ImageReference::BlitMode mode, bool chooseLevelBySize)
{
    if (imageData == nullptr || destination == nullptr || width <= 0 || height <= 0 || IsCrunchedTextureFormat(format))
        return false;
    int level = 0;
    if (chooseLevelBySize)
        level = std::min(SourceMipLevelForBlit(width, height, destination->GetWidth(), destination->GetHeight()), std::max(mipCount, 1) - 1);
    const int levelWidth = std::max(1, width >> level);
    const int levelHeight = std::max(1, height >> level);
    const uint8_t* levelData = imageData + CalculateMipMapOffset64(width, height, format, level);

    if (!IsCompressedTextureFormat(format))
    {
        ImageReference source(levelWidth, levelHeight, int(GetRowBytesFromWidthAndFormat(levelWidth, format)), format,
                              const_cast<uint8_t*>(levelData));
        destination->BlitImage(source, mode);
        if (mode == ImageReference::kBlitCopy)
            PadImageBorder(*destination, std::min(levelWidth, destination->GetWidth()), std::min(levelHeight, destination->GetHeight()));
        return true;
    }
    if (!IsDXTTextureFormat(format))
        return false;

    // Whole blocks decode into a temporary whose sides are multiples of 4.
    const int paddedWidth = (levelWidth + 3) & ~3;
    const int paddedHeight = (levelHeight + 3) & ~3;
    Image decoded(paddedWidth, paddedHeight, kTexFormatRGBA32);
    if (decoded.IsEmpty())
        return false;
    DecompressNativeTextureFormat(format, levelWidth, levelHeight, reinterpret_cast<const uint32_t*>(levelData), paddedWidth, paddedHeight,
                                  reinterpret_cast<uint32_t*>(decoded.GetImageData()));
    ImageReference clipped = decoded.ClipImage(0, 0, levelWidth, levelHeight);
    destination->BlitImage(clipped, mode);
    if (mode == ImageReference::kBlitCopy)
        PadImageBorder(*destination, std::min(levelWidth, destination->GetWidth()), std::min(levelHeight, destination->GetHeight()));
    return true;
}
