#pragma once
// The records every legacy particle component shares: the live particle, the
// emitter's per-step information for its companions, and the particle as
// scripts read it.
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <cstddef>

// No emitter ever holds more.
inline constexpr int kMaxLegacyParticleCount = 16250;

struct Particle
{
    Vector3f position;
    Vector3f velocity;
    float size;
    // Radians, and radians per second.
    float rotation;
    float angularVelocity;
    // Seconds of life left, and the life given at emission.
    float energy;
    float startEnergy;
    ColorRGBA32 color;
};

typedef dynamic_array<Particle> ParticleArray;

struct PrivateParticleInfo
{
    // Particle positions only; sizes are covered by maxParticleSize.
    MinMaxAABB aabb;
    float maxEmitterParticleSize = 0.0F;
    float maxParticleSize = 0.0F;
    float maxEnergy = 0.0F;
    bool useWorldSpace = false;
    bool hadEverEmitted = false;
    bool isEmitting = false;
};

// Scripts read arrays of these as raw memory.
struct SimpleParticle
{
    Vector3f position;
    Vector3f velocity;
    float size;
    // Degrees, and degrees per second.
    float rotation;
    float angularVelocity;
    float energy;
    float startEnergy;
    ColorRGBAf color;
};

static_assert(sizeof(SimpleParticle) == 60 && offsetof(SimpleParticle, velocity) == 12 &&
                  offsetof(SimpleParticle, size) == 24 && offsetof(SimpleParticle, rotation) == 28 &&
                  offsetof(SimpleParticle, angularVelocity) == 32 && offsetof(SimpleParticle, energy) == 36 &&
                  offsetof(SimpleParticle, startEnergy) == 40 && offsetof(SimpleParticle, color) == 44,
              "the script particle has this layout");

// The settings and scripts speak degrees, the particles radians.
inline float LegacyDegreesToRadians(float degrees)
{
    return degrees / 360.0F * 2.0F * 3.1415927F;
}
inline float LegacyRadiansToDegrees(float radians)
{
    return radians * 0.5F / 3.1415927F * 360.0F;
}
