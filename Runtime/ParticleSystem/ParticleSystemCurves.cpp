/*
 * Evaluates and bounds the curves and gradients that drive particle properties. Editor curves are
 * the source; BuildCurves turns them into polynomials with the scalar already multiplied in, and
 * isOptimizedCurve records whether the compact form could hold them. Evaluate and the integrated
 * ranges use the compact form when it exists and otherwise go back to the editor curves. The
 * polynomials are a snapshot, so BuildCurves has to run again after a change to the curves, the
 * scalar or the state.
 */
#include "Runtime/ParticleSystem/ParticleSystemCurves.h"
#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
    // An r of 0 gives exactly a, and 1 gives exactly b.
    inline float LerpByRandom(float a, float b, float r)
    {
        return (1.0F - r) * a + r * b;
    }

    // x holds the lowest value seen and y the highest.
    inline void IncludeCurveValue(Vector2f& range, float v)
    {
        range.x = std::min(range.x, v);
        range.y = std::max(range.y, v);
    }

    inline float CurveFirstValue(const AnimationCurve& curve)
    {
        return curve.GetKeyCount() > 0 ? curve.GetKey(0).value : 0.0F;
    }

    Vector2f CombineRanges(const Vector2f& a, const Vector2f& b)
    {
        return Vector2f(std::min(a.x, b.x), std::max(a.y, b.y));
    }
}

void MinMaxOptimizedPolyCurves::Integrate()
{
    max.Integrate();
    min.Integrate();
}

void MinMaxOptimizedPolyCurves::DoubleIntegrate()
{
    max.DoubleIntegrate();
    min.DoubleIntegrate();
}

// Meaningful only after Integrate, which replaces the polynomials in place; the double form
// likewise needs DoubleIntegrate first.
Vector2f MinMaxOptimizedPolyCurves::FindMinMaxIntegrated() const
{
    return CombineRanges(max.FindMinMaxIntegrated(), min.FindMinMaxIntegrated());
}

Vector2f MinMaxOptimizedPolyCurves::FindMinMaxDoubleIntegrated() const
{
    return CombineRanges(max.FindMinMaxDoubleIntegrated(), min.FindMinMaxDoubleIntegrated());
}

void MinMaxPolyCurves::Integrate()
{
    max.Integrate();
    min.Integrate();
}

void MinMaxPolyCurves::DoubleIntegrate()
{
    max.DoubleIntegrate();
    min.DoubleIntegrate();
}

Vector2f MinMaxPolyCurves::FindMinMaxIntegrated() const
{
    return CombineRanges(max.FindMinMaxIntegrated(), min.FindMinMaxIntegrated());
}

Vector2f MinMaxPolyCurves::FindMinMaxDoubleIntegrated() const
{
    return CombineRanges(max.FindMinMaxDoubleIntegrated(), min.FindMinMaxDoubleIntegrated());
}

bool BuildCurves(MinMaxOptimizedPolyCurves& out, const MinMaxAnimationCurves& curves, float scalar, int16_t state)
{
    if (!out.max.BuildOptimizedCurve(curves.max, scalar))
        return false;
    // With a single curve the minimum is built from the maximum too. Blending two equal curves
    // gives the same value for any random number, so readers need no special case.
    const bool twoCurves = state == kMMCTwoCurves || state == kMMCTwoConstants;
    return out.min.BuildOptimizedCurve(twoCurves ? curves.min : curves.max, scalar);
}

void BuildCurves(MinMaxPolyCurves& out, const MinMaxAnimationCurves& curves, float scalar, int16_t state)
{
    out.max.BuildCurve(curves.max, scalar);
    const bool twoCurves = state == kMMCTwoCurves || state == kMMCTwoConstants;
    out.min.BuildCurve(twoCurves ? curves.min : curves.max, scalar);
}

