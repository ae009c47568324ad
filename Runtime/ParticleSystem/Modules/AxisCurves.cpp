/*
 * Chooses one evaluation path for three axis curves, integrates them and turns their bounds. A
 * single axis that is not optimized puts all three on the full path, in ChooseEvalMode as well as
 * in DualMinMax3DPolyCurves, whose constructor fixes the choice that EvaluateAxis later follows.
 */
#include "Runtime/ParticleSystem/Modules/AxisCurves.h"

namespace
{
    bool IsRandomState(const MinMaxCurve& curve)
    {
        return curve.minMaxState == kMMCTwoCurves || curve.minMaxState == kMMCTwoConstants;
    }
}

bool AxisCurves::AllOptimized() const
{
    return axes[0]->isOptimizedCurve && axes[1]->isOptimizedCurve && axes[2]->isOptimizedCurve;
}

ParticleSystemCurveEvalMode AxisCurves::ChooseEvalMode() const
{
    // Tested first, because the returns below never yield the scalar mode.
    if (axes[0]->minMaxState == kMMCScalar && axes[1]->minMaxState == kMMCScalar && axes[2]->minMaxState == kMMCScalar)
        return kEMScalar;
    const bool allRandom = IsRandomState(*axes[0]) && IsRandomState(*axes[1]) && IsRandomState(*axes[2]);
    if (!AllOptimized())
        return kEMSlow;
    return allRandom ? kEMOptimizedMinMax : kEMOptimized;
}

// Fills just one of the two arrays, the one m_UseOptimized selects; the other must not be
// evaluated.
DualMinMax3DPolyCurves::DualMinMax3DPolyCurves(const AxisCurves& curves, Integration integration)
    : m_Integration(integration), m_UseOptimized(curves.AllOptimized())
{
    for (int axis = 0; axis < 3; ++axis)
    {
        const MinMaxCurve& curve = *curves.axes[axis];
        if (m_UseOptimized)
        {
            // Integration works on this copy, so the module's own curve keeps its values.
            m_Optimized[axis] = curve.polyCurves;
            if (integration == kDoubleIntegrated)
                m_Optimized[axis].DoubleIntegrate();
            else
                m_Optimized[axis].Integrate();
        }
        else
        {
            // Without an optimized form the polynomials are built anew from the editor curves,
            // scalar and state.
            BuildCurves(m_Full[axis], curve.editorCurves, curve.scalar, curve.minMaxState);
            if (integration == kDoubleIntegrated)
                m_Full[axis].DoubleIntegrate();
            else
                m_Full[axis].Integrate();
        }
    }
}

float DualMinMax3DPolyCurves::EvaluateAxis(int axis, float t, float r) const
{
    float low, high;
    if (m_UseOptimized)
    {
        const MinMaxOptimizedPolyCurves& c = m_Optimized[axis];
        low = m_Integration == kDoubleIntegrated ? c.min.EvaluateDoubleIntegrated(t) : c.min.EvaluateIntegrated(t);
        high = m_Integration == kDoubleIntegrated ? c.max.EvaluateDoubleIntegrated(t) : c.max.EvaluateIntegrated(t);
    }
    else
    {
        const MinMaxPolyCurves& c = m_Full[axis];
        low = m_Integration == kDoubleIntegrated ? c.min.EvaluateDoubleIntegrated(t) : c.min.EvaluateIntegrated(t);
        high = m_Integration == kDoubleIntegrated ? c.max.EvaluateDoubleIntegrated(t) : c.max.EvaluateIntegrated(t);
    }
    // With low 2, high 6 and r 0.25 this is 1.5 + 1.5 = 3.
    return (1.0F - r) * low + r * high;
}

Vector3f DualMinMax3DPolyCurves::Evaluate(float t, const Vector3f& r) const
{
    return Vector3f(EvaluateAxis(0, t, r.x), EvaluateAxis(1, t, r.y), EvaluateAxis(2, t, r.z));
}

MinMaxAABB ScaledAxisBounds(const Vector2f& x, const Vector2f& y, const Vector2f& z, float scale, bool rotate,
                            const Matrix4x4f& matrix)
{
    const MinMaxAABB box(Vector3f(x.x, y.x, z.x) * scale, Vector3f(x.y, y.y, z.y) * scale);
    if (!rotate)
        return box;
    Matrix4x4f rotation = matrix;
    // Clearing the translation keeps the matrix's position from shifting a box that holds ranges
    // of vectors, not places.
    rotation.Get(0, 3) = 0.0F;
    rotation.Get(1, 3) = 0.0F;
    rotation.Get(2, 3) = 0.0F;
    MinMaxAABB rotated;
    TransformAABBSlow(box, rotation, rotated);
    return rotated;
}
