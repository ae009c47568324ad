#include "Runtime/kinetra/generic/ValueArray.h"
#include "Runtime/Math/Simd/VectorFunctions.h"
#include <cmath>

namespace kinetra
{
namespace dynamics
{
namespace
{
// The share of the remaining distance one step covers; 1 (jump) when the damp time is not positive or NaN.
float DampStepFraction(float dampTime, float deltaTime)
{
    const float dt = std::fabs(deltaTime);
    return dampTime > 0.0f ? dt / (dt + dampTime) : 1.0f;
}
} // namespace

void ScalDamp::Evaluate(float target, float deltaTime)
{
    if (!(m_DampTime > 0.0f))
    {
        m_Value = target;
        return;
    }
    m_Value = m_Value + (target - m_Value) * DampStepFraction(m_DampTime, deltaTime);
}

void VectorDamp::Evaluate(const math::float4& target, float deltaTime)
{
    if (!(m_DampTime > 0.0f))
    {
        m_Value = target;
        return;
    }
    m_Value = m_Value + (target - m_Value) * math::float4(DampStepFraction(m_DampTime, deltaTime));
}
} // namespace dynamics
} // namespace kinetra
