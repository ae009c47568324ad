#pragma once
// The order in which three rotations about the fixed X, Y and Z axes apply to
// a column vector: in kRotationOrderXYZ X turns first and Z last, so its
// quaternion is qZ*qY*qX.
#include "Runtime/Utilities/LogAssert.h"

namespace math
{
enum RotationOrder
{
    kRotationOrderXYZ = 0,
    kRotationOrderXZY = 1,
    kRotationOrderYZX = 2,
    kRotationOrderYXZ = 3,
    kRotationOrderZXY = 4,
    kRotationOrderZYX = 5,
    kRotationOrderCount = 6,
    kRotationOrderDefault = kRotationOrderZXY
};

// Orders index per-order tables, so one outside 0..5 is reported and replaced
// by the default instead of reading past them.
inline RotationOrder ValidRotationOrder(int order)
{
    if (order >= 0 && order < kRotationOrderCount)
        return (RotationOrder)order;
    AssertString("Rotation order out of range; using ZXY");
    return kRotationOrderDefault;
}
} // namespace math
