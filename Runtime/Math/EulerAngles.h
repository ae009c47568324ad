#pragma once
// The range every Euler conversion returns its angles in.
#include "Runtime/Math/Vector3.h"

// Brings a converted angle from (-2pi, 2pi) into [-0.0001, 2pi - 0.0001]; the
// small margin keeps angles that only rounding made negative as they are.
inline float WrapEulerAngle(float angle)
{
    if (angle < -0.0001F)
        return angle + kTwoPI;
    if (angle > 6.2830853F)
        return angle - kTwoPI;
    return angle;
}

inline Vector3f WrapEulerAngles(const Vector3f& euler)
{
    return Vector3f(WrapEulerAngle(euler.x), WrapEulerAngle(euler.y), WrapEulerAngle(euler.z));
}
