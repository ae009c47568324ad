/*
 * Handles a particle's death and the emissions a particle triggers in other systems. KillParticle
 * calls RecordEmit for each death sub-emitter; RecordEmit gets the parent's world values from
 * CalculatePositionAndVelocity, then queues a command in the state or emits at once, as
 * recordSubEmits decides.
 */
#include "Runtime/ParticleSystem/ParticleSystemUtils.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemSimulation.h"
#include <climits>

void CalculatePositionAndVelocity(Vector3f& position, Vector3f& velocity, const ParticleSystemReadOnlyState& readOnlyState,
                                  const ParticleSystemState& state, const ParticleSystemParticles& particles, size_t index)
{
    position = particles.position[index];
    velocity = particles.velocity[index] + particles.animatedVelocity[index];
    // These particles are stored in local space. Only the point takes the translation: under a
    // pure move of (10, 0, 0), position (1, 0, 0) becomes (11, 0, 0) and the velocity stays.
    if (readOnlyState.moveWithTransform)
    {
        position = state.localToWorld.MultiplyPoint3(position);
        velocity = state.localToWorld.MultiplyVector3(velocity);
    }
}

// Needs index < count. Sub-emitters fire first, while the slot still holds the dying particle.
// With count 5, killing index 1 copies particle 4 into slot 1, so a forward loop must visit slot 1
// again; killing index 4 copies nothing.
void KillParticle(const ParticleSystemReadOnlyState& readOnlyState, ParticleSystemState& state,
                  ParticleSystemParticles& particles, size_t index, size_t& count)
{
    const int deaths = state.subEmitterCount[kParticleSystemSubTypeDeath];
    for (int i = 0; i < deaths; ++i)
    {
        ParticleSystemEmissionState emissionState;
        // Equal t and dt make the emission window run from 0 to 0.0001.
        RecordEmit(emissionState, state.subEmitterData[kParticleSystemSubTypeDeath][i], readOnlyState, state, particles,
                   kParticleSystemSubTypeDeath, i, index, 0.0001F, 0.0001F, 1.0F);
    }
    --count;
    if (index != count)
        particles.element_assign(index, count);
}

void RecordEmit(ParticleSystemEmissionState& emissionState, const ParticleSystemSubEmitterData& data,
                const ParticleSystemReadOnlyState& readOnlyState, ParticleSystemState& state,
                const ParticleSystemParticles& particles, ParticleSystemSubType type, int subEmitterIndex,
                size_t particleIndex, float t, float dt, float length)
{
    if (data.emitter == nullptr)
        return;
    Vector3f position, velocity;
    CalculatePositionAndVelocity(position, velocity, readOnlyState, state, particles, particleIndex);
    uint32_t amount = 0, numContinuous = 0;
    // The window start is clamped: t 0.01 with dt 0.025 starts at 0, not at -0.015.
    EmissionModule::Emit(emissionState, amount, numContinuous, data.emitter->GetEmissionModule().GetRandom(),
                         data.emissionData, velocity, std::max(0.0F, t - dt), t, dt, length);
    if (amount == 0)
        return;
    SubEmitterEmitCommand command;
    command.emissionState = emissionState;
    command.position = position;
    command.velocity = velocity;
    command.subEmitterType = type;
    command.subEmitterIndex = subEmitterIndex;
    // Clamped before the cast, as a larger unsigned amount would not fit in an int.
    command.particlesToEmit = (int)std::min<uint32_t>(amount, INT_MAX);
    command.particlesToEmitContinuous = (int)std::min<uint32_t>(numContinuous, INT_MAX);
    command.deltaTime = dt;
    command.parentT = t;
    command.timeAlive = 0.0F;
    if (!state.recordSubEmits)
    {
        Emit(*data.emitter, command, kParticleSystemEmitIntoStaging);
        return;
    }
    // A full buffer drops the emission.
    if (state.numSubEmitterCommands < state.maxSubEmitterCommands)
        state.subEmitterCommands[state.numSubEmitterCommands++] = command;
}
