/*
 * Turns keyframed curves into cubic segments and evaluates the curve, its integral and its double
 * integral in closed form. Both curve types follow one order: build, then Integrate or
 * DoubleIntegrate once, then the evaluator that matches. The integrating calls overwrite the
 * coefficients, so Evaluate no longer gives the curve afterwards and another kind of integral
 * needs a new build. Each segment works in time local to its start. Ranges of the single integral
 * come from cubic roots, those of the double integral from samples.
 */
#include "Runtime/ParticleSystem/PolynomialCurve.h"
#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
    const float kOptimizedEndTolerance = 0.0001F;
    const float kPolynomialLastSegmentEnd = 1.01F;

    inline float EvaluateCubicSegment(const float c[4], float x)
    {
        return ((c[0] * x + c[1]) * x + c[2]) * x + c[3];
    }

    inline void IncludeInRange(Vector2f& range, float v)
    {
        range.x = std::min(range.x, v);
        range.y = std::max(range.y, v);
    }

    // The segment between two keys as the curve itself evaluates it, in
    // local time from the first key.
    void CopyCurveSegment(const AnimationCurve& curve, int lhs, float out[4])
    {
        AnimationCurve::Cache cache;
        curve.CalculateCacheData(cache, lhs, lhs + 1, 0.0F);
        for (int c = 0; c < 4; ++c)
            out[c] = cache.coeff[c];
    }

    // The integral is x * (c0/4 x^3 + c1/3 x^2 + c2/2 x + c3). Leaving the outer x to the caller
    // keeps four coefficients, so the same cubic evaluator serves.
    void IntegrateSegmentCoefficients(float c[4])
    {
        c[0] *= 0.25F;
        c[1] /= 3.0F;
        c[2] *= 0.5F;
    }

    // Integrates twice, with x * x left to the caller: a constant 1 becomes 0.5, which at x = 0.5
    // gives 0.5 * 0.25 = 0.125.
    void DoubleIntegrateSegmentCoefficients(float c[4])
    {
        c[0] /= 20.0F;
        c[1] /= 12.0F;
        c[2] /= 6.0F;
        c[3] *= 0.5F;
    }

    // Needs the coefficients as built, before either integrating step. The line {0, 0, 1, 0} with
    // d = 1 gives 0.5.
    float SegmentIntegral(const float c[4], float d)
    {
        return (((0.25F * c[0] * d + c[1] / 3.0F) * d + 0.5F * c[2]) * d + c[3]) * d;
    }

    template<class Curve>
    Vector2f SampleDoubleIntegratedRange(const Curve& curve)
    {
        // Starts at zero because the double integral is zero at t = 0. The result is an estimate:
        // a peak between two samples is not seen.
        Vector2f range(0.0F, 0.0F);
        float t = 0.05F;
        for (int i = 0; i < 20; ++i)
        {
            IncludeInRange(range, curve.EvaluateDoubleIntegrated(t));
            t += 0.05F;
        }
        return range;
    }
}

int CubicPolynomialRootsGeneric(float* roots, double a, double b, double c, double d)
{
    // The divisions by a below need it well away from zero, so a tiny a drops the equation to a
    // quadratic, and a tiny b to a line. A constant reports no roots.
    if (std::fabs(a) < (double)0.0001F)
    {
        const float fb = (float)b, fc = (float)c, fd = (float)d;
        if (std::fabs(fb) < 1e-5F)
        {
            if (std::fabs(fc) > 1e-5F)
            {
                roots[0] = -fd / fc;
                return 1;
            }
            return 0;
        }
        const float disc = fc * fc - 4.0F * fb * fd;
        if (disc < 0.0F)
            return 0;
        const float s = std::sqrt(disc);
        roots[0] = (s - fc) * (0.5F / fb);
        roots[1] = (-s - fc) * (0.5F / fb);
        return 2;
    }

    // Substituting x = y - g removes the square term and leaves y^3 + 3h y + 2r = 0. D below zero
    // means three distinct real roots.
    const double g = (b / a) / 3.0;
    const double r = (d / a) * 0.5 + g * g * g - g * (c / a) * 0.5;
    const double h = (c / a) / 3.0 - g * g;
    const double D = r * r + h * h * h;
    double root;
    if (D >= 0.0)
    {
        const double s = std::sqrt(D) - r;
        // pow gives NaN for a negative base with a fractional exponent, so the sign is handled
        // apart. For x^3 - 1: r = -0.5, h = 0, s = 1, m = 1, and the root is 1.
        const double m = s > 0.0 ? std::pow(s, 1.0 / 3.0) : -std::pow(-s, 1.0 / 3.0);
        root = -g - h / m + m;
    }
    else
    {
        // D below zero makes h negative, so q is real, and the cosine yields one of the three
        // roots. For x^3 - x: h = -1/3, theta is 90 degrees, and 1.1547 * cos(30 degrees) = 1.
        const double q = std::sqrt(-h * h * h);
        const double theta = std::acos(-r / q);
        const double m = std::pow(q, 1.0 / 3.0);
        root = (m - h / m) * std::cos(theta / 3.0) - g;
    }
    roots[0] = (float)root;

    // Dividing the cubic by (x - x0) leaves A x^2 + B x + C, which holds the other roots. For x^3
    // - x and x0 = 1 that is x^2 + x, giving 0 and -1. The roots are not sorted.
    const double x0 = (double)roots[0];
    const float A = (float)a;
    const float B = (float)(a * x0 + b);
    const float C = (float)(a * x0 * x0 + b * x0 + c);
    if (std::fabs(A) < 1e-5F)
    {
        if (std::fabs(B) > 1e-5F)
        {
            roots[1] = -C / B;
            return 2;
        }
        return 1;
    }
    const float disc = B * B - 4.0F * A * C;
    if (disc < 0.0F)
        return 1;
    const float s = std::sqrt(disc);
    roots[1] = (s - B) * (0.5F / A);
    roots[2] = (-s - B) * (0.5F / A);
    return 3;
}

