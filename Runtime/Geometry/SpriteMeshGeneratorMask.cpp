// The corner mask of a sprite image: alpha threshold and dilation.
#include "Runtime/Geometry/SpriteMeshGenerator.h"
#include <algorithm>
#include <bit>
#include <climits>

// Works in two grids: first one bit per pixel, which is thresholded and dilated, then one bit per
// pixel corner. The threshold is strict: with a tolerance of 0 an alpha of 1 is solid, and with
// 255 nothing is.
SpriteMeshGenerator::mask::mask(const ColorRGBA32* pixels, int w, int h, uint8_t alphaTolerance, unsigned int extrude)
{
    // A negative size cast to size_t would become huge. As zero it gives a mask of one clear
    // corner.
    if (w < 0 || h < 0)
        w = h = 0;
    const size_t pixelCount = (size_t)w * (size_t)h;
    // The members hold the pixel size for now, because dilate and mdist take their grid from them;
    // they grow to the corner size only after that.
    width = w;
    height = h;

    dynamic_bitset solid(pixelCount, kMemDefault);
    if (pixels != nullptr)
    {
        for (size_t i = 0; i < pixelCount; ++i)
        {
            if (pixels[i].a > alphaTolerance)
                solid.set(i);
        }
    }
    // Capped because dilate takes an int, and a larger value could arrive as a negative distance
    // that sets nothing.
    if (extrude != 0)
        dilate((int)std::min<unsigned int>(extrude, INT_MAX), solid);

    width = w + 1;
    height = h + 1;
    bits.resize((size_t)width * (size_t)height);
    bits.clear();
    for (int y = 0; y < h; ++y)
    {
        for (int x = 0; x < w; ++x)
        {
            // Neighbouring solid pixels share corners: a solid 10 x 10 image sets 11 * 11 = 121 of
            // them.
            if (!solid.test((size_t)x + (size_t)y * (size_t)w))
                continue;
            set(x, y, true);
            set(x + 1, y, true);
            set(x, y + 1, true);
            set(x + 1, y + 1, true);
        }
    }
}

// Distances are measured before any bit is set, so new pixels do not spread further. One pixel
// dilated by 1 becomes a plus of five.
bool SpriteMeshGenerator::mask::dilate(int distance, dynamic_bitset& pixels) const
{
    if (width == 0 || height == 0)
        return false;
    const size_t count = (size_t)width * (size_t)height;
    dynamic_array<unsigned int> distances(kMemDefault);
    distances.resize_uninitialized(count);
    if (distances.size() != count)
        return false;
    mdist(distances.data(), pixels);
    // Without any solid pixel every distance stays at the "far" value, which
    // is no distance at all: an empty image must not grow solid.
    const unsigned int far = (unsigned int)width + (unsigned int)height;
    for (size_t i = 0; i < count; ++i)
    {
        if (distance >= 0 && distances[i] <= (unsigned int)distance && distances[i] < far)
            pixels.set(i);
    }
    return true;
}

// Fills out with city-block distances to the nearest solid pixel in two sweeps. The first writes
// every entry and carries distances right and down, the second carries them left and up. In a row
// of four with only x = 2 solid, far is 5: the first sweep gives 5, 5, 0, 1 and the second 2, 1,
// 0, 1.
bool SpriteMeshGenerator::mask::mdist(unsigned int* out, const dynamic_bitset& pixels) const
{
    if (out == nullptr)
        return false;
    const int w = width;
    const int h = height;
    const unsigned int far = (unsigned int)w + (unsigned int)h;
    for (int y = 0; y < h; ++y)
    {
        for (int x = 0; x < w; ++x)
        {
            const size_t i = (size_t)x + (size_t)y * (size_t)w;
            if (pixels.test(i))
            {
                out[i] = 0;
                continue;
            }
            unsigned int value = far;
            if (y > 0)
                value = std::min(value, out[i - w] + 1);
            if (x > 0)
                value = std::min(value, out[i - 1] + 1);
            out[i] = value;
        }
    }
    for (int y = h - 1; y >= 0; --y)
    {
        for (int x = w - 1; x >= 0; --x)
        {
            const size_t i = (size_t)x + (size_t)y * (size_t)w;
            if (y < h - 1)
                out[i] = std::min(out[i], out[i + w] + 1);
            if (x < w - 1)
                out[i] = std::min(out[i], out[i + 1] + 1);
        }
    }
    return true;
}

void SpriteMeshGenerator::mask::set(int x, int y, bool value)
{
    if (inside(x, y))
        bits.set(index(x, y), value);
}

void SpriteMeshGenerator::mask::toggle(int x, int y)
{
    if (inside(x, y))
        bits.set(index(x, y), !bits.test(index(x, y)));
}

// Gives the set corner with the smallest y, and the smallest x within that row. With a width of
// 11, bit 25 is x = 3, y = 2. When nothing is set, x and y keep their values.
bool SpriteMeshGenerator::mask::find_first(int& x, int& y) const
{
    const dynamic_bitset::block_type* blocks = bits.blocks();
    for (size_t b = 0; b < bits.num_blocks(); ++b)
    {
        // Skips whole empty blocks, and ensures that countr_zero below finds a set bit.
        if (blocks[b] == 0)
            continue;
        const size_t bit = b * dynamic_bitset::kBitsPerBlock + (size_t)std::countr_zero(blocks[b]);
        x = (int)(bit % (size_t)width);
        y = (int)(bit / (size_t)width);
        return true;
    }
    return false;
}
