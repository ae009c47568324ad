#pragma once
// Three curves, one per axis, as the velocity and force modules evaluate
// them: one evaluation mode for all three, chosen once per call, the three
// per-particle random factors, and their integrated forms for closed-form
// simulation.
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Random/Rand.h"
#include "Runtime/ParticleSystem/ParticleSystemCurves.h"
#include "Runtime/ParticleSystem/ParticleSystemParticles.h"
#include <cstddef>

struct AxisCurves
{
    const MinMaxCurve* axes[3];

    AxisCurves(const MinMaxCurve& x, const MinMaxCurve& y, const MinMaxCurve& z) : axes{&x, &y, &z} {}

    // Scalar when all three are constants; the optimized random form when
    // all are optimized and random; the optimized form when all are
    // optimized; the full evaluation otherwise.
    ParticleSystemCurveEvalMode ChooseEvalMode() const;
    bool AllOptimized() const;

    template<ParticleSystemCurveEvalMode Mode>
    Vector3f Evaluate(float t, const Vector3f& r) const
    {
        return Vector3f(EvaluateInMode<Mode>(*axes[0], t, r.x), EvaluateInMode<Mode>(*axes[1], t, r.y),
                        EvaluateInMode<Mode>(*axes[2], t, r.z));
    }

    // Each axis by its own state, as MinMaxCurve::Evaluate does.
    Vector3f EvaluateGeneral(float t, const Vector3f& r) const
    {
        return Vector3f(axes[0]->Evaluate(t, r.x), axes[1]->Evaluate(t, r.y), axes[2]->Evaluate(t, r.z));
    }
};

// The box of three axis ranges (min, max) times scale; with rotate, turned
// by matrix without its translation.
MinMaxAABB ScaledAxisBounds(const Vector2f& x, const Vector2f& y, const Vector2f& z, float scale, bool rotate,
                            const Matrix4x4f& matrix);

// Three factors drawn in x, y, z order.
inline Vector3f AxisRandomFactors(Rand& random)
{
    const float x = random.GetFloat();
    const float y = random.GetFloat();
    const float z = random.GetFloat();
    return Vector3f(x, y, z);
}

// The same from a generator freshly seeded with seed.
inline Vector3f AxisRandomFactors(uint32_t seed)
{
    Rand random(seed);
    return AxisRandomFactors(random);
}

// For each particle of [first, end): the three curves at its age in mode
// Mode, blended by the factors of its seed + seedOffset, turned by matrix
// when transform, handed to apply(i, value).
template<ParticleSystemCurveEvalMode Mode, class Apply>
void ForEachAxisValue(const AxisCurves& curves, const ParticleSystemParticles& particles, size_t first, size_t end,
                      uint32_t seedOffset, const Matrix4x4f& matrix, bool transform, Apply apply)
{
    for (size_t i = first; i < end; ++i)
    {
        Vector3f r(0.0F, 0.0F, 0.0F);
        if constexpr (CurveEvalModeUsesRandom(Mode))
            r = AxisRandomFactors(particles.randomSeed[i] + seedOffset);
        Vector3f v = curves.Evaluate<Mode>(particles.agePercent[i] * 0.01F, r);
        if (transform)
            v = matrix.MultiplyVector3(v);
        apply(i, v);
    }
}

// The integrals of three axis curves, built once per call.
class DualMinMax3DPolyCurves
{
public:
    enum Integration { kIntegrated, kDoubleIntegrated };

    DualMinMax3DPolyCurves(const AxisCurves& curves, Integration integration);

    // (1 - r) × minimum integral + r × maximum integral, per axis.
    Vector3f Evaluate(float t, const Vector3f& r) const;

private:
    float EvaluateAxis(int axis, float t, float r) const;

    MinMaxOptimizedPolyCurves m_Optimized[3];
    MinMaxPolyCurves m_Full[3];
    Integration m_Integration;
    bool m_UseOptimized;
};
