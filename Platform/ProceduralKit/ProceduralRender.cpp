/*
 * Computes RGBA8 pixels from a graph's input values in two steps. Preparation does the work that
 * is the same for a whole output: it picks the base colour, hashes the seed and collects the
 * images. The pixel step then needs only that and the position, and keeps nothing between pixels,
 * so one pixel computed alone equals the same pixel of a full render. Mapped outputs use both
 * steps for each distinct source and then assemble their bytes. Prepared data points into the
 * caller's values and output, which must outlive it.
 */
#include "Platform/ProceduralKit/ProceduralRender.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace ProceduralKit
{
    namespace
    {
        // Pairs input i with value i and stops at the shorter list. The first match wins, and the
        // pointer returned leads into values.
        const ProceduralInputValue* FindValue(const ProceduralGraph& graph, const std::vector<ProceduralInputValue>& values,
                                              const char* identifier)
        {
            for (size_t i = 0; i < graph.inputs.size() && i < values.size(); ++i)
            {
                if (graph.inputs[i].identifier == identifier)
                    return &values[i];
            }
            return nullptr;
        }

        // Scrambles the bits with shifts and odd multipliers, each step reversible modulo 2^32, so
        // different inputs give different results; 0 stays 0. Changing a constant changes the
        // noise of every seeded output.
        uint32_t Mix(uint32_t h)
        {
            h ^= h >> 16;
            h *= 0x7FEB352Du;
            h ^= h >> 15;
            h *= 0x846CA68Bu;
            h ^= h >> 16;
            return h;
        }

        float Clamp01(float value)
        {
            // NaN becomes 0.
            return value > 0.0f ? (value < 1.0f ? value : 1.0f) : 0.0f;
        }

        int ClampSizeLog2(float value)
        {
            // Written as a negated test so that NaN lands here too and never reaches the
            // conversion to int. Otherwise 9.7 gives 9 and 20 gives 11.
            if (!(value > 0.0f))
                return 0;
            return value < float(kMaxSizeLog2) ? int(value) : kMaxSizeLog2;
        }
    }

    // The images stay null, so an image input has no effect until the caller sets one.
    std::vector<ProceduralInputValue> GetDefaultValues(const ProceduralGraph& graph)
    {
        std::vector<ProceduralInputValue> values(graph.inputs.size());
        for (size_t i = 0; i < graph.inputs.size(); ++i)
            std::copy(graph.inputs[i].defaultValue, graph.inputs[i].defaultValue + 4, values[i].value);
        return values;
    }

    // Values of 9 and 10 give 512 × 1024. The result lies between 1 and 2048 on each side, and is
    // 256 × 256 without the input.
    void GetOutputSize(const ProceduralGraph& graph, const std::vector<ProceduralInputValue>& values, uint32_t& width,
                       uint32_t& height)
    {
        int widthLog2 = kDefaultSizeLog2, heightLog2 = kDefaultSizeLog2;
        if (const ProceduralInputValue* size = FindValue(graph, values, "$outputsize"))
        {
            widthLog2 = ClampSizeLog2(size->value[0]);
            heightLog2 = ClampSizeLog2(size->value[1]);
        }
        width = 1u << widthLog2;
        height = 1u << heightLog2;
    }

    namespace
    {
        // What is the same for every pixel of one output.
        struct PreparedOutput
        {
            float colour[4] = {0.5f, 0.5f, 0.5f, 1.0f};
            bool seeded = false;
            uint32_t seedTerm = 0;
            // Borrowed from the values passed to PrepareOutput.
            std::vector<const ProceduralImage*> images;
            bool luminance = false;
        };

        // Of the output it reads just uid and channel, which lets PrepareMapping pass one with
        // only those two set.
        PreparedOutput PrepareOutput(const ProceduralGraph& graph, const ProceduralOutput& output,
                                     const std::vector<ProceduralInputValue>& values)
        {
            PreparedOutput prepared;
            // The first colour input that is not a system input gives the base colour.
            for (size_t i = 0; i < graph.inputs.size() && i < values.size(); ++i)
            {
                const ProceduralInput& input = graph.inputs[i];
                // An empty identifier does not compare equal to "$", so it counts as an ordinary
                // input.
                if ((input.type == kInputFloat3 || input.type == kInputFloat4) && input.identifier.compare(0, 1, "$") != 0)
                {
                    for (int c = 0; c < 4; ++c)
                        prepared.colour[c] = Clamp01(values[i].value[c]);
                    if (input.type == kInputFloat3)
                        prepared.colour[3] = 1.0f;
                    break;
                }
            }
            if (const ProceduralInputValue* seed = FindValue(graph, values, "$randomseed"))
            {
                prepared.seeded = true;
                // The uid is part of the term, so outputs that share a seed still get different
                // noise.
                prepared.seedTerm = Mix(uint32_t(SeedFromValue(seed->value[0])) ^ (output.uid * 0x85EBCA77u));
            }
            for (size_t i = 0; i < graph.inputs.size() && i < values.size(); ++i)
            {
                const ProceduralImage& image = values[i].image;
                // Skipping images without pixels or with a zero side leaves the colour as it is,
                // and lets the pixel step index without further checks.
                if (graph.inputs[i].type == kInputImage && image.pixels != nullptr && image.width != 0 && image.height != 0)
                    prepared.images.push_back(&image);
            }
            prepared.luminance = output.channel == kChannelLuminance;
            return prepared;
        }

        // The order matters: noise and images scale the colour first, and luminance is taken from
        // the result. Expects x below width and y below height, which keeps the samples inside
        // each image.
        void ComputePreparedPixel(const PreparedOutput& prepared, uint32_t x, uint32_t y, uint32_t width, uint32_t height,
                                  uint8_t rgba[4])
        {
            float colour[4] = {prepared.colour[0], prepared.colour[1], prepared.colour[2], prepared.colour[3]};
            if (prepared.seeded)
            {
                // Only y passes through Mix before the two are joined, so swapping x and y gives
                // another hash.
                const uint32_t h = Mix(x * 0x9E3779B1u ^ Mix(y + 0x632BE5ABu) ^ prepared.seedTerm);
                // A hash of 0 gives 0.5 and 0x80000000 gives 0.75. Alpha is left out of the
                // scaling below.
                const float scale = 0.5f + 0.5f * float(h) / 4294967296.0f;
                for (int c = 0; c < 3; ++c)
                    colour[c] *= scale;
            }
            for (const ProceduralImage* image : prepared.images)
            {
                // 64 bits keep the product from wrapping. For 256 pixels across a 64-pixel image,
                // x = 5 samples column 1 and x = 255 samples column 63, the last.
                const uint64_t sx = uint64_t(x) * image->width / std::max(width, 1u);
                const uint64_t sy = uint64_t(y) * image->height / std::max(height, 1u);
                const uint8_t* texel = image->pixels + (sy * image->width + sx) * 4;
                for (int c = 0; c < 4; ++c)
                    colour[c] *= float(texel[c]) / 255.0f;
            }
            if (prepared.luminance)
            {
                const float luminance = 0.299f * colour[0] + 0.587f * colour[1] + 0.114f * colour[2];
                colour[0] = colour[1] = colour[2] = luminance;
                colour[3] = 1.0f;
            }
            // Halves round up here: the default grey 0.5 becomes 127.5 and is stored as 128.
            for (int c = 0; c < 4; ++c)
                rgba[c] = uint8_t(std::lround(Clamp01(colour[c]) * 255.0f));
        }
    }

    namespace
    {
        // A mapped output's distinct sources, each prepared once; byte i of
        // the pixel reads its channel of sources[sourceOf[i]].
        struct PreparedMapping
        {
            std::vector<PreparedOutput> sources;
            int sourceOf[4] = {0, 0, 0, 0};
            const ProceduralChannelMapping* mapping = nullptr;
        };

        PreparedMapping PrepareMapping(const ProceduralGraph& graph, const ProceduralOutput& output,
                                       const std::vector<ProceduralInputValue>& values)
        {
            PreparedMapping prepared;
            prepared.mapping = &output.mapping;
            // Runs parallel to prepared.sources: entry k tells which uid and channel source k was
            // prepared for.
            std::vector<std::pair<uint32_t, uint32_t>> kinds;
            for (int i = 0; i < 4; ++i)
            {
                const ProceduralChannelSource& channel = output.mapping.channels[i];
                const std::pair<uint32_t, uint32_t> kind(channel.outputUid, channel.outputChannel);
                auto known = std::find(kinds.begin(), kinds.end(), kind);
                // For a kind not seen yet this is kinds.size(), the place the push below fills.
                // Kinds A, A, B, A give 0, 0, 1, 0. It has to come before the push, which can
                // invalidate the iterator.
                prepared.sourceOf[i] = int(known - kinds.begin());
                if (known != kinds.end())
                    continue;
                kinds.push_back(kind);
                // The source uid need not match an output of the graph, since it only feeds the
                // noise.
                ProceduralOutput source;
                source.uid = channel.outputUid;
                source.channel = channel.outputChannel;
                prepared.sources.push_back(PrepareOutput(graph, source, values));
            }
            return prepared;
        }

        void ComputeMappedPixel(const PreparedMapping& prepared, uint32_t x, uint32_t y, uint32_t width, uint32_t height,
                                uint8_t rgba[4])
        {
            // One row per distinct source, and four channels can name at most four.
            uint8_t computed[4][4];
            for (size_t s = 0; s < prepared.sources.size(); ++s)
                ComputePreparedPixel(prepared.sources[s], x, y, width, height, computed[s]);
            for (int i = 0; i < 4; ++i)
            {
                const ProceduralChannelSource& source = prepared.mapping->channels[i];
                const uint8_t value = computed[prepared.sourceOf[i]][source.channel & 3u];
                if (prepared.mapping->levelsUsed == 0)
                {
                    rgba[i] = value;
                    continue;
                }
                // Levels work on the byte already rounded. With (1, 0), 51 is 0.2, becomes 0.8 and
                // is stored as 204.
                const float v = float(value) / 255.0f;
                rgba[i] = uint8_t(std::lround(Clamp01(source.levelMin + v * (source.levelMax - source.levelMin)) * 255.0f));
            }
        }
    }

    // Repeats the preparation on each call, which suits single pixels; RenderProceduralOutput
    // prepares once for the whole image.
    void ComputeProceduralPixel(const ProceduralGraph& graph, const ProceduralOutput& output,
                                const std::vector<ProceduralInputValue>& values, uint32_t x, uint32_t y, uint32_t width,
                                uint32_t height, uint8_t rgba[4])
    {
        if (output.mapped)
            ComputeMappedPixel(PrepareMapping(graph, output, values), x, y, width, height, rgba);
        else
            ComputePreparedPixel(PrepareOutput(graph, output, values), x, y, width, height, rgba);
    }

    // The size is the caller's and is not checked against GetOutputSize. Rows are written without
    // padding, so pixels must have room for the full size.
    void RenderProceduralOutput(const ProceduralGraph& graph, const ProceduralOutput& output,
                                const std::vector<ProceduralInputValue>& values, uint32_t width, uint32_t height,
                                uint8_t* pixels)
    {
        if (output.mapped)
        {
            const PreparedMapping prepared = PrepareMapping(graph, output, values);
            for (uint32_t y = 0; y < height; ++y)
            {
                for (uint32_t x = 0; x < width; ++x, pixels += 4)
                    ComputeMappedPixel(prepared, x, y, width, height, pixels);
            }
            return;
        }
        const PreparedOutput prepared = PrepareOutput(graph, output, values);
        for (uint32_t y = 0; y < height; ++y)
        {
            for (uint32_t x = 0; x < width; ++x, pixels += 4)
                ComputePreparedPixel(prepared, x, y, width, height, pixels);
        }
    }

    int32_t SeedFromValue(float value)
    {
        // NaN is the one value that differs from itself.
        if (!(value == value))
            return 0;
        // As a float this limit is 2^31, so what passes is at most 2147483520 and fits. Converting
        // a float outside the range would be undefined.
        if (value >= 2147483647.0f)
            return INT32_MAX;
        if (value <= -2147483648.0f)
            return INT32_MIN;
        return int32_t(value);
    }
}
