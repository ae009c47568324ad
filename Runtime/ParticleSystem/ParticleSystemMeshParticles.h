#pragma once
// Mesh particles: the mesh each particle draws, and the job loop that writes
// one transformed copy of it per particle with its indices shifted to the
// copy, cut into chunks whose indices fit 16 bits.
#include <cstddef>
#include <cstdint>

struct ParticleSystemTempData;
struct ParticleSystemTempMeshData;
struct ParticleSystemRendererData;
struct ParticleSystemParticlesTempData;
class ParticleSystemParticles;

// The mesh of several that the particle's random seed picks: the first j
// with j / count <= f <= (j + 1) / count; -1 when none matches.
int ChooseParticleMesh(uint32_t randomSeed, int meshCount);
// The random value in [0, 1) that picks it.
float ParticleMeshChoiceValue(uint32_t randomSeed);

// Writes the copies and indices of the job; stops at the ninth chunk and
// never writes past vertexCapacity vertices or indexCapacity indices.
// Returns the number of particles written. The chunks as written, in the
// particles' order at the time (the job sorts them first), go into drawn's
// chunk table when it is given: the draws follow it.
size_t WriteMeshParticles(const ParticleSystemTempData& tempData, const ParticleSystemRendererData& rendererData,
                          const ParticleSystemParticles& particles,
                          const ParticleSystemParticlesTempData& particlesTempData, void* outputVertices,
                          uint32_t vertexCapacity, uint16_t* outputIndices, uint32_t indexCapacity,
                          ParticleSystemTempMeshData* drawn = nullptr);
