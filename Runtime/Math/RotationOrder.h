#pragma once
// Order in which the three elementary rotations about the fixed X, Y and Z
// axes are applied to a column vector; kRotationOrderXYZ applies X first.
#include "Runtime/Utilities/LogAssert.h"
#include <cstdint>

namespace math
{
enum RotationOrder : int32_t
{
    kRotationOrderXYZ = 0,
    kRotationOrderXZY = 1,
    kRotationOrderYZX = 2,
    kRotationOrderYXZ = 3,
    kRotationOrderZXY = 4,
    kRotationOrderZYX = 5,
    kRotationOrderLast = kRotationOrderZYX,
    kRotationOrderDefault = kRotationOrderZXY
};

const int kRotationOrderCount = kRotationOrderLast + 1;

// Orders come from serialized curves and script calls; an unknown one is
// used as the default so that per-order tables are never read out of range.
inline RotationOrder ValidateRotationOrder(int order)
{
    if (order >= 0 && order < kRotationOrderCount)
        return (RotationOrder)order;
    AssertString("Invalid rotation order: the default order ZXY is used instead");
    return kRotationOrderDefault;
}
} // namespace math
