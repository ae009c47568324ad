#pragma once
// The box around every particle of a system, in simulation space, for
// culling.
class ParticleSystem;
class ParticleSystemParticles;
struct ParticleRendererBoundsSettings;
struct ParticleSystemState;

// The renderer settings the bounds read, as they are now: main thread.
ParticleRendererBoundsSettings CaptureRendererBoundsSettings(const ParticleSystem& system);

// Stores the box in state.minMaxAABB: from the live particles, or from the
// settings alone for a system that may simulate in closed form; widened by
// the largest particle size and the renderer's pivot. The renderer is read
// as it is now: main thread, with no update job running.
void UpdateBounds(const ParticleSystem& system, const ParticleSystemParticles& particles, ParticleSystemState& state);
// The same with renderer settings taken earlier: the update job's form.
void UpdateBounds(const ParticleSystem& system, const ParticleSystemParticles& particles, ParticleSystemState& state,
                  const ParticleRendererBoundsSettings& renderer);
