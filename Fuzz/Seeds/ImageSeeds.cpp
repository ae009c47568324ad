// Seeds of the image decoders: PNG files of every colour type, depth and
// interlacing, JPEG files in both subsamplings, and files whose header
// claims sizes far beyond their bytes.
#include "Fuzz/Seeds/SeedSet.h"
#include "Runtime/Graphics/testing/ImageFixtureBuilder.h"
#include <zlib.h>

namespace
{
    SeedBytes WithLayout(std::uint8_t control, const std::vector<std::uint8_t>& file)
    {
        SeedBytes out{control};
        out.insert(out.end(), file.begin(), file.end());
        return out;
    }

    PngFixture Fixture(int width, int height, int colorType, int bitDepth, bool interlaced)
    {
        static const int kChannels[7] = {1, 0, 3, 1, 2, 0, 4};
        PngFixture fixture;
        fixture.width = width;
        fixture.height = height;
        fixture.colorType = colorType;
        fixture.bitDepth = bitDepth;
        fixture.interlaced = interlaced;
        const int bits = kChannels[colorType] * bitDepth;
        const size_t rowBytes = (size_t(width) * size_t(bits) + 7) / 8;
        for (size_t i = 0; i < rowBytes * size_t(height); ++i)
            fixture.rows.push_back(std::uint8_t(i * 37 + 11));
        if (colorType == 3)
        {
            for (int i = 0; i < (1 << bitDepth) * 3; ++i)
                fixture.palette.push_back(std::uint8_t(i * 5));
            fixture.paletteAlpha = {0, 128, 255};
        }
        return fixture;
    }

    // The PNG's IHDR with another size and a matching CRC.
    std::vector<std::uint8_t> Resized(std::vector<std::uint8_t> file, std::uint32_t width, std::uint32_t height)
    {
        for (int i = 0; i < 4; ++i)
        {
            file[16 + i] = std::uint8_t(width >> (24 - 8 * i));
            file[20 + i] = std::uint8_t(height >> (24 - 8 * i));
        }
        const std::uint32_t crc = std::uint32_t(crc32(0, file.data() + 12, 17));
        for (int i = 0; i < 4; ++i)
            file[29 + i] = std::uint8_t(crc >> (24 - 8 * i));
        return file;
    }
}

void WriteImageSeeds(SeedSet& seeds)
{
    struct Kind
    {
        const char* name;
        int colorType, bitDepth;
    };
    const Kind kinds[] = {{"grey1", 0, 1}, {"grey8", 0, 8}, {"grey16", 0, 16}, {"rgb8", 2, 8}, {"rgb16", 2, 16}, {"palette2", 3, 2},
                          {"palette8", 3, 8}, {"greyalpha8", 4, 8}, {"rgba8", 6, 8}, {"rgba16", 6, 16}};
    for (const Kind& kind : kinds)
    {
        for (int interlaced = 0; interlaced < 2; ++interlaced)
        {
            const std::vector<std::uint8_t> file = BuildPng(Fixture(9, 7, kind.colorType, kind.bitDepth, interlaced != 0));
            const std::string name = std::string("png-") + kind.name + (interlaced ? "-interlaced" : "");
            seeds.AddValid(name, WithLayout(std::uint8_t(interlaced * 8), file));
        }
    }
    const std::vector<std::uint8_t> rgb = BuildPng(Fixture(16, 16, 2, 8, false));
    seeds.AddValid("png-rgb-into-rgb24", WithLayout(3, rgb));
    seeds.AddValid("png-short-rows", WithLayout(16 + 1, rgb));
    seeds.AddHostile("png-claims-1000000-square", WithLayout(0, Resized(rgb, 1000000, 1000000)));
    seeds.AddHostile("png-claims-4096-square", WithLayout(0, Resized(rgb, 4096, 4096)));

    std::vector<std::uint8_t> pixels(size_t(40) * 24 * 3);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = std::uint8_t(i * 13);
    for (int quality : {10, 90, 100})
    {
        const std::vector<std::uint8_t> jpeg = BuildJpeg(pixels.data(), 40, 24, quality);
        for (std::uint8_t layout = 0; layout < 6; ++layout)
            seeds.AddValid("jpeg-q" + std::to_string(quality) + "-layout" + std::to_string(layout), WithLayout(layout, jpeg));
    }
    std::vector<std::uint8_t> huge = BuildJpeg(pixels.data(), 40, 24, 75);
    // The SOF0 segment's height and width: 65500 each.
    for (size_t i = 2; i + 9 < huge.size(); ++i)
    {
        if (huge[i] == 0xFF && huge[i + 1] == 0xC0)
        {
            huge[i + 5] = 0xFF;
            huge[i + 6] = 0xDC;
            huge[i + 7] = 0xFF;
            huge[i + 8] = 0xDC;
            break;
        }
    }
    seeds.AddHostile("jpeg-claims-65500-square", WithLayout(0, huge));
    seeds.AddHostile("jpeg-short-rows", WithLayout(16, BuildJpeg(pixels.data(), 40, 24, 75)));
}