// The minimum curve is checked only in the states that use it; an unsuitable leftover there
// doesn't matter otherwise.
bool CurvesSupportProcedural(const MinMaxAnimationCurves& curves, int16_t state)
{
    bool valid = PolynomialCurve::IsValidCurve(curves.max);
    if (state == kMMCTwoCurves || state == kMMCTwoConstants)
        valid = valid && PolynomialCurve::IsValidCurve(curves.min);
    return valid;
}

// Widens range by the values the curve takes between its first and last key. Each segment is a
// cubic in the time since its left key, so its extremes lie at its ends or where the derivative is
// zero. For coefficients 0, -4, 4, 0 over one second the derivative is -8x + 4, zero at x = 0.5,
// where the value is 1, although both ends are 0. A curve without keys leaves range unchanged.
void CalculateCurveRangesValue(Vector2f& range, const AnimationCurve& curve)
{
    const int keys = curve.GetKeyCount();
    if (keys == 0)
        return;
    IncludeCurveValue(range, curve.GetKey(0).value);
    for (int i = 0; i + 1 < keys; ++i)
    {
        AnimationCurve::Cache cache;
        curve.CalculateCacheData(cache, i, i + 1, 0.0F);
        const float* c = cache.coeff;
        const float a = 3.0F * c[0], b = 2.0F * c[1];
        float roots[2];
        int count = 0;
        // Without a cubic term the derivative is a straight line with at most one root, and the
        // quadratic formula would divide by nearly zero.
        if (std::fabs(a) < 1e-5F)
        {
            if (std::fabs(b) > 1e-5F)
                roots[count++] = -c[2] / b;
        }
        else
        {
            const float disc = b * b - 4.0F * a * c[2];
            if (disc >= 0.0F)
            {
                const float s = std::sqrt(disc);
                roots[count++] = (s - b) * (0.5F / a);
                roots[count++] = (-s - b) * (0.5F / a);
            }
        }
        const float start = curve.GetKey(i).time;
        const float end = curve.GetKey(i + 1).time;
        for (int k = 0; k < count; ++k)
        {
            const float x = roots[k];
            // Roots are offsets from the left key; those outside the segment belong to a part of
            // the cubic that the curve never shows.
            if (x >= 0.0F && end > start + x)
                IncludeCurveValue(range, ((c[0] * x + c[1]) * x + c[2]) * x + c[3]);
        }
        const float d = end - start;
        IncludeCurveValue(range, ((c[0] * d + c[1]) * d + c[2]) * d + c[3]);
    }
}

// ---------------------------------------------------------------------------

MinMaxCurve::MinMaxCurve() : scalar(1.0F), minMaxState(kMMCScalar), isOptimizedCurve(false)
{
    // The curves start as constants, 1 for the maximum and 0 for the minimum, so both already have
    // values when the state changes from scalar.
    SetPolynomialCurveToValue(editorCurves.max, polyCurves.max, 1.0F);
    SetPolynomialCurveToValue(editorCurves.min, polyCurves.min, 0.0F);
}

void MinMaxCurve::BuildCurves()
{
    isOptimizedCurve = ::BuildCurves(polyCurves, editorCurves, scalar, minMaxState);
}

float MinMaxCurve::Evaluate(float t, float r) const
{
    // Only the first keys count and t is ignored. With constants 1 and 3, scalar 2 and r = 0.25
    // the result is 0.75 × 2 + 0.25 × 6 = 3.
    if (minMaxState == kMMCTwoConstants)
        return LerpByRandom(CurveFirstValue(editorCurves.min) * scalar, CurveFirstValue(editorCurves.max) * scalar, r);
    if (minMaxState == kMMCScalar)
        return scalar;
    // The scalar is already in these polynomials, so it isn't applied again, unlike in the editor
    // curves below.
    if (isOptimizedCurve)
        return LerpByRandom(polyCurves.min.Evaluate(t), polyCurves.max.Evaluate(t), r);
    float v = editorCurves.max.Evaluate(t) * scalar;
    if (minMaxState == kMMCTwoCurves)
        v = LerpByRandom(editorCurves.min.Evaluate(t) * scalar, v, r);
    return v;
}

