#pragma once
// Particle collisions with up to six planes or with the physics world.
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/StoredCullingMask.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/ParticleSystem/ParticleSystemCurves.h"
#include "Runtime/ParticleSystem/ParticleSystemModule.h"
#include "Runtime/ParticleSystem/ParticleSystemState.h"
#include <algorithm>
#include <cstddef>
#include <cstdint>

class PlaneColliderCache_dense_hashmap;
class ParticleSystemParticles;

// Owns a plane cache on the heap; copies copy its contents.
class OwnedPlaneColliderCache
{
public:
    OwnedPlaneColliderCache();
    OwnedPlaneColliderCache(const OwnedPlaneColliderCache& other);
    OwnedPlaneColliderCache& operator=(const OwnedPlaneColliderCache& other);
    ~OwnedPlaneColliderCache();

    PlaneColliderCache_dense_hashmap* Get() const { return m_Cache; }

private:
    PlaneColliderCache_dense_hashmap* m_Cache;
};

class CollisionModule : public ParticleSystemModule
{
public:
    enum { kMaxNumPrimitives = 6 };
    enum { kTypePlanes = 0, kTypeWorld = 1 };
    enum { kCollisionMode3D = 0, kCollisionMode2D = 1 };

    // Copies take the settings, the generator and a copy of the plane cache.
    CollisionModule();

    static const char* GetTypeString() { return "CollisionModule"; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        static const char* const kPlaneNames[kMaxNumPrimitives] = {"plane0", "plane1", "plane2", "plane3", "plane4", "plane5"};
        transfer.SetVersion(2);
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(type, "type");
        transfer.Transfer(collisionMode, "collisionMode");
        for (int i = 0; i < kMaxNumPrimitives; ++i)
            transfer.Transfer(primitives[i], kPlaneNames[i]);
        transfer.Transfer(m_Dampen, "m_Dampen");
        transfer.Transfer(m_Bounce, "m_Bounce");
        transfer.Transfer(m_EnergyLossOnCollision, "m_EnergyLossOnCollision");
        transfer.Transfer(minKillSpeed, "minKillSpeed");
        transfer.Transfer(radiusScale, "radiusScale");
        StoredCullingMask mask{collidesWith};
        transfer.Transfer(mask, "collidesWith");
        transfer.Transfer(maxCollisionShapes, "maxCollisionShapes");
        transfer.Transfer(quality, "quality");
        transfer.Transfer(voxelSize, "voxelSize");
        transfer.Transfer(collisionMessages, "collisionMessages");
        transfer.Transfer(collidesWithDynamic, "collidesWithDynamic");
        transfer.Transfer(interiorCollisions, "interiorCollisions");
        transfer.Align();
        if (transfer.IsVersionSmallerOrEqual(1))
        {
            float dampen = m_Dampen.scalar, bounce = m_Bounce.scalar, energyLoss = m_EnergyLossOnCollision.scalar;
            transfer.Transfer(dampen, "dampen");
            transfer.Transfer(bounce, "bounce");
            transfer.Transfer(energyLoss, "energyLossOnCollision");
            m_Dampen.SetScalar(dampen);
            m_Bounce.SetScalar(bounce);
            m_EnergyLossOnCollision.SetScalar(energyLoss);
        }
    }

    void CheckConsistency()
    {
        m_Dampen.SetScalar(std::clamp(m_Dampen.scalar, 0.0F, 1.0F));
        m_Bounce.SetScalar(std::clamp(m_Bounce.scalar, 0.0F, 2.0F));
        m_EnergyLossOnCollision.SetScalar(std::clamp(m_EnergyLossOnCollision.scalar, 0.0F, 1.0F));
        radiusScale = std::max(radiusScale, 0.01F);
    }

    void AwakeFromLoad(const ParticleSystemReadOnlyState& readOnlyState) { ResetSeed(readOnlyState); }
    void ResetSeed(const ParticleSystemReadOnlyState& readOnlyState) { SeedModuleRandom(m_Random, readOnlyState.randomSeed); }
    Rand& GetRandom() { return m_Random; }

    // Main thread: the planes of the live slots, in slot order, in world
    // space (planes kind only).
    void Allocate(const ParticleSystemReadOnlyState& readOnlyState, ParticleSystemState& state) const;
    // In the job: the planes in simulation space.
    void Cache(const ParticleSystemReadOnlyState& readOnlyState, ParticleSystemState& state) const;
    static void FreeCache(ParticleSystemState& state);
    // One step for the particles from first: find contact planes, bounce,
    // record events and collision sub-emissions, kill.
    void Update(const ParticleSystemReadOnlyState& readOnlyState, ParticleSystemState& state,
                ParticleSystemParticles& particles, size_t first, float dt);

    PlaneColliderCache_dense_hashmap& GetPlaneCache() { return *m_PlaneCache.Get(); }

    bool GetUsesCollisionMessages() const { return collisionMessages; }

    int type;
    int collisionMode;
    PPtr<Transform> primitives[kMaxNumPrimitives];
    MinMaxCurve m_Dampen;
    MinMaxCurve m_Bounce;
    MinMaxCurve m_EnergyLossOnCollision;
    float minKillSpeed;
    float radiusScale;
    uint32_t collidesWith;
    int maxCollisionShapes;
    int quality;
    float voxelSize;
    bool collisionMessages;
    bool collidesWithDynamic;
    bool interiorCollisions;

private:
    Rand m_Random;
    OwnedPlaneColliderCache m_PlaneCache;
};
