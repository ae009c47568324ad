/*
 * Turns stored texture data into pixels or blocks at a destination. Both stored types are first
 * reduced to a StoredView, so that the range checks and offsets are written once. Extraction goes
 * from the TextureOp method through ExtractAnyImage, which de-crunches when needed, and
 * ExtractFromView, which checks the image, to the free ExtractImage, which picks a level and blits
 * or decodes it. ExtractMipLevel either copies blocks itself or sends a view of the destination
 * level down that same path.
 */
#include "Runtime/Graphics/TextureOp.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Graphics/ImageSizes.h"
#include "Runtime/Graphics/SharedTextureData.h"
#include "Runtime/Graphics/TextureDecompression.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include <algorithm>

namespace
{
    // log2 of the smallest power of two at or above value.
    int CeilLog2(int value)
    {
        // The test on log comes before the shift, so 1 is shifted by 30 at most and stays inside a
        // 32-bit int. Values of 1 or less give 0; 5 gives 3, as 4 is too small and 8 is enough.
        int log = 0;
        while (log < 31 && (1 << log) < value)
            ++log;
        return log;
    }

    // The fields both stored forms share.
    struct StoredView
    {
        const uint8_t* data;
        uint64_t imageSize;
        int width;
        int height;
        int imageCount;
        TextureFormat format;
        int mipCount;
        // Size of the whole buffer, against which the end of the requested image is checked.
        uint64_t bytes;
    };

    StoredView ViewOf(const TextureData& source)
    {
        // A negative size or count becomes 0 before the cast; cast directly it would turn into a
        // huge unsigned number and pass the range check. TextureData carries no total size, so it
        // is worked out from size and count.
        return {source.data, uint64_t(std::max(source.imageSize, 0)), source.width, source.height, source.imageCount, source.format,
                source.mipCount, uint64_t(std::max(source.imageSize, 0)) * uint64_t(std::max(source.imageCount, 0))};
    }

    StoredView ViewOf(const SharedTextureData& source)
    {
        // Here the total is the block's own raw size, so an image count too large for the buffer
        // is caught by the range check.
        return {source.GetRawData(), uint64_t(std::max(source.GetImageSize(), 0)), source.GetWidth(), source.GetHeight(),
                source.GetImageCount(), source.GetFormat(), source.GetMipCount(), uint64_t(source.GetRawDataSize())};
    }

    bool ExtractFromView(const StoredView& source, ImageReference* destination, ImageReference::BlitMode mode, bool pickMip, int image)
    {
        if (source.data == nullptr || destination == nullptr || image < 0 || image >= source.imageCount)
            return false;
        // The end of the image must lie inside the buffer: image 1 of 100-byte images needs 200
        // bytes. The sum is done in 64 bits so that it does not wrap for large images.
        if ((uint64_t(image) + 1) * source.imageSize > source.bytes)
            return false;
        return ExtractImage(source.data + uint64_t(image) * source.imageSize, source.width, source.height, source.mipCount, source.format,
                            destination, mode, pickMip);
    }

    template<class StoredTexture>
    bool ExtractAnyImage(const StoredTexture& source, ImageReference* destination, ImageReference::BlitMode mode, bool pickMip, int image)
    {
        if (!IsCrunchedTextureFormat(ViewOf(source).format))
            return ExtractFromView(ViewOf(source), destination, mode, pickMip, image);
        // The temporary owns the decoded blocks that the view points into, so the extraction has
        // to finish before it goes out of scope.
        SharedTextureData decrunched(kMemTempAlloc);
        if (!decrunched.GetCrunchDecompressedTextureData(source))
            return false;
        return ExtractFromView(ViewOf(decrunched), destination, mode, pickMip, image);
    }
}

int SourceMipLevelForBlit(int srcWidth, int srcHeight, int dstWidth, int dstHeight)
{
    // Each halving lowers the log by one: 256 x 256 into 64 x 64 gives 8 - 6 = 2. A destination
    // larger than the source gives a negative difference, which becomes level 0.
    const int level = std::max(CeilLog2(srcWidth) - CeilLog2(dstWidth), CeilLog2(srcHeight) - CeilLog2(dstHeight));
    return level < 0 ? 0 : level;
}

