#pragma once
// Test support: curve settings, a turned emitter and vector comparison the
// particle suites share.
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/ParticleSystem/ParticleSystemCurves.h"

// A random pick between two constants.
inline void SetCurveToTwoConstants(MinMaxCurve& curve, float low, float high)
{
    curve.minMaxState = kMMCTwoConstants;
    SetPolynomialCurveToValue(curve.editorCurves.min, curve.polyCurves.min, low);
    SetPolynomialCurveToValue(curve.editorCurves.max, curve.polyCurves.max, high);
    curve.SetScalar(1.0F);
}

// 0 to 1 over the normalized time.
inline void SetCurveToLinear(MinMaxCurve& curve)
{
    curve.minMaxState = kMMCCurve;
    SetPolynomialCurveToLinear(curve.editorCurves.max, curve.polyCurves.max);
    curve.SetScalar(1.0F);
}

// A quarter turn about z (x to y, y to -x) with a translation that must
// never reach directions.
inline Matrix4x4f QuarterTurnAboutZ(const Vector3f& translation)
{
    Matrix4x4f m = Matrix4x4f::identity;
    m.Get(0, 0) = 0.0F;
    m.Get(1, 0) = 1.0F;
    m.Get(0, 1) = -1.0F;
    m.Get(1, 1) = 0.0F;
    m.Get(0, 3) = translation.x;
    m.Get(1, 3) = translation.y;
    m.Get(2, 3) = translation.z;
    return m;
}

inline bool VectorsClose(const Vector3f& a, const Vector3f& b, float tolerance = 1e-4F)
{
    return Magnitude(a - b) <= tolerance;
}
