#pragma once
// The box around every particle of a system, in simulation space, for
// culling.
class ParticleSystem;
class ParticleSystemParticles;
struct ParticleSystemState;

// Stores the box in state.minMaxAABB: from the live particles, or from the
// settings alone for a system that may simulate in closed form; widened by
// the largest particle size and the renderer's pivot.
void UpdateBounds(const ParticleSystem& system, const ParticleSystemParticles& particles, ParticleSystemState& state);
