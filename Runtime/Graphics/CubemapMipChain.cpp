// The two top-level services: the spherical-harmonic (irradiance) filter and
// the filtered mip chain of glossy reflection cube maps.
#include "Runtime/Graphics/CubemapProcessor.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Utilities/LogAssert.h"
#include <algorithm>
#include <cmath>

// Blurs a cube map in two ways. SHFilterCubeMap reduces the source to 25 spherical-harmonic
// coefficients and evaluates them again in the destination. FilterCubeMapMipChain copies level 0,
// then filters source level n - 1 into destination level n and blends the seams. Both rely on the
// normalizer cube in a PrecomputeContext, which has to be rebuilt whenever the face size changes;
// the harmonic filter overwrites its caller's context, while the mip chain owns one.
ProfilerInformation gCubemapProcessorConvolution("CubemapProcessor.Convolution", kGroupOther);
ProfilerInformation gCubemapProcessorConvolutionJob("CubemapProcessor.ConvolutionJob", kGroupOther);

// Cosine-lobe factors in the output order of EvalSHBasis: bands 0 to 4 take 1, 3, 5, 7 and 9
// entries. Band 3 is zero, so coefficients 9 to 15 are projected but add nothing.
const double SHBandFactor[25] = {
    1.0,
    2.0 / 3.0, 2.0 / 3.0, 2.0 / 3.0,
    0.25, 0.25, 0.25, 0.25, 0.25,
    0, 0, 0, 0, 0, 0, 0,
    -1.0 / 24.0, -1.0 / 24.0, -1.0 / 24.0, -1.0 / 24.0, -1.0 / 24.0, -1.0 / 24.0, -1.0 / 24.0, -1.0 / 24.0, -1.0 / 24.0,
};

// Order m of band l lands at index l * l + l + m, so band 2, order 0 is out[6]. The direction must
// have unit length, because constants such as the -1 in 3 * z2 - 1 stand for x2 + y2 + z2.
void EvalSHBasis(const float* direction, double* out)
{
    static const double sqrtPi = 1.7724538509055159;
    const double x = direction[0], y = direction[1], z = direction[2];
    const double x2 = x * x, y2 = y * y, z2 = z * z;
    out[0] = 1.0 / (2.0 * sqrtPi);
    const double c1 = std::sqrt(3.0) / (2.0 * sqrtPi);
    out[1] = -c1 * y;
    out[2] = c1 * z;
    out[3] = -c1 * x;
    const double c2 = std::sqrt(15.0) / (2.0 * sqrtPi);
    out[4] = c2 * x * y;
    out[5] = -c2 * y * z;
    out[6] = std::sqrt(5.0) / (4.0 * sqrtPi) * (3.0 * z2 - 1.0);
    out[7] = -c2 * x * z;
    out[8] = std::sqrt(15.0) / (4.0 * sqrtPi) * (x2 - y2);
    const double c33 = std::sqrt(70.0) / (8.0 * sqrtPi);
    const double c31 = std::sqrt(42.0) / (8.0 * sqrtPi);
    out[9] = -c33 * y * (3.0 * x2 - y2);
    out[10] = std::sqrt(105.0) / (2.0 * sqrtPi) * x * y * z;
    out[11] = -c31 * y * (5.0 * z2 - 1.0);
    out[12] = std::sqrt(7.0) / (4.0 * sqrtPi) * z * (5.0 * z2 - 3.0);
    out[13] = -c31 * x * (5.0 * z2 - 1.0);
    out[14] = std::sqrt(105.0) / (4.0 * sqrtPi) * z * (x2 - y2);
    out[15] = -c33 * x * (x2 - 3.0 * y2);
    const double c43 = 3.0 * std::sqrt(70.0) / (8.0 * sqrtPi);
    const double c41 = 3.0 * std::sqrt(10.0) / (8.0 * sqrtPi);
    out[16] = 3.0 * std::sqrt(35.0) / (4.0 * sqrtPi) * x * y * (x2 - y2);
    out[17] = -c43 * y * z * (3.0 * x2 - y2);
    out[18] = 3.0 * std::sqrt(5.0) / (4.0 * sqrtPi) * x * y * (7.0 * z2 - 1.0);
    out[19] = -c41 * y * z * (7.0 * z2 - 3.0);
    out[20] = 3.0 / (16.0 * sqrtPi) * (35.0 * z2 * z2 - 30.0 * z2 + 3.0);
    out[21] = -c41 * x * z * (7.0 * z2 - 3.0);
    out[22] = 3.0 * std::sqrt(5.0) / (8.0 * sqrtPi) * (x2 - y2) * (7.0 * z2 - 1.0);
    out[23] = -c43 * x * z * (x2 - 3.0 * y2);
    out[24] = 3.0 * std::sqrt(35.0) / (16.0 * sqrtPi) * (x2 * x2 - 6.0 * x2 * y2 + y2 * y2);
}

