#pragma once
// Colour, size and sheet frame of particles as they are drawn: the stored
// start values with the lifetime and speed modules applied. Geometry jobs
// call it on the store and modules they hold.
#include <cstddef>

struct ParticleSystemRenderModules;
class ParticleSystemParticles;
struct ParticleSystemParticlesTempData;

void UpdateModulesNonIncremental(const ParticleSystemRenderModules& modules, const ParticleSystemParticles& particles,
                                 ParticleSystemParticlesTempData& tempData, size_t first, size_t end);
