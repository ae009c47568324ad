#pragma once
// Pixel extraction shared by the texture classes and the streamed uploads:
// one image of stored texture data, whatever its format, into a view or into
// a level of another block. Plain pixels are blitted, DXT levels decoded
// first and crunched data de-crunched first.
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Graphics/CrunchCompression.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/TextureFormat.h"

class SharedTextureData;
struct TextureData;

// Fills the destination from one image of a block of levels: uncompressed
// levels are blitted, DXT levels decoded first; crunched data fails. With
// chooseLevelBySize the source level is the deepest one still at least as
// large as the destination, else level 0. A plain copy pads the border
// beyond the copied pixels.
bool ExtractImage(const uint8_t* imageData, int width, int height, int mipCount, TextureFormat format, ImageReference* destination,
                  ImageReference::BlitMode mode, bool chooseLevelBySize);

// The deepest source level still at least as large as the destination.
int SourceMipLevelForBlit(int srcWidth, int srcHeight, int dstWidth, int dstHeight);

template<class StoredTexture>
struct TextureOp
{
    // False, with the destination untouched, when the image cannot be
    // decoded ("Decrunching failed." once for crunched data that does not
    // de-crunch) or lies outside the source.
    static bool ExtractImage(const StoredTexture& source, ImageReference* destination, ImageReference::BlitMode mode, bool pickMip,
                             int image);
    // Mip `mip` of image `image` of the destination: compressed
    // destinations take a block copy (the rest zeroed) when blockCopy is
    // on, everything else an extraction (scaled bilinearly, or copied and
    // padded from its edge). Nothing for a source without size.
    static void ExtractMipLevel(const StoredTexture& source, TextureData* destination, int image, int mip, bool blockCopy, bool scale);
};
