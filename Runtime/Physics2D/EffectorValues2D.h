#pragma once
// The limits and small enumerations the 2D effectors share, and their one
// clamping rule.
#include "Runtime/Math/FloatConversion.h"
#include <cstdint>

// Where a force is applied or taken from.
enum EffectorSelection2D : uint8_t
{
    kEffectorSelectionRigidbody = 0,
    kEffectorSelectionCollider = 1
};

// The point effector's distance law.
enum EffectorForceMode2D : uint8_t
{
    kEffectorForceModeConstant = 0,
    kEffectorForceModeInverseLinear = 1,
    kEffectorForceModeInverseSquared = 2
};

const float kEffector2DMaxValue = 1000000.0F;
const float kEffector2DMaxAngle = 359.9999F;
const float kEffector2DDegreesToRadians = 0.0174532924F;

// Below the lower limit gives the lower limit, otherwise the smaller of the
// value and the upper limit.
inline float ClampEffectorValue2D(float value, float low, float high)
{
    return value < low ? low : (value < high ? value : high);
}

// A setter's store: the clamped value (infinities included), or nothing for NaN.
// True when the value was stored.
inline bool StoreEffectorValue2D(float& field, float value, float low, float high)
{
    if (IsNAN(value))
        return false;
    field = ClampEffectorValue2D(value, low, high);
    return true;
}

// A stored value as the consistency check leaves it: a NaN takes its default
// back, infinities clamp.
inline float CheckedEffectorValue2D(float value, float low, float high, float fallback)
{
    return IsNAN(value) ? fallback : ClampEffectorValue2D(value, low, high);
}
