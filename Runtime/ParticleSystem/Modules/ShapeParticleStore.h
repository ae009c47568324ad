#pragma once
// How every shape writes a new particle: its position and direction on the
// shape, scaled and turned into the emitter's space, keeping its speed.
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Random/Rand.h"
#include "Runtime/Math/Vector3.h"
#include <cstddef>

class ParticleSystemParticles;

struct ShapeContext
{
    Rand& random;
    const Vector3f& shapeScale;
    const Matrix4x4f& emitterMatrix;
    ParticleSystemParticles& particles;
    bool setAxis;
};

// With randomDirection the direction is a fresh draw on the unit sphere.
void StoreShapedParticle(ShapeContext& context, size_t i, Vector3f position, Vector3f direction, bool randomDirection);
