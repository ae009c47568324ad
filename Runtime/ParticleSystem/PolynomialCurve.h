#pragma once
// Cubic forms of a particle curve, already multiplied by the parameter's
// scale: a two-segment form the module loops evaluate without a key search,
// and an up-to-eight-segment form with running integrals for closed-form
// simulation and bounds.
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/Vector2.h"

typedef AnimationCurveTpl<float> AnimationCurve;

// Real roots of a x^3 + b x^2 + c x + d = 0 into roots[0..2]; returns how many.
int CubicPolynomialRootsGeneric(float* roots, double a, double b, double c, double d);

struct OptimizedPolynomialCurve
{
    enum { kSegmentCount = 2 };

    // c0 x^3 + c1 x^2 + c2 x + c3; segment 1 runs in t - splitTime.
    float segments[kSegmentCount][4];
    float splitTime;
    // Set by DoubleIntegrate: the integral of segment 0 up to splitTime.
    float integralAtSplit;

    OptimizedPolynomialCurve();

    // False, with nothing changed, for a curve this form cannot hold.
    bool BuildOptimizedCurve(const AnimationCurve& curve, float scale);
    void Integrate();
    void DoubleIntegrate();

    float Evaluate(float t) const;
    float EvaluateIntegrated(float t) const;
    float EvaluateDoubleIntegrated(float t) const;
    Vector2f FindMinMaxIntegrated() const;
    Vector2f FindMinMaxDoubleIntegrated() const;
};

struct PolynomialCurve
{
    enum { kMaxSegmentCount = 8 };

    float segments[kMaxSegmentCount][4];
    float integrationCache[kMaxSegmentCount];
    float doubleIntegrationCache[kMaxSegmentCount];
    // End of each segment; the last one ends at 1.01.
    float times[kMaxSegmentCount];
    int segmentCount;

    PolynomialCurve();

    // Whether the curve fits in kMaxSegmentCount segments. A curve without
    // keys fits: it builds as one zero segment.
    static bool IsValidCurve(const AnimationCurve& curve);
    // The curve must pass IsValidCurve; one that does not is built from its
    // first segments only.
    bool BuildCurve(const AnimationCurve& curve, float scale);
    void Integrate();
    void DoubleIntegrate();
    void GenerateIntegrationCache();
    void GenerateDoubleIntegrationCache();

    float Evaluate(float t) const;
    float EvaluateIntegrated(float t) const;
    float EvaluateDoubleIntegrated(float t) const;
    Vector2f FindMinMaxIntegrated() const;
    Vector2f FindMinMaxDoubleIntegrated() const;

private:
    // The first segment ending at or after t, or -1 past the last one.
    int FindSegment(float t) const;
    float SegmentStart(int i) const { return i == 0 ? 0.0F : times[i - 1]; }
};

// Two keys at 0 and 1 holding the value, flat; then the optimized form at
// scale 1.
void SetPolynomialCurveToValue(AnimationCurve& curve, OptimizedPolynomialCurve& optimized, float value);
// 0 to 1 over 0 to 1.
void SetPolynomialCurveToLinear(AnimationCurve& curve, OptimizedPolynomialCurve& optimized);
// Drops keys past the third and pins the end keys to 0 and 1.
void ConstrainToPolynomialCurve(AnimationCurve& curve);
