/*
 * Works on RGBA32 texels in memory: it reorders channels, halves images, spreads colour into empty
 * texels and brightens albedo. An alpha of 0 marks a texel as empty throughout the dilation and
 * the boost. DilateAndDownsample ties the steps together: it copies the image into scratch memory,
 * runs the dilation passes between two buffers, halves the result in place and writes packed rows
 * to the output. An optional chart mask keeps colour from spreading between charts.
 */
#include "Runtime/GI/GITextureOperations.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GI/ChartMask.h"
#include "Runtime/Graphics/Image.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
    // Sums of the valid texels of one neighbourhood.
    struct Accumulation
    {
        float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;
        float validCount = 0.0f;

        // Colour is weighted by alpha, so faint texels pull the result less. Empty texels add
        // nothing and are not counted, which keeps them from lowering the average alpha.
        void Add(const ColorRGBA32& c)
        {
            const float alpha = float(c.a) / 255.0f;
            if (c.a != 0)
            {
                r += (float(c.r) / 255.0f) * alpha;
                g += (float(c.g) / 255.0f) * alpha;
                b += (float(c.b) / 255.0f) * alpha;
                validCount += 1.0f;
            }
            a += alpha;
        }

        // Colour is divided by the alpha sum and alpha by the number of valid texels. Two
        // neighbours with red 200 at alpha 255 and red 100 at alpha 128 give red 166 and alpha
        // 191, both cut down to whole numbers.
        void Write(ColorRGBA32* out) const
        {
            // The count holds whole numbers, so this means no valid texel. Returning here leaves
            // the output as it was and avoids dividing by a zero alpha sum.
            if (!(validCount > 0.5f))
                return;
            const float inverseAlpha = 1.0f / a;
            out->r = uint8_t(r * inverseAlpha * 255.0f);
            out->g = uint8_t(g * inverseAlpha * 255.0f);
            out->b = uint8_t(b * inverseAlpha * 255.0f);
            out->a = uint8_t((1.0f / validCount) * a * 255.0f);
        }
    };

    // The 3 x 3 block around (x, y) clipped to the image, in row order.
    int ClippedNeighbourhood(int x, int y, int width, int height, int pitch, int* offsets)
    {
        // The offsets are relative to the centre texel and include the centre itself. In an image
        // of at least 2 x 2, a corner gets 4 of them; the caller's array must have room for 9.
        int count = 0;
        for (int dy = -1; dy <= 1; ++dy)
        {
            if (y + dy < 0 || y + dy >= height)
                continue;
            for (int dx = -1; dx <= 1; ++dx)
                if (x + dx >= 0 && x + dx < width)
                    offsets[count++] = dy * pitch + dx;
        }
        return count;
    }

    void DilateTexel(const ColorRGBA32* source, ColorRGBA32* destination, size_t index, const int* offsets, int count,
                     const uint32_t* chartValues)
    {
        // A filled texel is copied unchanged; only empty ones are computed. The chart pointer is
        // moved to the same texel so that one set of offsets serves both arrays.
        if (source[index].a != 0)
            destination[index] = source[index];
        else if (chartValues != nullptr)
            Extrapolate(source + index, destination + index, offsets, count, chartValues + index);
        else
            Extrapolate(source + index, destination + index, offsets, count);
    }
}

void Swizzle(ColorRGBA32* pixels, int width, int height)
{
    if (pixels == nullptr || width <= 0 || height <= 0)
        return;
    const size_t count = size_t(width) * size_t(height);
    for (size_t i = 0; i < count; ++i)
    {
        const ColorRGBA32 c = pixels[i];
        // Rotates the channels by one place: (1, 2, 3, 4) becomes (2, 3, 4, 1).
        pixels[i] = ColorRGBA32(c.g, c.b, c.a, c.r);
    }
}

