#pragma once
// Particle collisions with up to six planes or with the physics world.
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/StoredCullingMask.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/ParticleSystem/ParticleSystemCurves.h"
#include "Runtime/ParticleSystem/ParticleSystemModule.h"
#include "Runtime/ParticleSystem/ParticleSystemState.h"
#include <algorithm>
#include <cstdint>

class CollisionModule : public ParticleSystemModule
{
public:
    enum { kMaxNumPrimitives = 6 };

    CollisionModule()
        : ParticleSystemModule(false), type(0), collisionMode(0), minKillSpeed(0.0F), radiusScale(1.0F),
          collidesWith(0xFFFFFFFFu), maxCollisionShapes(256), quality(0), voxelSize(0.5F), collisionMessages(false),
          collidesWithDynamic(true), interiorCollisions(true)
    {
        m_Dampen.SetScalar(0.0F);
        m_EnergyLossOnCollision.SetScalar(0.0F);
    }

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

    // The per-frame collision data comes with the collision behaviour.
    void Allocate(const ParticleSystemReadOnlyState&, ParticleSystemState&) {}
    void Cache(const ParticleSystemReadOnlyState&, ParticleSystemState&) {}
    static void FreeCache(ParticleSystemState&) {}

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
};