// The source is read in full before the destination is written. With solid-angle weights a
// constant colour c survives: coefficient 0 is c * 4 pi / (2 sqrt pi), and basis value 1 / (2 sqrt
// pi) turns it back into c.
void SHFilterCubeMap(const CImageSurface* source, CImageSurface* destination, bool useSolidAngle, int fixupMode,
                     PrecomputeContext& context)
{
    const int sourceSize = source[0].width, destSize = destination[0].width;
    BuildNormalizerSolidAngleCubemap(sourceSize, context.normalizer, fixupMode);
    double coefficients[4][25] = {};
    double totalWeight = 0.0;
    double basis[25];
    for (int face = 0; face < 6; ++face)
    {
        // A face whose allocation failed adds no weight either, so the average covers just the
        // faces that were read.
        if (context.normalizer[face].data == nullptr)
            continue;
        const int channels = source[face].channels;
        for (int y = 0; y < sourceSize; ++y)
            for (int x = 0; x < sourceSize; ++x)
            {
                const float* n = GetSurfaceTexelPtr(context.normalizer[face], x, y);
                const double weight = useSolidAngle ? double(n[3]) : 1.0;
                EvalSHBasis(n, basis);
                const float* texel = GetSurfaceTexelPtr(source[face], x, y);
                const double color[4] = {texel[0], texel[1], texel[2], channels >= 4 ? double(texel[3]) : 1.0};
                for (int k = 0; k < 25; ++k)
                    for (int c = 0; c < 4; ++c)
                        coefficients[c][k] += color[c] * basis[k] * weight;
                totalWeight += weight;
            }
    }
    // With no face sampled the destination keeps its old contents.
    if (totalWeight == 0.0)
        return;
    // Makes the weights sum to 4 pi, the area of the unit sphere: unweighted faces of size 4 have
    // 96 texels, so one counts for about 0.131.
    const double normalise = 12.566370614359172 / totalWeight;
    for (auto& channel : coefficients)
        for (double& coefficient : channel)
            coefficient *= normalise;

    BuildNormalizerSolidAngleCubemap(destSize, context.normalizer, fixupMode);
    for (int face = 0; face < 6; ++face)
    {
        if (context.normalizer[face].data == nullptr)
            continue;
        const int channels = destination[face].channels;
        for (int y = 0; y < destSize; ++y)
            for (int x = 0; x < destSize; ++x)
            {
                EvalSHBasis(GetSurfaceTexelPtr(context.normalizer[face], x, y), basis);
                float* texel = GetSurfaceTexelPtr(destination[face], x, y);
                for (int c = 0; c < std::min(channels, 4); ++c)
                {
                    if (c == 3 && channels < 4)
                        break;
                    float value = 0.0f;
                    for (int k = 0; k < 25; ++k)
                        value += float(coefficients[c][k] * basis[k] * SHBandFactor[k]);
                    texel[c] = value;
                }
            }
    }
}

