#pragma once
// Closed-form simulation: while time is fast-forwarded, systems whose
// motion has a closed form keep a record of their emissions and rebuild
// the store from it afterwards instead of stepping every particle.
#include "Runtime/ParticleSystem/ParticleSystemState.h"
#include <cstdint>

class ParticleSystem;
class ParticleSystemParticles;

// Whether the settings allow the closed form: local simulation, time
// emission, and no module whose effect depends on the path taken.
bool DetermineSupportsProcedural(const ParticleSystem& system);
// Records an emission of count particles at cycle time t, capped by the
// particle limit.
void StartParticlesProcedural(ParticleSystem& system, ParticleSystemState& state, float t, float dt, uint32_t numContinuous,
                              uint32_t count);
// Rebuilds the main store from the record; emissions whose particles have
// all died leave it.
void UpdateProcedural(ParticleSystem& system, const ParticleSystemReadOnlyState& readOnlyState, ParticleSystemState& state,
                      ParticleSystemParticles& particles);