bool ExtractImage(const uint8_t* imageData, int width, int height, int mipCount, TextureFormat format, ImageReference* destination,
                  ImageReference::BlitMode mode, bool chooseLevelBySize)
{
    // Crunched formats are refused because the code below finds levels by plain offsets;
    // ExtractAnyImage de-crunches before it gets here.
    if (imageData == nullptr || destination == nullptr || width <= 0 || height <= 0 || IsCrunchedTextureFormat(format))
        return false;
    int level = 0;
    // Capped at the last stored level, so a short chain is never read past its end. A mipCount of
    // 0 counts as one level.
    if (chooseLevelBySize)
        level = std::min(SourceMipLevelForBlit(width, height, destination->GetWidth(), destination->GetHeight()), std::max(mipCount, 1) - 1);
    // Sides stop at 1: an 8 x 1 image at level 2 is 2 x 1, not 2 x 0.
    const int levelWidth = std::max(1, width >> level);
    const int levelHeight = std::max(1, height >> level);
    const uint8_t* levelData = imageData + CalculateMipMapOffset64(width, height, format, level);

    if (!IsCompressedTextureFormat(format))
    {
        // The view takes a mutable pointer, but the pixels serve only as the source of the blit.
        ImageReference source(levelWidth, levelHeight, int(GetRowBytesFromWidthAndFormat(levelWidth, format)), format,
                              const_cast<uint8_t*>(levelData));
        destination->BlitImage(source, mode);
        // A copy may cover only part of the destination; the smaller of the two sizes on each axis
        // marks where the copied pixels end and padding begins.
        if (mode == ImageReference::kBlitCopy)
            PadImageBorder(*destination, std::min(levelWidth, destination->GetWidth()), std::min(levelHeight, destination->GetHeight()));
        return true;
    }
    // Other compressed formats have no decoder here and fail before the destination is touched.
    if (!IsDXTTextureFormat(format))
        return false;

    // Whole blocks decode into a temporary whose sides are multiples of 4.
    const int paddedWidth = (levelWidth + 3) & ~3;
    // Adding 3 and clearing the low two bits rounds up: 30 becomes 32, 1 becomes 4, and 32 stays.
    const int paddedHeight = (levelHeight + 3) & ~3;
    Image decoded(paddedWidth, paddedHeight, kTexFormatRGBA32);
    if (decoded.IsEmpty())
        return false;
    DecompressNativeTextureFormat(format, levelWidth, levelHeight, reinterpret_cast<const uint32_t*>(levelData), paddedWidth, paddedHeight,
                                  reinterpret_cast<uint32_t*>(decoded.GetImageData()));
    // Cuts off the texels that only fill up the last blocks, so that they are neither copied nor
    // blended into the destination.
    ImageReference clipped = decoded.ClipImage(0, 0, levelWidth, levelHeight);
    destination->BlitImage(clipped, mode);
    if (mode == ImageReference::kBlitCopy)
        PadImageBorder(*destination, std::min(levelWidth, destination->GetWidth()), std::min(levelHeight, destination->GetHeight()));
    return true;
}

template<class StoredTexture>
bool TextureOp<StoredTexture>::ExtractImage(const StoredTexture& source, ImageReference* destination, ImageReference::BlitMode mode,
                                            bool pickMip, int image)
{
    return ExtractAnyImage(source, destination, mode, pickMip, image);
}

template<class StoredTexture>
void TextureOp<StoredTexture>::ExtractMipLevel(const StoredTexture& source, TextureData* destination, int image, int mip, bool blockCopy,
                                               bool scale)
{
    const StoredView from = ViewOf(source);
    if (from.width <= 0 || from.height <= 0 || destination == nullptr || destination->data == nullptr)
        return;
    // These checks protect the write address computed below.
    if (image < 0 || image >= destination->imageCount || mip < 0 || mip >= std::max(destination->mipCount, 1))
        return;
    const int levelWidth = std::max(1, destination->width >> mip);
    const int levelHeight = std::max(1, destination->height >> mip);
    uint8_t* to = destination->data + uint64_t(image) * uint64_t(destination->imageSize) +
                  CalculateMipMapOffset64(destination->width, destination->height, destination->format, mip);
    if (blockCopy && IsCompressedTextureFormat(destination->format))
    {
        // The nested call gets plain DXT data and so takes the block path below. When de-crunching
        // fails, the level keeps its old contents.
        if (IsCrunchedTextureFormat(from.format))
        {
            SharedTextureData decrunched(kMemTempAlloc);
            if (decrunched.GetCrunchDecompressedTextureData(source))
                TextureOp<SharedTextureData>::ExtractMipLevel(decrunched, destination, image, mip, blockCopy, scale);
            return;
        }
        // The same range rule as in ExtractFromView, repeated because this path reads the source
        // blocks directly.
        if (from.data == nullptr || image >= from.imageCount || (uint64_t(image) + 1) * from.imageSize > from.bytes)
            return;
        // Matches the source level to the size of the destination level, not to its index: an 8 x
        // 8 source for a 2 x 2 level gives 3 - 1 = 2, if that many levels are stored.
        const int sourceLevel =
            std::min(SourceMipLevelForBlit(from.width, from.height, levelWidth, levelHeight), std::max(from.mipCount, 1) - 1);
        const uint8_t* levelData = from.data + uint64_t(image) * from.imageSize + CalculateMipMapOffset64(from.width, from.height, from.format, sourceLevel);
        const int sourceWidth = std::max(1, from.width >> sourceLevel);
        const int sourceHeight = std::max(1, from.height >> sourceLevel);
        // Blocks are read in the source's own format; another format's blocks
        // differ in size and meaning.
        if (from.format == destination->format)
            BlitCopyCompressedImage(from.format, levelData, sourceWidth, sourceHeight, to, levelWidth, levelHeight,
                                    true);
        else if (from.format == kTexFormatDXT1 && destination->format == kTexFormatDXT5)
            BlitCopyCompressedDXT1ToDXT5(levelData, sourceWidth, sourceHeight, to, levelWidth, levelHeight);
        else
            ErrorString(Format("Cannot copy texture blocks of format %d into a level of format %d", int(from.format),
                               int(destination->format)));
        return;
    }
    // The view refers to the destination's own memory, so the blit writes straight into the level.
    // The result is dropped: a failed extraction leaves the level as it was.
    ImageReference view = destination->GetImageReference(image, mip);
    ExtractAnyImage(source, &view, scale ? ImageReference::kBlitScaleBilinear : ImageReference::kBlitCopy, true, image);
}

// The templates are defined in this source file, so other files can link only against the types
// instantiated here. Another stored type needs a ViewOf overload and a line of its own.
template struct TextureOp<TextureData>;
template struct TextureOp<SharedTextureData>;