void Downsample(ColorRGBA32* pixels, int width, int height, int pitch)
{
    if (pixels == nullptr || pitch < width)
        return;
    // Output rows are packed at half the input pitch, so the caller must halve its pitch as well
    // before reading the result. An odd last row or column is dropped: 5 x 3 becomes 2 x 1.
    const int outPitch = pitch / 2;
    for (int oy = 0; oy < height / 2; ++oy)
    {
        const ColorRGBA32* row0 = pixels + size_t(2 * oy) * size_t(pitch);
        const ColorRGBA32* row1 = row0 + pitch;
        ColorRGBA32* out = pixels + size_t(oy) * size_t(outPitch);
        for (int ox = 0; ox < width / 2; ++ox)
        {
            // The four texels are copied out before the write because input and output share
            // memory. The output position never passes the block being read, so going forward
            // destroys no later input. The averages round down: 255, 255, 255 and 254 give 254.
            const ColorRGBA32 p0 = row0[2 * ox], p1 = row0[2 * ox + 1], p2 = row1[2 * ox], p3 = row1[2 * ox + 1];
            out[ox] = ColorRGBA32(uint8_t((p0.r + p1.r + p2.r + p3.r) >> 2), uint8_t((p0.g + p1.g + p2.g + p3.g) >> 2),
                                  uint8_t((p0.b + p1.b + p2.b + p3.b) >> 2), uint8_t((p0.a + p1.a + p2.a + p3.a) >> 2));
        }
    }
}

void Extrapolate(const ColorRGBA32* target, ColorRGBA32* out, const int* offsets, int count)
{
    Accumulation sum;
    for (int i = 0; i < count; ++i)
        sum.Add(target[offsets[i]]);
    sum.Write(out);
}

void Extrapolate(const ColorRGBA32* target, ColorRGBA32* out, const int* offsets, int count, const uint32_t* chartValues)
{
    Accumulation sum;
    // Entry 0 is the chart of the texel being filled, so neighbours from another chart are left
    // out. If none remain, the output is not written.
    for (int i = 0; i < count; ++i)
        if (chartValues[offsets[i]] == chartValues[0])
            sum.Add(target[offsets[i]]);
    sum.Write(out);
}

// Grows the filled area by one texel per call, since it reads only the source and never its own
// new values. On return the two pointers are swapped, so *source is the result and the next pass
// can be called with the same arguments. Rejected input returns before the swap. An empty texel
// without valid neighbours keeps what the destination held.
void Dilate(ColorRGBA32** source, ColorRGBA32** destination, int width, int height, int pitch, const ChartMask* mask)
{
    if (source == nullptr || destination == nullptr || *source == nullptr || *destination == nullptr || width <= 0 ||
        height <= 0 || pitch < width)
        return;
    const ColorRGBA32* from = *source;
    ColorRGBA32* to = *destination;
    // The mask's rows are packed: it matches only an image with packed rows.
    const uint32_t* chartValues = nullptr;
    if (mask != nullptr && mask->data != nullptr && mask->width == width && mask->height == height && pitch == width)
        chartValues = mask->data;

    // Interior texels share one neighbourhood and need no bounds test.
    const int interior[9] = {-pitch - 1, -pitch, -pitch + 1, -1, 0, 1, pitch - 1, pitch, pitch + 1};
    for (int y = 1; y < height - 1; ++y)
    {
        const size_t row = size_t(y) * size_t(pitch);
        for (int x = 1; x < width - 1; ++x)
            DilateTexel(from, to, row + size_t(x), interior, 9, chartValues);
    }
    // The border: first and last rows, then first and last columns between.
    int offsets[9];
    auto border = [&](int x, int y) {
        const int count = ClippedNeighbourhood(x, y, width, height, pitch, offsets);
        DilateTexel(from, to, size_t(y) * size_t(pitch) + size_t(x), offsets, count, chartValues);
    };
    for (int x = 0; x < width; ++x)
    {
        border(x, 0);
        // A single-row image has the same first and last row, which must not be handled twice. The
        // width test below does this for a single column.
        if (height > 1)
            border(x, height - 1);
    }
    for (int y = 1; y < height - 1; ++y)
    {
        border(0, y);
        if (width > 1)
            border(width - 1, y);
    }
    ColorRGBA32* swapped = *source;
    *source = *destination;
    *destination = swapped;
}