// ---------------------------------------------------------------------------

OptimizedPolynomialCurve::OptimizedPolynomialCurve() : splitTime(1.0F), integralAtSplit(0.0F)
{
    std::fill(&segments[0][0], &segments[0][0] + kSegmentCount * 4, 0.0F);
}

bool OptimizedPolynomialCurve::BuildOptimizedCurve(const AnimationCurve& curve, float scale)
{
    const int keys = curve.GetKeyCount();
    if (keys > 3)
        return false;
    if (keys >= 2)
    {
        // Two segments leave no room for a held stretch before the first key or after the last.
        // Testing before the first write is what keeps the object unchanged on failure.
        if (std::fabs(curve.GetKey(0).time) > kOptimizedEndTolerance ||
            std::fabs(curve.GetKey(keys - 1).time - 1.0F) > kOptimizedEndTolerance)
            return false;
    }

    splitTime = 1.0F;
    std::fill(&segments[0][0], &segments[0][0] + kSegmentCount * 4, 0.0F);
    if (keys == 0)
        return true;
    if (keys == 1)
    {
        segments[0][3] = segments[1][3] = curve.GetKey(0).value * scale;
        return true;
    }

    CopyCurveSegment(curve, 0, segments[0]);
    if (keys == 2)
    {
        // With the split at 1, times up to 1 use segment 0 alone.
        std::copy(segments[0], segments[0] + 4, segments[1]);
        splitTime = 1.0F;
    }
    else
    {
        CopyCurveSegment(curve, 1, segments[1]);
        splitTime = curve.GetKey(1).time;
    }
    for (int s = 0; s < kSegmentCount; ++s)
        for (int c = 0; c < 4; ++c)
            segments[s][c] *= scale;
    return true;
}

void OptimizedPolynomialCurve::Integrate()
{
    for (int s = 0; s < kSegmentCount; ++s)
        IntegrateSegmentCoefficients(segments[s]);
}

void OptimizedPolynomialCurve::DoubleIntegrate()
{
    // Taken first, since the loop below overwrites the coefficients it reads.
    integralAtSplit = SegmentIntegral(segments[0], splitTime);
    for (int s = 0; s < kSegmentCount; ++s)
        DoubleIntegrateSegmentCoefficients(segments[s]);
}

float OptimizedPolynomialCurve::Evaluate(float t) const
{
    if (t <= splitTime)
        return EvaluateCubicSegment(segments[0], t);
    return EvaluateCubicSegment(segments[1], t - splitTime);
}

float OptimizedPolynomialCurve::EvaluateIntegrated(float t) const
{
    // Before the split x1 is 0 and the second term vanishes; after it x0 stays at the split, so
    // the first term is the whole of segment 0. Constant 1 split at 0.5, t = 0.75: 0.5 + 0.25.
    const float x0 = std::min(t, splitTime);
    const float x1 = std::max(t - splitTime, 0.0F);
    return x0 * EvaluateCubicSegment(segments[0], x0) + x1 * EvaluateCubicSegment(segments[1], x1);
}

float OptimizedPolynomialCurve::EvaluateDoubleIntegrated(float t) const
{
    // Past the split, the area gathered by segment 0 keeps adding in proportion to x1. Constant 1
    // split at 0.5, t = 1: 0.125 + 0.125 + 0.5 * 0.5 = 0.5.
    const float x0 = std::min(t, splitTime);
    const float x1 = std::max(t - splitTime, 0.0F);
    return x0 * x0 * EvaluateCubicSegment(segments[0], x0) + x1 * x1 * EvaluateCubicSegment(segments[1], x1) +
           x1 * integralAtSplit;
}

