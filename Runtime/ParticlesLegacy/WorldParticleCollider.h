#pragma once
// Makes the particles of the emitter on the same game object collide with
// the physics scene: one ray along each particle's step of the frame; a hit
// reflects, scales and lifts the particle, takes energy from it, may remove
// it and may tell both game objects' scripts. Does nothing while no physics
// module has installed a raycast interface.
#include "Runtime/BaseClasses/Component.h"

class ParticleEmitter;

class WorldParticleCollider : public Norvo::Component
{
    DECLARE_OBJECT_CLASS(WorldParticleCollider, Norvo::Component, 76)
    DECLARE_OBJECT_SERIALIZE()
public:
    WorldParticleCollider(MemLabelId label, ObjectCreationMode mode);
    ~WorldParticleCollider() override;

    void Reset() override;

    // Works on the emitter's particles and bounds. "OnParticleCollision"
    // receivers may change the particles or destroy either component: the
    // pass re-reads the array after every message and stops when the
    // emitter or this collider is gone.
    void UpdateParticleCollider(ParticleEmitter& emitter, float deltaTime);

    float minKillVelocity = 0.0F;
    float bounceFactor = 0.5F;
    float collisionEnergyLoss = 0.0F;
    uint32_t collidesWith = 0xFFFFFFFFu;
    bool sendCollisionMessage = false;
};

void RegisterClass_WorldParticleCollider();
