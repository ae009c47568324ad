#include "Runtime/Terrain/PerlinNoise/PerlinNoise.h"
#include "Runtime/Math/FloatConversion.h"

#include <cmath>

namespace
{
// The reference permutation of improved noise, written twice so that a
// lattice index plus one never needs wrapping.
#define NORVO_PERLIN_PERMUTATION                                                                            \
    151, 160, 137, 91, 90, 15, 131, 13, 201, 95, 96, 53, 194, 233, 7, 225, 140, 36, 103, 30, 69, 142, 8, 99,  \
    37, 240, 21, 10, 23, 190, 6, 148, 247, 120, 234, 75, 0, 26, 197, 62, 94, 252, 219, 203, 117, 35, 11, 32, \
    57, 177, 33, 88, 237, 149, 56, 87, 174, 20, 125, 136, 171, 168, 68, 175, 74, 165, 71, 134, 139, 48, 27,  \
    166, 77, 146, 158, 231, 83, 111, 229, 122, 60, 211, 133, 230, 220, 105, 92, 41, 55, 46, 245, 40, 244,    \
    102, 143, 54, 65, 25, 63, 161, 1, 216, 80, 73, 209, 76, 132, 187, 208, 89, 18, 169, 200, 196, 135, 130,  \
    116, 188, 159, 86, 164, 100, 109, 198, 173, 186, 3, 64, 52, 217, 226, 250, 124, 123, 5, 202, 38, 147,    \
    118, 126, 255, 82, 85, 212, 207, 206, 59, 227, 47, 16, 58, 17, 182, 189, 28, 42, 223, 183, 170, 213,     \
    119, 248, 152, 2, 44, 154, 163, 70, 221, 153, 101, 155, 167, 43, 172, 9, 129, 22, 39, 253, 19, 98, 108,  \
    110, 79, 113, 224, 232, 178, 185, 112, 104, 218, 246, 97, 228, 251, 34, 242, 193, 238, 210, 144, 12,     \
    191, 179, 162, 241, 81, 51, 145, 235, 249, 14, 239, 107, 49, 192, 214, 31, 181, 199, 106, 157, 184, 84,  \
    204, 176, 115, 121, 50, 45, 127, 4, 150, 254, 138, 236, 205, 93, 222, 114, 67, 29, 24, 72, 243, 141,     \
    128, 195, 78, 66, 215, 61, 156, 180

const int kPermutation[512] = {NORVO_PERLIN_PERMUTATION, NORVO_PERLIN_PERMUTATION};
#undef NORVO_PERLIN_PERMUTATION

float Fade(float t)
{
    return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f);
}

// Dot product of (a, b, 0) with one of the twelve edge gradients (and four
// repeats) picked by the hash's low four bits.
float Gradient(int hash, float a, float b)
{
    int k = hash & 15;
    float g1 = k < 8 ? a : b;
    float g2 = k < 4 ? b : (k == 12 || k == 14 ? a : 0.0f);
    return ((hash & 1) ? -g1 : g1) + ((hash & 2) ? -g2 : g2);
}
} // namespace

float PerlinNoise::Noise(float x, float y)
{
    // The lattice index comes from a float, which would not fit an int for
    // huge or non-finite coordinates.
    if (!std::isfinite(x) || !std::isfinite(y))
        return 0.0f;

    x = std::fabs(x);
    y = std::fabs(y);
    float xWhole = std::floor(x);
    float yWhole = std::floor(y);
    int X = (int)std::fmod(xWhole, 256.0f);
    int Y = (int)std::fmod(yWhole, 256.0f);
    float fx = x - xWhole;
    float fy = y - yWhole;

    float u = Fade(fx < 1.0f ? fx : 1.0f);
    float v = Fade(fy < 1.0f ? fy : 1.0f);

    const int* p = kPermutation;
    int h00 = p[p[p[X] + Y]];
    int h10 = p[p[p[X + 1] + Y]];
    int h01 = p[p[p[X] + Y + 1]];
    int h11 = p[p[p[X + 1] + Y + 1]];

    return Lerp(Lerp(Gradient(h00, fx, fy), Gradient(h10, fx - 1.0f, fy), u),
                Lerp(Gradient(h01, fx, fy - 1.0f), Gradient(h11, fx - 1.0f, fy - 1.0f), u), v);
}
