/*
 * Adds a force, given as one curve per axis, to particle velocities. Update does so step by step,
 * while UpdateProcedural gets velocity and displacement at a given age directly from the
 * integrated curves, and CalculateProceduralBounds limits that displacement. All three account for
 * the force being given in world or local space. Except when randomized per frame, the random
 * factors derive from each particle's seed, so a particle keeps its place between the curves for
 * life.
 */
#include "Runtime/ParticleSystem/Modules/AxisCurves.h"
#include "Runtime/ParticleSystem/Modules/VelocityModules.h"
#include "Runtime/ParticleSystem/ParticleSystemParticles.h"

namespace
{
    // Keeps the force factors apart from every other module's.
    const uint32_t kForceSeedOffset = 306581307u;
}

void ForceModule::Update(const ParticleSystemReadOnlyState& readOnlyState, const ParticleSystemState& state,
                         ParticleSystemParticles& particles, size_t first, size_t end, float deltaTime)
{
    Matrix4x4f matrix;
    const bool transform =
        GetTransformationMatrix(matrix, !readOnlyState.moveWithTransform, inWorldSpace, state.localToWorld, state.worldToLocal);
    const AxisCurves curves(x, y, z);
    // Factors come from the module's generator instead of the particle's seed, so the force
    // differs from frame to frame and cannot be recomputed from the particle's age.
    if (randomizePerFrame)
    {
        for (size_t i = first; i < end; ++i)
        {
            // Drawn before the rotation into simulation space, so the three factors belong to the
            // axes of the curves.
            const Vector3f r = AxisRandomFactors(m_Random);
            Vector3f force = curves.EvaluateGeneral(particles.agePercent[i] * 0.01F, r);
            if (transform)
                force = matrix.MultiplyVector3(force);
            particles.velocity[i] += force * deltaTime;
        }
        return;
    }
    // The mode is settled once and handed on as a compile-time value, which keeps the choice of
    // curve type out of the particle loop.
    WithCurveEvalMode(curves.ChooseEvalMode(), [&](auto mode) {
        ForEachAxisValue<mode>(curves, particles, first, end, kForceSeedOffset, matrix, transform,
                               [&particles, deltaTime](size_t i, const Vector3f& force) { particles.velocity[i] += force * deltaTime; });
    });
}

// Adds the whole effect since birth, not one step, so it may run only once on particles that still
// hold their start position and velocity.
void ForceModule::UpdateProcedural(const ParticleSystemReadOnlyState& readOnlyState, const ParticleSystemState& state,
                                   ParticleSystemParticles& particles) const
{
    Matrix4x4f matrix;
    const bool transform =
        GetTransformationMatrix(matrix, !readOnlyState.moveWithTransform, inWorldSpace, state.localToWorld, state.worldToLocal);
    const AxisCurves curves(x, y, z);
    const DualMinMax3DPolyCurves twice(curves, DualMinMax3DPolyCurves::kDoubleIntegrated);
    const DualMinMax3DPolyCurves once(curves, DualMinMax3DPolyCurves::kIntegrated);
    const size_t count = particles.array_size();
    for (size_t i = 0; i < count; ++i)
    {
        const float t = particles.agePercent[i] * 0.01F;
        // The curves are integrated over age from 0 to 1, so each integration needs one factor of
        // lifetime to become seconds. A constant force of 2 at half of a 4 second life gives
        // velocity 2 * 0.5 * 4 = 4 and displacement 2 * 0.125 * 16 = 4, the same as 2 seconds of
        // constant acceleration.
        const float lifetime = 1.0F / particles.invStartLifetime[i];
        const Vector3f r = AxisRandomFactors(particles.randomSeed[i] + kForceSeedOffset);
        Vector3f displacement = twice.Evaluate(t, r) * (lifetime * lifetime);
        Vector3f velocity = once.Evaluate(t, r) * lifetime;
        if (transform)
        {
            displacement = matrix.MultiplyVector3(displacement);
            velocity = matrix.MultiplyVector3(velocity);
        }
        particles.position[i] += displacement;
        particles.velocity[i] += velocity;
    }
}

// Replaces the bounds passed in. Displacement grows with the square of the lifetime, so
// maxLifetime must be the longest one any particle can have.
void ForceModule::CalculateProceduralBounds(MinMaxAABB& bounds, const Matrix4x4f& matrix, float maxLifetime) const
{
    bounds = ScaledAxisBounds(x.FindMinMaxDoubleIntegrated(), y.FindMinMaxDoubleIntegrated(),
                              z.FindMinMaxDoubleIntegrated(), maxLifetime * maxLifetime, inWorldSpace, matrix);
}
