#pragma once
// Pixel work on the GI kit's albedo and emission inputs read back from the
// GPU: dilation over texels no object covered (optionally kept inside each
// chart), the 2 x 2 box reduction, byte-order swizzle and an albedo boost.
// Plain functions without state. Alpha is coverage: 0 marks an empty texel.
// Pitches count pixels, not bytes.
#include "Runtime/Math/Color.h"

class ChartMask;
class ImageReference;

// In place, rows packed: bytes (b0, b1, b2, b3) become (b1, b2, b3, b0).
void Swizzle(ColorRGBA32* pixels, int width, int height);

// In place: output texel (x, y) at y * (pitch / 2) + x is the floor of the
// mean of its 2 x 2 block. An odd last column or row has no block and is
// dropped, so no read leaves the image.
void Downsample(ColorRGBA32* pixels, int width, int height, int pitch);

// Alpha-weighted mean colour and mean alpha of the valid texels at
// target + each offset, written to out when at least one is valid. The
// chart form counts only texels whose chart value (chartValues + offset)
// equals chartValues[0].
void Extrapolate(const ColorRGBA32* target, ColorRGBA32* out, const int* offsets, int count);
void Extrapolate(const ColorRGBA32* target, ColorRGBA32* out, const int* offsets, int count, const uint32_t* chartValues);

// One pass from *source into *destination, then the two are swapped: on
// return *source names the result. Empty texels take the mean of their
// valid 3 x 3 neighbours clipped to the image (of their own chart with a
// mask); one without any keeps what the destination held. A mask whose size
// is not the image's is ignored.
void Dilate(ColorRGBA32** source, ColorRGBA32** destination, int width, int height, int pitch, const ChartMask* mask);

// Copies an RGBA32 image, dilates it dilationPasses times, halves it
// downsampleCount times (rounding toward zero) and writes the
// (width >> downsampleCount) x (height >> downsampleCount) texels to out.
// False, with out untouched, for an image of another format or without data.
bool DilateAndDownsample(const ImageReference& image, int downsampleCount, int dilationPasses, ColorRGBA32* out,
                         const ChartMask* mask);

// Each colour channel of a valid texel becomes 255 * (c / 255) ^ (1 / boost).
void BoostAlbedo(ColorRGBA32* pixels, int width, int height, int pitch, float boost);
