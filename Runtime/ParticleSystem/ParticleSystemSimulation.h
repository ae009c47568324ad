#pragma once
// The inner loop of a system's update: steps of the frame's simulated
// time, the module passes over the particles, ageing and integration, time
// and distance emission, the start of new particles with their
// pre-simulation, and particles emitted into a system by sub-emitter
// commands.
#include "Runtime/ParticleSystem/ParticleSystemState.h"
#include <cstddef>
#include <cstdint>

class ParticleSystem;
class ParticleSystemParticles;

// The start speed's random value is that of the particle's seed minus this.
constexpr uint32_t kStartSpeedSeedOffset = 1767223837u;

enum ParticleSystemEmitMode
{
    kParticleSystemEmitIntoMain = 0,
    kParticleSystemEmitIntoStaging = 1
};

// Consumes the accumulated time in steps of length step (coarser steps
// for a long backlog); returns the number of steps taken.
int Update1Incremental(ParticleSystem& system, const ParticleSystemReadOnlyState& readOnlyState, ParticleSystemState& state,
                       ParticleSystemParticles& particles, size_t first, float step, bool procedural);
// Distance emission of one frame: once per update, before the steps.
void UpdateDistanceEmission(ParticleSystem& system, const ParticleSystemReadOnlyState& readOnlyState,
                            ParticleSystemState& state, ParticleSystemParticles& particles, float simDt);

// One simulation step of the particles from first to the end.
void UpdateModulesIncremental(ParticleSystem& system, const ParticleSystemReadOnlyState& readOnlyState,
                              ParticleSystemState& state, ParticleSystemParticles& particles, size_t first, float dt);
// Birth sub-emitters and collisions of one step, after the integration.
void UpdateModulesPostSimulationIncremental(ParticleSystem& system, const ParticleSystemReadOnlyState& readOnlyState,
                                            ParticleSystemState& state, ParticleSystemParticles& particles, size_t first,
                                            float dt);
// The module pass of one step over [first, end).
void UpdateModulesPreSimulationIncremental(ParticleSystem& system, const ParticleSystemReadOnlyState& readOnlyState,
                                           ParticleSystemState& state, ParticleSystemParticles& particles, size_t first,
                                           size_t end, float dt);
// Ageing, death and integration from first.
void SimulateParticles(const ParticleSystemReadOnlyState& readOnlyState, ParticleSystemState& state,
                       ParticleSystemParticles& particles, size_t first, float dt);

// Starts the particles from first to the end of the store, emitted at
// cycle time t in a step of length dt; the first numContinuous come from
// the rate and are spread over the step.
void StartModules(ParticleSystem& system, const ParticleSystemReadOnlyState& readOnlyState, ParticleSystemState& state,
                  const ParticleSystemEmissionState& emissionState, const Vector3f& emitterVelocity,
                  const Matrix4x4f& matrix, ParticleSystemParticles& particles, size_t first, float dt, float t,
                  uint32_t numContinuous, float timeOffset);
// Start speed, and the emitter's velocity where the system inherits it.
void StartVelocity(ParticleSystem& system, const ParticleSystemReadOnlyState& readOnlyState,
                   ParticleSystemParticles& particles, size_t first, const Vector3f& emitterVelocity, float t,
                   bool applyStartSpeed);
// Grows the store by count, capped at maxNumParticles (a negative limit
// counts as 0); returns the first new index. A store already above the cap
// is cut to it.
size_t AddNewParticles(ParticleSystemParticles& particles, uint32_t count, int maxNumParticles);

// The particles of a sub-emitter command, into target's main store or
// staging buffer.
void Emit(ParticleSystem& target, const SubEmitterEmitCommand& command, ParticleSystemEmitMode mode);
// Moves a non-empty staging buffer to the end of the main store.
void AddStagingBuffer(ParticleSystem& system);
// Emits the recorded commands into their targets and empties the record.
void PlaybackSubEmitterCommandBuffer(ParticleSystem& system, ParticleSystemState& state);
