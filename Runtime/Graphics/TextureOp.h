#pragma once
// Pixel extraction shared by the texture classes: the least of it, until the
// texture operations proper land (crunched data does not decode yet).
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Graphics/CrunchCompression.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/TextureFormat.h"


// Fills the destination from one image of a block of levels: uncompressed
// levels are blitted, DXT levels decoded first; crunched data fails. With
// chooseLevelBySize the source level is the deepest one still at least as
// large as the destination, else level 0. A plain copy pads the border
// beyond the copied pixels.
bool ExtractImage(const uint8_t* imageData, int width, int height, int mipCount, TextureFormat format, ImageReference* destination,
                  ImageReference::BlitMode mode, bool chooseLevelBySize);

// The deepest source level still at least as large as the destination.
int SourceMipLevelForBlit(int srcWidth, int srcHeight, int dstWidth, int dstHeight);