Vector2f OptimizedPolynomialCurve::FindMinMaxIntegrated() const
{
    Vector2f range(0.0F, 0.0F);
    const float starts[kSegmentCount] = {0.0F, splitTime};
    const float ends[kSegmentCount] = {splitTime, 1.0F};
    for (int s = 0; s < kSegmentCount; ++s)
    {
        const float* c = segments[s];
        float roots[3];
        // The integral turns where the curve crosses zero. Integrate must have run: the factors 4,
        // 3 and 2 undo its divisions and recover the curve.
        const int count = CubicPolynomialRootsGeneric(roots, 4.0 * c[0], 3.0 * c[1], 2.0 * c[2], c[3]);
        for (int i = 0; i < count; ++i)
        {
            // Roots are in local time; those outside the segment lie on the cubic's extension, not
            // on the curve.
            const float t = starts[s] + roots[i];
            if (t >= starts[s] && t < ends[s])
                IncludeInRange(range, EvaluateIntegrated(t));
        }
        IncludeInRange(range, EvaluateIntegrated(ends[s]));
    }
    return range;
}

Vector2f OptimizedPolynomialCurve::FindMinMaxDoubleIntegrated() const
{
    return SampleDoubleIntegratedRange(*this);
}

// ---------------------------------------------------------------------------

PolynomialCurve::PolynomialCurve() : segmentCount(1)
{
    std::fill(&segments[0][0], &segments[0][0] + kMaxSegmentCount * 4, 0.0F);
    std::fill(integrationCache, integrationCache + kMaxSegmentCount, 0.0F);
    std::fill(doubleIntegrationCache, doubleIntegrationCache + kMaxSegmentCount, 0.0F);
    std::fill(times, times + kMaxSegmentCount, 0.0F);
    times[0] = kPolynomialLastSegmentEnd;
}

bool PolynomialCurve::IsValidCurve(const AnimationCurve& curve)
{
    const int keys = curve.GetKeyCount();
    if (keys == 0)
        return true;
    // Keys give one segment fewer than their number, plus a hold before a first key not at 0 and
    // another after a last key not at 1. Eight keys from 0.1 to 1 need 8 and fit; from 0.1 to 0.9
    // they need 9.
    int needed = keys;
    if (curve.GetKey(keys - 1).time != 1.0F)
        ++needed;
    if (curve.GetKey(0).time == 0.0F)
        --needed;
    return needed <= kMaxSegmentCount;
}

bool PolynomialCurve::BuildCurve(const AnimationCurve& curve, float scale)
{
    *this = PolynomialCurve();
    const int keys = curve.GetKeyCount();
    if (keys == 0)
        return true;
    if (keys == 1)
    {
        segments[0][3] = curve.GetKey(0).value * scale;
        return true;
    }

    int count = 0;
    // Before its first key the curve holds that key's value, as a constant segment.
    if (curve.GetKey(0).time != 0.0F)
    {
        segments[0][3] = curve.GetKey(0).value;
        times[0] = curve.GetKey(0).time;
        count = 1;
    }
    for (int i = 0; i + 1 < keys && count < kMaxSegmentCount; ++i, ++count)
    {
        CopyCurveSegment(curve, i, segments[count]);
        times[count] = curve.GetKey(i + 1).time;
    }
    if (curve.GetKey(keys - 1).time != 1.0F && count < kMaxSegmentCount)
    {
        std::fill(segments[count], segments[count] + 4, 0.0F);
        segments[count][3] = curve.GetKey(keys - 1).value;
        ++count;
    }
    segmentCount = count;
    // Replaces the segment's true end, so a time rounded slightly above 1 still finds a segment.
    times[count - 1] = kPolynomialLastSegmentEnd;
    for (int s = 0; s < count; ++s)
        for (int c = 0; c < 4; ++c)
            segments[s][c] *= scale;
    return true;
}

// Entry i is the area of the segments before i. It reads the coefficients as built, so it must run
// before they are integrated.
void PolynomialCurve::GenerateIntegrationCache()
{
    integrationCache[0] = 0.0F;
    for (int i = 1; i < segmentCount; ++i)
    {
        const float d = times[i - 1] - SegmentStart(i - 1);
        integrationCache[i] = integrationCache[i - 1] + SegmentIntegral(segments[i - 1], d);
    }
}

