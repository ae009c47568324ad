#include "Runtime/ParticleSystem/Modules/AxisCurves.h"
#include "Runtime/ParticleSystem/Modules/VelocityModules.h"
#include "Runtime/ParticleSystem/ParticleSystemParticles.h"

namespace
{
    // Keeps the velocity factors apart from every other module's.
    const uint32_t kVelocitySeedOffset = 520366028u;

    template<ParticleSystemCurveEvalMode Mode>
    void AddAnimatedVelocity(const AxisCurves& curves, ParticleSystemParticles& particles, size_t first, size_t end,
                             const Matrix4x4f& matrix, bool transform)
    {
        for (size_t i = first; i < end; ++i)
        {
            const float t = particles.agePercent[i] * 0.01F;
            Vector3f r(0.0F, 0.0F, 0.0F);
            if constexpr (Mode != kEMOptimized)
                r = AxisRandomFactors(particles.randomSeed[i] - kVelocitySeedOffset);
            Vector3f v = curves.Evaluate<Mode>(t, r);
            if (transform)
                v = matrix.MultiplyVector3(v);
            particles.animatedVelocity[i] += v;
        }
    }
}

void VelocityModule::Update(const ParticleSystemReadOnlyState& readOnlyState, const ParticleSystemState& state,
                            ParticleSystemParticles& particles, size_t first, size_t end) const
{
    if (first >= end)
        return;
    Matrix4x4f matrix;
    const bool transform =
        GetTransformationMatrix(matrix, !readOnlyState.moveWithTransform, inWorldSpace, state.localToWorld, state.worldToLocal);
    const AxisCurves curves(x, y, z);
    switch (curves.ChooseEvalMode())
    {
        case kEMScalar:
        {
            const Vector3f v = transform ? matrix.MultiplyVector3(curves.Scalars()) : curves.Scalars();
            for (size_t i = first; i < end; ++i)
                particles.animatedVelocity[i] += v;
            break;
        }
        case kEMOptimized:
            AddAnimatedVelocity<kEMOptimized>(curves, particles, first, end, matrix, transform);
            break;
        case kEMOptimizedMinMax:
            AddAnimatedVelocity<kEMOptimizedMinMax>(curves, particles, first, end, matrix, transform);
            break;
        default:
            AddAnimatedVelocity<kEMSlow>(curves, particles, first, end, matrix, transform);
            break;
    }
}

void VelocityModule::UpdateProcedural(const ParticleSystemReadOnlyState& readOnlyState, const ParticleSystemState& state,
                                      ParticleSystemParticles& particles) const
{
    Matrix4x4f matrix;
    const bool transform =
        GetTransformationMatrix(matrix, !readOnlyState.moveWithTransform, inWorldSpace, state.localToWorld, state.worldToLocal);
    const AxisCurves curves(x, y, z);
    const DualMinMax3DPolyCurves integrated(curves, DualMinMax3DPolyCurves::kIntegrated);
    const size_t count = particles.array_size();
    for (size_t i = 0; i < count; ++i)
    {
        const float t = particles.agePercent[i] * 0.01F;
        const Vector3f r = AxisRandomFactors(particles.randomSeed[i] - kVelocitySeedOffset);
        // The integral runs over normalized age; over seconds it is longer
        // by the lifetime.
        Vector3f displacement = integrated.Evaluate(t, r) / particles.invStartLifetime[i];
        Vector3f velocity = curves.EvaluateGeneral(t, r);
        if (transform)
        {
            displacement = matrix.MultiplyVector3(displacement);
            velocity = matrix.MultiplyVector3(velocity);
        }
        particles.position[i] += displacement;
        particles.animatedVelocity[i] += velocity;
    }
}

void VelocityModule::CalculateProceduralBounds(MinMaxAABB& bounds, const Matrix4x4f& matrix, float maxLifetime) const
{
    bounds = ScaledAxisBounds(x.FindMinMaxIntegrated(), y.FindMinMaxIntegrated(), z.FindMinMaxIntegrated(), maxLifetime,
                              inWorldSpace, matrix);
}
