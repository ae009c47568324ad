#pragma once
// The quads of billboard, stretched, horizontal and vertical particles:
// four vertices per particle in store order, written by a geometry job.
struct ParticleSystemTempData;
struct ParticleSystemRendererData;
struct ParticleSystemParticlesTempData;
struct ParticleSystemVertex;
class ParticleSystemParticles;

// Writes 4 x particle count vertices from out.
void DrawParticles(const ParticleSystemTempData& tempData, const ParticleSystemRendererData& rendererData,
                   const ParticleSystemParticles& particles, const ParticleSystemParticlesTempData& particlesTempData,
                   ParticleSystemVertex* out);