ParticleSystemCurveEvalMode MinMaxCurve::GetEvalMode() const
{
    if (minMaxState == kMMCScalar)
        return kEMScalar;
    // Tested before the two-curve states, because those also need the slow path when the compact
    // form failed.
    if (!isOptimizedCurve)
        return kEMSlow;
    if (minMaxState == kMMCTwoCurves || minMaxState == kMMCTwoConstants)
        return kEMOptimizedMinMax;
    return kEMOptimized;
}

Vector2f MinMaxCurve::FindMinMax() const
{
    // An inverted, infinite range: the first value included replaces both ends.
    Vector2f range(std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity());
    CalculateCurveRangesValue(range, editorCurves.max);
    if (minMaxState == kMMCTwoCurves || minMaxState == kMMCTwoConstants)
        CalculateCurveRangesValue(range, editorCurves.min);
    return Vector2f(range.x * scalar, range.y * scalar);
}

Vector2f MinMaxCurve::FindMinMaxIntegrated() const
{
    if (isOptimizedCurve)
    {
        // Integrating overwrites the polynomials, and Evaluate still needs the originals, so a
        // copy is integrated.
        MinMaxOptimizedPolyCurves copy = polyCurves;
        copy.Integrate();
        return copy.FindMinMaxIntegrated();
    }
    // The general form is built afresh here and then dropped, so it can be integrated directly.
    MinMaxPolyCurves curves;
    ::BuildCurves(curves, editorCurves, scalar, minMaxState);
    curves.Integrate();
    return curves.FindMinMaxIntegrated();
}

Vector2f MinMaxCurve::FindMinMaxDoubleIntegrated() const
{
    if (isOptimizedCurve)
    {
        MinMaxOptimizedPolyCurves copy = polyCurves;
        copy.DoubleIntegrate();
        return copy.FindMinMaxDoubleIntegrated();
    }
    MinMaxPolyCurves curves;
    ::BuildCurves(curves, editorCurves, scalar, minMaxState);
    curves.DoubleIntegrate();
    return curves.FindMinMaxDoubleIntegrated();
}

// ---------------------------------------------------------------------------

MinMaxGradient::MinMaxGradient()
    : minColor(255, 255, 255, 255), maxColor(255, 255, 255, 255), minMaxState(kMMGColor)
{
}

// out.min is written only when two gradients are in use; in the other states it keeps its old
// content.
void MinMaxGradient::InitializeOptimized(OptimizedMinMaxGradient& out) const
{
    maxGradient.InitializeOptimized(out.max);
    if (minMaxState == kMMGRandomBetweenTwoGradients)
        minGradient.InitializeOptimized(out.min);
}

ColorRGBA32 MinMaxGradient::Evaluate(float t, uint32_t r8) const
{
    switch (minMaxState)
    {
        case kMMGColor:
            // A plain colour is kept in maxColor; minColor matters only when blending between two
            // colours.
            return maxColor;
        case kMMGGradient:
            return maxGradient.Evaluate(t);
        case kMMGRandomBetweenTwoColors:
            return ColorRGBA32::FromPacked(GradientFixedPoint::LerpPacked(minColor.GetPacked(), maxColor.GetPacked(), r8));
        default:
            return EvaluateRandomGradient(*this, t, r8);
    }
}

// Both gradients are read at the same t and then blended in packed form by the particle's r8.
ColorRGBA32 EvaluateRandomGradient(const MinMaxGradient& gradient, float t, uint32_t r8)
{
    return ColorRGBA32::FromPacked(GradientFixedPoint::LerpPacked(gradient.minGradient.Evaluate(t).GetPacked(),
                                                                  gradient.maxGradient.Evaluate(t).GetPacked(), r8));
}