void GetMipLevelFilter(const CubemapgenOptions& options, int level, float angleCurveExponent, float* specularPower,
                       float* filterAngle)
{
    const float angle = options.filterAngles[level];
    // For cosine power the field is the exponent itself, and the full 180 degrees leave the
    // falloff to it.
    if (options.filterType == kCubemapFilterCosinePower)
    {
        *specularPower = std::min(angle, 4096.0f);
        *filterAngle = 180.0f;
        return;
    }
    // Wider cones give lower powers. With a curve exponent of 1, 180 degrees gives width 1 and
    // power 0, and 90 degrees gives width 0.5 and power 2 / 0.0625 - 2 = 30.
    const float width = std::pow(angle / 180.0f, 1.0f / angleCurveExponent);
    *specularPower = 2.0f / (width * width * width * width) - 2.0f;
    *filterAngle = angle;
}

// Both arrays hold six faces per level, level after level. Each filtered level reads the source,
// not the destination level before it, so blur does not build up along the chain.
void FilterCubeMapMipChain(const CImageSurface* source, CImageSurface* destination, int levelCount,
                           const CubemapgenOptions& options, float angleCurveExponent)
{
    AssertMsg(levelCount <= kCubemapMaxMipLevels, "A filtered cube mip chain has at most 17 levels");
    // Keeps level inside filterAngles should execution go on past the assert.
    levelCount = std::min(levelCount, kCubemapMaxMipLevels);
    PROFILER_AUTO(gCubemapProcessorConvolution);
    PrecomputeContext context;
    for (int level = 0; level < levelCount; ++level)
    {
        ProgressContext progress = {options.progressCallback, options.progressUserData, float(level) / float(levelCount),
                                    float(level) / float(levelCount) + 1.0f / float(levelCount)};
        float specularPower, angle;
        GetMipLevelFilter(options, level, angleCurveExponent, &specularPower, &angle);
        // Directions, filter and seam blend have to agree on the mode, so one value serves all
        // three.
        const int mode = level >= options.fixupStartLevel ? options.fixupMode : 0;
        CImageSurface* destLevel = destination + 6 * level;
        if (level == 0)
        {
            for (int face = 0; face < 6; ++face)
            {
                const CImageSurface& s = source[face];
                CImageSurface& d = destLevel[face];
                // The views describe unpadded rows of four floats per texel, so level 0 surfaces
                // need four channels.
                ImageReference sourceView(s.width, s.height, int(GetRowBytesFromWidthAndFormat(s.width, kTexFormatARGBFloat)),
                                          kTexFormatARGBFloat, s.data);
                ImageReference destView(d.width, d.height, int(GetRowBytesFromWidthAndFormat(d.width, kTexFormatARGBFloat)),
                                        kTexFormatARGBFloat, d.data);
                destView.BlitImage(sourceView, ImageReference::kColorSpaceLinear, ImageReference::BLIT_BILINEAR_SCALE);
            }
            continue;
        }
        const CImageSurface* sourceLevel = source + 6 * (level - 1);
        const int sourceSize = sourceLevel[0].width;
        const float texelAngle = std::atan2(1.0f, float(sourceSize)) * 57.29578f;
        // The lower bound is half a texel seen at the face centre, about 0.9 degrees for size 64
        // and 45 for size 1; the upper bound is a hemisphere.
        const float halfAngle = std::min(90.0f, std::max(texelAngle, angle * 0.5f));
        BuildAngleWeightLUT(context.angleWeightLUT, context.angleWeightLUTSize, options.filterType, halfAngle, specularPower);
        // The weight table and this cube depend on the level's size, power and mode, so both are
        // refreshed before the filter gets the context.
        BuildNormalizerSolidAngleCubemap(sourceSize, context.normalizer, mode);
        FilterCubeSurfaces(sourceLevel, destLevel, angle, options.filterType, options.useSolidAngle, specularPower,
                           options.reserved, mode, options.maxExtent, options.texelAngleScale, context, progress);
        FixupCubeEdges(destLevel, mode, options.fixupWidth);
    }
}
