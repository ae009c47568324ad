#pragma once
// Small routines every stage of a system shares: particle death with its
// sub-emitters, recording a sub-emitter emission, and a particle's world
// position and velocity.
#include "Runtime/ParticleSystem/ParticleSystemState.h"
#include <cstddef>

class ParticleSystemParticles;

// World position and total velocity of particle index.
void CalculatePositionAndVelocity(Vector3f& position, Vector3f& velocity, const ParticleSystemReadOnlyState& readOnlyState,
                                  const ParticleSystemState& state, const ParticleSystemParticles& particles, size_t index);

// Fires the death sub-emitters of particle index, then moves the last of
// count particles into its slot; the caller shrinks the store to count.
void KillParticle(const ParticleSystemReadOnlyState& readOnlyState, ParticleSystemState& state,
                  ParticleSystemParticles& particles, size_t index, size_t& count);

// Lets the target's emission rules count the particles the parent particle
// emits over (t - dt, t]; records them as a command while the parent runs
// in a job, else emits them into the target's staging buffer at once.
void RecordEmit(ParticleSystemEmissionState& emissionState, const ParticleSystemSubEmitterData& data,
                const ParticleSystemReadOnlyState& readOnlyState, ParticleSystemState& state,
                const ParticleSystemParticles& particles, ParticleSystemSubType type, int subEmitterIndex,
                size_t particleIndex, float t, float dt, float length);
