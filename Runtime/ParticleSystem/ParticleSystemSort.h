#pragma once
// Puts the particles of a store into drawing order in place: back to front
// by camera distance, or by age. Keys are 32-bit words compared as unsigned
// integers, so every mode sorts with one integer compare.
#include <cstddef>
#include <cstdint>

class Matrix4x4f;
class ParticleSystemParticles;
struct Plane;

enum ParticleSystemSortMode : uint16_t
{
    kParticleSortNone = 0,
    // Farthest first.
    kParticleSortByDistance = 1,
    // Youngest first, so the oldest is drawn over the others.
    kParticleSortOldestInFront = 2,
    // Oldest first.
    kParticleSortYoungestInFront = 3,
};

struct ParticleSort
{
    // Store position before the sort.
    uint32_t index;
    // The key; after the sort, the particle's target position.
    uint32_t key;

    // Greatest unsigned key first.
    static bool CompareValue(const ParticleSort& a, const ParticleSort& b) { return a.key > b.key; }
};
static_assert(sizeof(ParticleSort) == 8, "sort entries are two words");

// Every key of mode 1 is at most this, so all of them are negative floats and
// particles level with or behind the camera share the last place.
constexpr float kParticleSortBehindCameraKey = -1.1920929e-7F;

// Fills count entries for modes 1 to 3 (mode 1: n . position + d) and
// returns true; any other mode writes nothing and returns false.
bool GenerateSortIndices(ParticleSort* sorts, const Plane& plane, const ParticleSystemParticles& particles, int mode);
// Moves the particles to the target positions held in the keys of sorted
// entries; returns the number of particle swaps.
size_t ApplySortRemap(ParticleSort* sorts, size_t count, ParticleSystemParticles& particles);
// The whole sort; a mode without keys (0, or above 3) leaves the store as it
// is. Returns the number of particle swaps.
size_t Sort(const Matrix4x4f& localToCamera, const Matrix4x4f& cameraToWorld, ParticleSystemParticles& particles, int mode);
