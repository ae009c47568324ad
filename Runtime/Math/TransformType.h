#pragma once
// Scale classification of a matrix; other subsystems add flag bits above
// these values, so combine them bitwise.
#include <cstdint>

enum TransformType : int32_t
{
    kTransformNoScale = 0,
    kTransformUniformScale = 1,
    kTransformNonUniformScale = 2,
    // Beside the scale bits: an odd number of mirrored axes.
    kTransformOddNegativeScale = 4,

    // The names the transform hierarchy uses for the same bits.
    kNoScaleTransform = kTransformNoScale,
    kUniformScaleTransform = kTransformUniformScale,
    kNonUniformScaleTransform = kTransformNonUniformScale,
    kOddNegativeScaleTransform = kTransformOddNegativeScale
};
