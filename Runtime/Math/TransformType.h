#pragma once
// Scale classification of a matrix; other subsystems add flag bits above
// these values, so combine them bitwise.
#include <cstdint>

enum TransformType : int32_t
{
    kTransformNoScale = 0,
    kTransformUniformScale = 1,
    kTransformNonUniformScale = 2
};
