#pragma once
// What realtime GI knows of one system, as pictures for inspection: the
// kinds of debug texture, the lit input points, and the layout of the
// points' texture.
#include "Runtime/Math/Color.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

enum GITextureType : int32_t
{
    kGITextureTypeNone = 0,
    kGITextureTypeAlbedo = 1,
    kGITextureTypeEmissive = 2,
    kGITextureTypeIrradiance = 3,
    kGITextureTypeDirectionality = 4,
    kGITextureTypeBaked = 5,
    kGITextureTypeBakedNoDecode = 6,
    kGITextureTypeLitDusterPoints = 7,
};

struct EnlightenDebugPoint
{
    // Highest byte 1; the rest 0.
    uint32_t flags;
    float color[4];
    float position[3];
    float normal[3];
};

// n points laid out w = max(1, floor(sqrt n)) wide and floor(n / w + 1)
// high; false for n < 1.
bool ComputeLitPointTextureSize(int pointCount, int& width, int& height);
// Zeroes texelCount texels, then writes point i's colour to texel i (each
// channel 0 at or below 0, 255 above 1, else value × 255 + 0.5 truncated);
// points beyond texelCount are not written.
void WriteLitPointTexels(const dynamic_array<EnlightenDebugPoint>& points, ColorRGBA32* out, int texelCount);
