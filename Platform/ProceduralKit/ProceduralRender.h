#pragma once
// How an output's pixels follow from the graph's input values. Every output
// is RGBA, 8 bits a channel, rows from the top, one level:
//   size:  "$outputsize" (an integer pair) gives log2 of width and height,
//          each clamped to 0..kMaxSizeLog2; without it kDefaultSizeLog2.
//   base:  the first float3 or float4 input not named "$..." gives the
//          colour (float3: alpha 1), clamped to 0..1; without one mid grey.
//   noise: with "$randomseed", each pixel's colour is scaled by
//          0.5 + 0.5 * h / 2^32, h a hash of x, y, the seed and the output's
//          package uid; without it by 1. The seed is the value truncated
//          toward zero and clamped to -2^31 .. 2^31 - 1 (a package may hold
//          any float there); a value that is not a number counts as 0.
//   image: every image input with pixels multiplies the colour by its pixel
//          (nearest sample, channels / 255).
//   channel: a luminance output writes 0.299 r + 0.587 g + 0.114 b into red,
//          green and blue, alpha 255.
// Each channel is then rounded to 0..255. A mapped output (made by a link)
// takes each byte from a channel of one of its sources, each computed as
// above, through the mapping's levels when they are used.
#include "Platform/ProceduralKit/ProceduralPackage.h"

#include <cstdint>
#include <vector>

namespace ProceduralKit
{
    constexpr int kMaxSizeLog2 = 11;

    // The 32-bit seed a "$randomseed" value stands for (the rule above).
    int32_t SeedFromValue(float value);
    constexpr int kDefaultSizeLog2 = 8;

    struct ProceduralImage
    {
        // width × height RGBA8 pixels, rows from the top; null for none.
        const uint8_t* pixels = nullptr;
        uint32_t width = 0;
        uint32_t height = 0;
    };

    // One value per graph input, in the graph's order.
    struct ProceduralInputValue
    {
        float value[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        ProceduralImage image;
    };

    // The graph's defaults, frozen inputs included.
    std::vector<ProceduralInputValue> GetDefaultValues(const ProceduralGraph& graph);

    void GetOutputSize(const ProceduralGraph& graph, const std::vector<ProceduralInputValue>& values, uint32_t& width,
                       uint32_t& height);

    // The pixel at (x, y) of an output of width × height, as r, g, b, a.
    void ComputeProceduralPixel(const ProceduralGraph& graph, const ProceduralOutput& output,
                                const std::vector<ProceduralInputValue>& values, uint32_t x, uint32_t y, uint32_t width,
                                uint32_t height, uint8_t rgba[4]);

    // Fills width × height × 4 bytes.
    void RenderProceduralOutput(const ProceduralGraph& graph, const ProceduralOutput& output,
                                const std::vector<ProceduralInputValue>& values, uint32_t width, uint32_t height,
                                uint8_t* pixels);
}