// Runs after the coefficients are doubly integrated and after the single cache is filled. Each
// step adds the segment's own double integral plus d times the area carried into it.
void PolynomialCurve::GenerateDoubleIntegrationCache()
{
    doubleIntegrationCache[0] = 0.0F;
    for (int i = 1; i < segmentCount; ++i)
    {
        const float d = std::max(0.0F, times[i - 1] - SegmentStart(i - 1));
        doubleIntegrationCache[i] = doubleIntegrationCache[i - 1] + d * integrationCache[i - 1] +
                                    EvaluateCubicSegment(segments[i - 1], d) * d * d;
    }
}

void PolynomialCurve::Integrate()
{
    GenerateIntegrationCache();
    for (int s = 0; s < segmentCount; ++s)
        IntegrateSegmentCoefficients(segments[s]);
}

void PolynomialCurve::DoubleIntegrate()
{
    GenerateIntegrationCache();
    for (int s = 0; s < segmentCount; ++s)
        DoubleIntegrateSegmentCoefficients(segments[s]);
    GenerateDoubleIntegrationCache();
}

int PolynomialCurve::FindSegment(float t) const
{
    // A time on a shared boundary belongs to the earlier segment.
    for (int i = 0; i < segmentCount; ++i)
        if (t <= times[i])
            return i;
    return -1;
}

float PolynomialCurve::Evaluate(float t) const
{
    int i = FindSegment(t);
    if (i < 0)
        i = std::max(segmentCount - 1, 0);
    return EvaluateCubicSegment(segments[i], t - SegmentStart(i));
}

float PolynomialCurve::EvaluateIntegrated(float t) const
{
    const int i = FindSegment(t);
    if (i < 0)
        return 1.0F;
    const float x = t - SegmentStart(i);
    return EvaluateCubicSegment(segments[i], x) * x + integrationCache[i];
}

float PolynomialCurve::EvaluateDoubleIntegrated(float t) const
{
    const int i = FindSegment(t);
    if (i < 0)
        return 1.0F;
    const float x = t - SegmentStart(i);
    return EvaluateCubicSegment(segments[i], x) * x * x + integrationCache[i] * x + doubleIntegrationCache[i];
}

Vector2f PolynomialCurve::FindMinMaxIntegrated() const
{
    Vector2f range(0.0F, 0.0F);
    for (int s = 0; s < segmentCount; ++s)
    {
        const float* c = segments[s];
        const float start = SegmentStart(s);
        const float end = times[s];
        float roots[3];
        const int count = CubicPolynomialRootsGeneric(roots, 4.0 * c[0], 3.0 * c[1], 2.0 * c[2], c[3]);
        for (int i = 0; i < count; ++i)
        {
            const float t = start + roots[i];
            if (t >= start && t < end)
                IncludeInRange(range, EvaluateIntegrated(t));
        }
        // The last end is 1.01, so a constant 1 has a maximum of 1.01 here, not 1.
        IncludeInRange(range, EvaluateIntegrated(end));
    }
    return range;
}

Vector2f PolynomialCurve::FindMinMaxDoubleIntegrated() const
{
    return SampleDoubleIntegratedRange(*this);
}

// ---------------------------------------------------------------------------

void SetPolynomialCurveToValue(AnimationCurve& curve, OptimizedPolynomialCurve& optimized, float value)
{
    const AnimationCurve::Keyframe keys[2] = {AnimationCurve::Keyframe(0.0F, value), AnimationCurve::Keyframe(1.0F, value)};
    curve.Assign(keys, keys + 2);
    optimized.BuildOptimizedCurve(curve, 1.0F);
}

void SetPolynomialCurveToLinear(AnimationCurve& curve, OptimizedPolynomialCurve& optimized)
{
    AnimationCurve::Keyframe keys[2] = {AnimationCurve::Keyframe(0.0F, 0.0F), AnimationCurve::Keyframe(1.0F, 1.0F)};
    keys[0].inSlope = 0.0F;
    keys[0].outSlope = 1.0F;
    keys[1].inSlope = 1.0F;
    keys[1].outSlope = 0.0F;
    curve.Assign(keys, keys + 2);
    optimized.BuildOptimizedCurve(curve, 1.0F);
}

void ConstrainToPolynomialCurve(AnimationCurve& curve)
{
    // After the cut the third key is the last and moves to 1: times 0.2, 0.4, 0.6, 0.8 end as 0,
    // 0.4, 1. A single key keeps its time, since a constant needs no end keys.
    if (curve.GetKeyCount() > 3)
        curve.RemoveKeys(curve.begin() + 3, curve.end());
    if (curve.GetKeyCount() >= 2)
    {
        curve.GetKey(0).time = 0.0F;
        curve.GetKey(curve.GetKeyCount() - 1).time = 1.0F;
        // The times were written through key references, so segment data cached for the old times
        // must be dropped.
        curve.InvalidateCache();
    }
}
