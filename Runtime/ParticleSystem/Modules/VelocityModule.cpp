/*
 * Adds the velocity of three axis curves to particles, either for a step through Update or in
 * closed form from the age through UpdateProcedural. Both convert from the module's space to the
 * simulation space and use the same seed offset. Results are added to what the arrays hold, so the
 * caller must reset them between evaluations.
 */
#include "Runtime/ParticleSystem/Modules/AxisCurves.h"
#include "Runtime/ParticleSystem/Modules/VelocityModules.h"
#include "Runtime/ParticleSystem/ParticleSystemParticles.h"

namespace
{
    // Keeps the velocity factors apart from every other module's: the
    // seed minus 520366028.
    const uint32_t kVelocitySeedOffset = 0u - 520366028u;
}

void VelocityModule::Update(const ParticleSystemReadOnlyState& readOnlyState, const ParticleSystemState& state,
                            ParticleSystemParticles& particles, size_t first, size_t end) const
{
    // An empty range skips the matrix and curve setup as well.
    if (first >= end)
        return;
    Matrix4x4f matrix;
    // The matrix is used only when this returns true; when module and simulation share a space,
    // the values go in as they are.
    const bool transform =
        GetTransformationMatrix(matrix, !readOnlyState.moveWithTransform, inWorldSpace, state.localToWorld, state.worldToLocal);
    const AxisCurves curves(x, y, z);
    // Constant curves give every particle the same vector: age and seed
    // are not read.
    WithCurveEvalMode(curves.ChooseEvalMode(), [&](auto mode) {
        ForEachAxisValue<mode>(curves, particles, first, end, kVelocitySeedOffset, matrix, transform,
                               [&particles](size_t i, const Vector3f& v) { particles.animatedVelocity[i] += v; });
    });
}

void VelocityModule::UpdateProcedural(const ParticleSystemReadOnlyState& readOnlyState, const ParticleSystemState& state,
                                      ParticleSystemParticles& particles) const
{
    Matrix4x4f matrix;
    const bool transform =
        GetTransformationMatrix(matrix, !readOnlyState.moveWithTransform, inWorldSpace, state.localToWorld, state.worldToLocal);
    const AxisCurves curves(x, y, z);
    // Prepared once before the loop, since the integrated curves are the same for every particle.
    const DualMinMax3DPolyCurves integrated(curves, DualMinMax3DPolyCurves::kIntegrated);
    const size_t count = particles.array_size();
    for (size_t i = 0; i < count; ++i)
    {
        const float t = particles.agePercent[i] * 0.01F;
        // The same factors go into displacement and velocity, so both follow the same curve
        // between the two limits.
        const Vector3f r = AxisRandomFactors(particles.randomSeed[i] + kVelocitySeedOffset);
        // The integral runs over normalized age; over seconds it is longer
        // by the lifetime.
        Vector3f displacement = integrated.Evaluate(t, r) / particles.invStartLifetime[i];
        // Already in units per second, so it is not scaled by the lifetime: a constant 2 stays 2,
        // while at half of a 2 s lifetime the displacement is 1 / 0.5 = 2.
        Vector3f velocity = curves.EvaluateGeneral(t, r);
        if (transform)
        {
            // Both are directions, so they are multiplied as vectors, which leaves out the
            // matrix's translation.
            displacement = matrix.MultiplyVector3(displacement);
            velocity = matrix.MultiplyVector3(velocity);
        }
        particles.position[i] += displacement;
        particles.animatedVelocity[i] += velocity;
    }
}

void VelocityModule::CalculateProceduralBounds(MinMaxAABB& bounds, const Matrix4x4f& matrix, float maxLifetime) const
{
    // The extremes of the integrals over normalized age are stretched by maxLifetime, so a
    // constant 1 over 3 s reaches 3. The matrix matters only for a module in world space.
    bounds = ScaledAxisBounds(x.FindMinMaxIntegrated(), y.FindMinMaxIntegrated(), z.FindMinMaxIntegrated(), maxLifetime,
                              inWorldSpace, matrix);
}
