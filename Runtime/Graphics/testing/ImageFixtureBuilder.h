#pragma once
// Test-only PNG and JPEG files written straight through libpng and libjpeg,
// so decoder tests do not depend on the engine's own encoders.
#include <cstdint>
#include <vector>

struct PngFixture
{
    int width = 4;
    int height = 4;
    // libpng colour type and bit depth.
    int colorType = 2;
    int bitDepth = 8;
    bool interlaced = false;
    // Palette entries (RGB) and their tRNS alphas, for colour type 3.
    std::vector<uint8_t> palette;
    std::vector<uint8_t> paletteAlpha;
    // Rows top-down in the file's own sample layout (16-bit samples big-endian).
    std::vector<uint8_t> rows;
};

std::vector<uint8_t> BuildPng(const PngFixture& fixture);
// RGB rows top-down.
std::vector<uint8_t> BuildJpeg(const uint8_t* rgb, int width, int height, int quality);
