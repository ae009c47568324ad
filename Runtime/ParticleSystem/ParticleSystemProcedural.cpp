/*
 * Rebuilds particles from a list of emissions by formula instead of moving them step by step. A
 * support check decides whether a system's settings allow this; the two other functions do not
 * repeat it. Emissions are appended to state.emitReplay, and the rebuild later turns the entries
 * back into particles, places them by age and drops entries with none left. The rotation, velocity
 * and force modules then work on the finished store.
 */
#include "Runtime/ParticleSystem/ParticleSystemProcedural.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemSimulation.h"
#include <algorithm>

namespace
{
    bool AxesSupportProcedural(const MinMaxCurve& x, const MinMaxCurve& y, const MinMaxCurve& z)
    {
        return CurvesSupportProcedural(x.editorCurves, x.minMaxState) && CurvesSupportProcedural(y.editorCurves, y.minMaxState) &&
               CurvesSupportProcedural(z.editorCurves, z.minMaxState);
    }
}

bool DetermineSupportsProcedural(const ParticleSystem& system)
{
    // An entry in the record holds no transform, so particles left behind in world space could not
    // be placed where the system was when they were born.
    if (!system.GetReadOnlyState().moveWithTransform)
        return false;
    if (system.GetEmissionModule().GetEmissionData().type == ParticleSystemEmissionData::kEmissionTypeDistance)
        return false;
    if (system.GetExternalForcesModule().enabled || system.GetClampVelocityModule().enabled ||
        system.GetRotationBySpeedModule().enabled || system.GetCollisionModule().enabled || system.GetSubModule().enabled)
        return false;
    const RotationModule& rotation = system.GetRotationModule();
    if (rotation.enabled)
    {
        if (!CurvesSupportProcedural(rotation.curve.editorCurves, rotation.curve.minMaxState))
            return false;
        if (rotation.separateAxes && !AxesSupportProcedural(rotation.x, rotation.y, rotation.curve))
            return false;
    }
    const VelocityModule& velocity = system.GetVelocityModule();
    if (velocity.enabled && !AxesSupportProcedural(velocity.x, velocity.y, velocity.z))
        return false;
    const ForceModule& force = system.GetForceModule();
    if (force.enabled && (force.randomizePerFrame || !AxesSupportProcedural(force.x, force.y, force.z)))
        return false;
    return true;
}

void StartParticlesProcedural(ParticleSystem& system, ParticleSystemState& state, float t, float dt, uint32_t numContinuous,
                              uint32_t count)
{
    uint64_t recorded = 0;
    for (const ParticleSystemEmitReplay& replay : state.emitReplay)
        recorded += replay.numParticles;
    // A negative limit counts as 0, and the sums are 64-bit so they do not wrap. With a limit of
    // 5, 3 recorded and 4 asked for, allowed is 5 and the new entry gets 2.
    const uint64_t limit = uint64_t(std::max(0, system.GetInitialModule().maxNumParticles));
    const uint64_t allowed = std::min(limit, recorded + count);
    if (allowed <= recorded)
        return;
    ParticleSystemEmitReplay replay;
    replay.t = t;
    replay.aliveTime = 0.0F;
    replay.emissionAccumulator = state.emissionState.toEmitAccumulator;
    replay.emissionSpacing = dt * state.emissionState.particleSpacing;
    replay.numParticles = uint32_t(allowed - recorded);
    // Not reduced when the limit trims the entry; the rebuild compares it with indices that end at
    // the particles the entry really produced.
    replay.numContinuous = numContinuous;
    if (state.emitReplay.size() == state.emitReplay.capacity())
        state.emitReplay.reserve(std::max<size_t>(1, state.emitReplay.capacity() * 2));
    state.emitReplay.push_back(replay);
}

void UpdateProcedural(ParticleSystem& system, const ParticleSystemReadOnlyState& readOnlyState, ParticleSystemState& state,
                      ParticleSystemParticles& particles)
{
    particles.array_resize(0);
    const Matrix4x4f& matrix = readOnlyState.moveWithTransform ? Matrix4x4f::identity : state.localToWorld;
    uint64_t total = 0;
    for (const ParticleSystemEmitReplay& replay : state.emitReplay)
        total += replay.numParticles;
    particles.array_reserve(size_t(std::min<uint64_t>(total, uint64_t(std::max(0, system.GetInitialModule().maxNumParticles)))));

    InitialModule& initial = system.GetInitialModule();
    const MinMaxCurve& startSpeed = initial.startSpeed;
    for (size_t e = 0; e < state.emitReplay.size();)
    {
        const ParticleSystemEmitReplay replay = state.emitReplay[e];
        const size_t first = particles.array_size();
        initial.GenerateProcedural(readOnlyState, state, particles, replay);
        const size_t count = particles.array_size();
        if (count == first)
        {
            // All of its particles have died: the last entry takes its place.
            state.emitReplay[e] = state.emitReplay.back();
            state.emitReplay.pop_back();
            // e stays put, since the entry moved into this slot has not been looked at yet.
            continue;
        }
        if (system.GetShapeModule().enabled)
            system.GetShapeModule().Start(readOnlyState, state, particles, matrix, first, true);
        const Vector3f gravity = initial.GetGravity(readOnlyState, state);
        const float n = replay.t / readOnlyState.lengthInSec;
        for (size_t i = first; i < count; ++i)
        {
            const uint32_t k = uint32_t(i - first);
            // The particle's own seed picks the speed, so another rebuild from the same seed gives
            // the same one.
            particles.velocity[i] *= startSpeed.Evaluate(n, GenerateRandom(particles.randomSeed[i] - kStartSpeedSeedOffset));
            // Rate particles were born spread over their step, bursts at its start.
            float age = replay.aliveTime;
            // With aliveTime 1, accumulator 0.5, spacing 0.1 and numContinuous 2, the first two
            // ages are 1.05 and 1.15, and a third particle, from a burst, has 1.0.
            if (k < replay.numContinuous)
                age += (replay.emissionAccumulator + float(k)) * replay.emissionSpacing;
            // Needs the velocity at birth, so it comes before gravity is added to that velocity.
            // From rest, a gravity of -10 over an age of 1 moves the particle by -5 and leaves it
            // with a velocity of -10.
            particles.position[i] += gravity * (age * age * 0.5F) + particles.velocity[i] * age;
            particles.velocity[i] += gravity * age;
        }
        ++e;
    }

    if (system.GetRotationModule().enabled)
        system.GetRotationModule().UpdateProcedural(particles, initial.randomizeRotationDirection);
    if (system.GetVelocityModule().enabled)
        system.GetVelocityModule().UpdateProcedural(readOnlyState, state, particles);
    if (system.GetForceModule().enabled)
        system.GetForceModule().UpdateProcedural(readOnlyState, state, particles);
}
