// The pixel engine against its peers: 4096 × 4096 same-format copies and
// channel permutes against memcpy of the source bytes, and a 2:1 bilinear
// shrink of a 2048 × 2048 RGBA32 image against stb_image_resize. A widening
// is also held against memcpy of as many bytes as it writes. Prints:
//   bench <name>[-vs-written-bytes]: <peer time / ours> (±<spread>; ours <ms> ms, <peer> <ms> ms)
#include "Benchmarks/RoundComparison.h"
#include "Runtime/Graphics/GfxImage/BlitterInteger.h"
#include "Runtime/Graphics/Image.h"
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#define STB_IMAGE_RESIZE_IMPLEMENTATION
#include <stb/stb_image_resize.h>

namespace
{
    void FillPattern(ImageReference& image)
    {
        uint32_t state = 12345;
        for (int y = 0; y < image.GetHeight(); ++y)
        {
            uint8_t* row = image.GetRowPtr(y);
            for (int i = 0; i < image.GetRowBytes(); ++i)
            {
                state = state * 1664525u + 1013904223u;
                row[i] = uint8_t(state >> 24);
            }
        }
    }

    void BenchAgainstMemcpy(const char* name, TextureFormat sourceFormat, TextureFormat destFormat)
    {
        const int size = 4096;
        Image source(size, size, sourceFormat), dest(size, size, destFormat);
        FillPattern(source);
        const size_t sourceBytes = size_t(source.GetRowBytes()) * size;
        const size_t destBytes = size_t(dest.GetRowBytes()) * size;
        std::vector<uint8_t> copy(sourceBytes), destCopy(destBytes);
        BenchCandidate ours{[&] { prcore::BlitImage(source, dest, ImageReference::BLIT_COPY); }};
        BenchCandidate peer{[&] { std::memcpy(copy.data(), source.GetImageData(), sourceBytes); }};
        // A widening writes more than memcpy of its source moves: the copy
        // of as many bytes as it writes is the floor it can reach.
        BenchCandidate floor{[&] { std::memcpy(destCopy.data(), dest.GetImageData(), destBytes); }};
        ours.run();
        peer.run();
        floor.run();
        if (destBytes > sourceBytes)
            MeasureRounds(7, {&ours, &peer, &floor});
        else
            MeasureRounds(7, ours, peer);
        ReportRounds(name, ours, "memcpy", peer);
        if (destBytes > sourceBytes)
            ReportRounds((std::string(name) + "-vs-written-bytes").c_str(), ours, "memcpy", floor);
    }

    void BenchBilinearAgainstStb()
    {
        const int size = 2048, half = size / 2;
        Image source(size, size, kTexFormatRGBA32), ours(half, half, kTexFormatRGBA32), theirs(half, half, kTexFormatRGBA32);
        FillPattern(source);
        BenchCandidate oursRun{[&] { prcore::BlitImage(source, ours, ImageReference::BLIT_BILINEAR_SCALE); }};
        BenchCandidate stbRun{[&] {
            stbir_resize_uint8(source.GetImageData(), size, size, source.GetRowBytes(), theirs.GetImageData(), half, half,
                               theirs.GetRowBytes(), 4);
        }};
        oursRun.run();
        stbRun.run();
        MeasureRounds(7, oursRun, stbRun);
        ReportRounds("image-bilinear-2to1-rgba32", oursRun, "stb_image_resize", stbRun);
    }
}

int main()
{
    BenchAgainstMemcpy("image-copy-argb32", kTexFormatARGB32, kTexFormatARGB32);
    BenchAgainstMemcpy("image-rgba32-to-argb32", kTexFormatRGBA32, kTexFormatARGB32);
    BenchAgainstMemcpy("image-rgb24-to-argb32", kTexFormatRGB24, kTexFormatARGB32);
    BenchAgainstMemcpy("image-rgb565-to-argb32", kTexFormatRGB565, kTexFormatARGB32);
    BenchBilinearAgainstStb();
    return 0;
}
