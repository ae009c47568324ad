#pragma once
// What the collision module's steps hand each other: the settings of one
// update, a candidate contact plane per particle, and the counts of how
// the candidates were found.
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <cfloat>
#include <cstddef>
#include <cstdint>

class IPhysics2D;
class IRaycast;
class MinMaxCurve;
class PlaneColliderCache_dense_hashmap;
class ParticleSystemParticles;
struct ParticleSystemReadOnlyState;
struct ParticleSystemState;

struct ParticleSystemCollisionParameters
{
    const MinMaxCurve* bounce;
    const MinMaxCurve* energyLoss;
    const MinMaxCurve* dampen;
    float minKillSpeedSqr;
    float radiusScale;
    PlaneColliderCache_dense_hashmap* planeCache;
    const IRaycast* raycaster;
    IPhysics2D* physics2D;
    int rayBudget;
    size_t firstTracedParticle;
    float voxelSize;
};

struct CollisionCandidate
{
    // A distance of FLT_MAX marks a particle without a candidate.
    Plane plane;
    // The plane was hit by the particle's own motion of this step.
    bool segmentHit;
    // 0 for scene planes, -1 when a ray found nothing.
    int colliderInstanceID;
    int colliderComponentInstanceID;

    void Reset(bool segment, int id)
    {
        plane = Plane(0.0F, 0.0F, 0.0F, FLT_MAX);
        segmentHit = segment;
        colliderInstanceID = id;
        colliderComponentInstanceID = id;
    }
    bool HasPlane() const { return plane.distance != FLT_MAX; }
};

struct CollisionInfo
{
    uint32_t numTraced = 0;
    uint32_t numCacheLookups = 0;
    uint32_t numPlaneHits = 0;
    dynamic_array<CollisionCandidate> candidates{kMemTempAlloc};
};

// Candidates from the physics world for the particles from first: a ray
// per particle of the traced window, the plane cache for the rest.
void WorldCollision(CollisionInfo& info, const ParticleSystemReadOnlyState& readOnlyState, const ParticleSystemState& state,
                    const ParticleSystemParticles& particles, const ParticleSystemCollisionParameters& parameters,
                    size_t first, uint32_t layerMask, bool collidesWithDynamic, int maxCollisionShapes,
                    bool interiorCollisions, float dt);
// Candidates of [from, to) from the plane cache; returns how many it had.
int ReadCache(const ParticleSystemReadOnlyState& readOnlyState, const ParticleSystemState& state,
              const ParticleSystemParticles& particles, const ParticleSystemCollisionParameters& parameters,
              CollisionInfo& info, size_t from, size_t to, float dt);