bool DilateAndDownsample(const ImageReference& image, int downsampleCount, int dilationPasses, ColorRGBA32* out,
                         const ChartMask* mask)
{
    if (out == nullptr || image.IsEmpty() || image.GetFormat() != kTexFormatRGBA32 || downsampleCount < 0)
        return false;
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    const size_t count = size_t(width) * size_t(height);

    // Small images keep their scratch buffers on the stack.
    const size_t kStackBytes = 1999;
    alignas(16) unsigned char stackBytes[kStackBytes + 1];
    const size_t bytes = 2 * count * sizeof(ColorRGBA32);
    // At 124 texels this is exactly 1999 and the stack is used; 125 texels go to the heap. The two
    // images then need at most 992 bytes.
    const bool onStack = 16 * count + 15 <= kStackBytes;
    void* scratch = onStack ? static_cast<void*>(stackBytes) : NORVO_MALLOC_ALIGNED(kMemTempAlloc, bytes, 16);
    if (scratch == nullptr)
        return false;
    ColorRGBA32* latest = static_cast<ColorRGBA32*>(scratch);
    ColorRGBA32* other = latest + count;
    // The copy fills the first image; a texel no pass fills keeps the
    // second's zeros.
    std::fill(other, other + count, ColorRGBA32());
    // Copied row by row because the image's rows may be spaced wider than its width, while the
    // scratch rows are packed. Packed rows are also what lets the mask match in Dilate.
    for (int y = 0; y < height; ++y)
        std::memcpy(latest + size_t(y) * size_t(width), image.GetRowPtr(y), size_t(width) * sizeof(ColorRGBA32));

    for (int pass = 0; pass < dilationPasses; ++pass)
        Dilate(&latest, &other, width, height, width, mask);
    // Past 31 halvings every size is 0.
    const int halvings = downsampleCount < 31 ? downsampleCount : 31;
    int w = width, h = height, pitch = width;
    for (int step = 0; step < halvings; ++step)
    {
        Downsample(latest, w, h, pitch);
        w /= 2;
        h /= 2;
        // Must follow the pitch that Downsample wrote with, or the next step would read the wrong
        // rows.
        pitch /= 2;
    }
    // The output needs room for the halved size only. If a side has shrunk to 0, nothing is copied
    // and the call still succeeds.
    for (int y = 0; y < h; ++y)
        std::memcpy(out + size_t(y) * size_t(w), latest + size_t(y) * size_t(pitch), size_t(w) * sizeof(ColorRGBA32));
    // Freed through the original pointer, because after an odd number of passes latest points into
    // the middle of the block.
    if (!onStack)
        NORVO_FREE(kMemTempAlloc, scratch);
    return true;
}

void BoostAlbedo(ColorRGBA32* pixels, int width, int height, int pitch, float boost)
{
    // Written as a negated comparison so that a NaN boost is rejected along with zero and negative
    // values.
    if (pixels == nullptr || width <= 0 || height <= 0 || pitch < width || !(boost > 0.0f))
        return;
    // A boost above 1 gives an exponent below 1 and brightens the middle values: with boost 2, 64
    // becomes 127. The ends 0 and 255 stay fixed, and alpha is not touched.
    const float exponent = 1.0f / boost;
    auto boosted = [exponent](uint8_t c) { return uint8_t(255.0f * std::pow(float(c) / 255.0f, exponent)); };
    for (int y = 0; y < height; ++y)
    {
        ColorRGBA32* row = pixels + size_t(y) * size_t(pitch);
        for (int x = 0; x < width; ++x)
        {
            ColorRGBA32& c = row[x];
            if (c.a == 0)
                continue;
            c.r = boosted(c.r);
            c.g = boosted(c.g);
            c.b = boosted(c.b);
        }
    }
}
