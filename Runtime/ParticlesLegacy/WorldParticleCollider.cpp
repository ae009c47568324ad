/*
 * Casts each particle's latest step against the scene and rewrites its position and velocity at a
 * hit. Positions must already be advanced by dt, because the ray's origin is found by stepping
 * back from them. Local particles are turned into world space for the cast and back for storing.
 * Removal moves the last particle into the gap, so the array's order is not kept, and only
 * particles that hit and survive extend the bounds here. Messages run receivers in the middle of
 * the pass, so objects are looked up by ID after each send.
 */
#include "Runtime/ParticlesLegacy/WorldParticleCollider.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Camera/StoredCullingMask.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Interfaces/IRaycast.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/ParticlesLegacy/ParticleEmitter.h"

namespace
{
    void SendParticleCollision(Norvo::GameObject& receiver, Norvo::GameObject& other)
    {
        MessageData data;
        data.SetData(&other, Norvo::GameObject::kClassID);
        receiver.SendMessageAny(kParticleCollisionEvent, data);
    }

    // Needs a normal of unit length. For v = (0, -5, 0) and normal (0, 1, 0) the dot product is
    // -5, so y becomes -5 + 10 = 5.
    Vector3f Reflect(const Vector3f& v, const Vector3f& normal) { return v - normal * (2.0F * Dot(v, normal)); }
}

WorldParticleCollider::WorldParticleCollider(MemLabelId label, ObjectCreationMode mode) : Super(label, mode) {}

WorldParticleCollider::~WorldParticleCollider() = default;

void WorldParticleCollider::RegisterClass()
{
    // The super class has to be known first; the check avoids registering it again when another
    // class has already done so.
    if (Object::ClassIDToRTTI(Super::kClassID) == nullptr)
        Super::RegisterClass();
    RegisterObjectClass<WorldParticleCollider>(kClassConcrete);
}

void WorldParticleCollider::Reset()
{
    Super::Reset();
    minKillVelocity = 0.0F;
    bounceFactor = 0.5F;
    collisionEnergyLoss = 0.0F;
    collidesWith = 0xFFFFFFFFu;
    sendCollisionMessage = false;
}

void WorldParticleCollider::UpdateParticleCollider(ParticleEmitter& emitter, float dt)
{
    const IRaycast* raycast = GetRaycastInterface();
    if (raycast == nullptr)
        return;
    ParticleArray& particles = emitter.GetParticles();
    PrivateParticleInfo& info = emitter.GetPrivateInfo();
    const bool worldSpace = info.useWorldSpace;
    const float minKill2 = minKillVelocity * minKillVelocity;
    const float eps = 1e-5F;

    // Local particles are cast in world space over the transform without scale.
    Matrix3x3f rotation = Matrix3x3f::identity;
    Vector3f translation(0, 0, 0);
    if (!worldSpace && GetGameObjectPtr() != nullptr)
    {
        if (const Transform* transform = GetGameObjectPtr()->GetTransformPtr())
        {
            Matrix4x4f localToWorld;
            transform->GetLocalToWorldMatrixNoScale(localToWorld);
            rotation = Matrix3x3f(localToWorld);
            translation = localToWorld.GetPosition();
        }
    }

    const int selfID = GetInstanceID();
    const int emitterID = emitter.GetInstanceID();
    for (size_t i = 0; i < particles.size();)
    {
        Particle p = particles[i];
        const Vector3f step = worldSpace ? p.velocity * dt : rotation.MultiplyVector3(p.velocity * dt);
        const Vector3f position = worldSpace ? p.position : rotation.MultiplyVector3(p.position) + translation;
        const float length = Magnitude(step);
        // Negated so that a NaN length is skipped too. A step this short has no usable direction,
        // and dividing by it below would blow up.
        if (!(length >= eps))
        {
            ++i;
            continue;
        }
        RaycastHit hit;
        const Ray ray(position - step, step / length);
        // Half the size is added so that the particle's rim meets the surface, not its centre: a
        // step of 1 with size 2 is cast over 2.
        if (!raycast->Raycast(ray, length + 0.5F * p.size, int(collidesWith), kQueryTriggerUseGlobal, hit))
        {
            ++i;
            continue;
        }
        const Vector3f bounced = (worldSpace ? p.velocity : rotation.MultiplyVector3(p.velocity)) * bounceFactor;
        const Vector3f worldVelocity = Reflect(bounced, hit.normal);
        // Slightly more than half the size keeps the rim clear of the surface: size 2 puts the
        // centre 1.02 along the normal.
        const Vector3f worldPosition = hit.point + hit.normal * (0.51F * p.size);
        if (worldSpace)
        {
            p.position = worldPosition;
            p.velocity = worldVelocity;
        }
        else
        {
            // The transpose undoes the rotation only because the matrix carries no scale. The
            // translation comes off first, the reverse of the way in.
            p.position = rotation.MultiplyVector3Transpose(worldPosition - translation);
            p.velocity = rotation.MultiplyVector3Transpose(worldVelocity);
        }
        // Stored before any message goes out, so receivers find the particle already bounced; its
        // energy is taken only afterwards.
        particles[i].position = p.position;
        particles[i].velocity = p.velocity;

        if (sendCollisionMessage)
        {
            // Receivers may destroy either component, either game object,
            // or replace the particles: nothing is used without a look-up.
            auto stillHere = [&] { return Object::IDToPointer(selfID) == this && Object::IDToPointer(emitterID) == &emitter; };
            Norvo::GameObject* other = raycast->GetGameObjectForRaycastHit(hit);
            const int otherID = other != nullptr ? other->GetInstanceID() : 0;
            if (GetGameObjectPtr() != nullptr && other != nullptr)
                SendParticleCollision(*GetGameObjectPtr(), *other);
            // Has to come before the next GetGameObjectPtr, which would read a member of a
            // destroyed collider.
            if (!stillHere())
                return;
            other = otherID != 0 ? dynamic_cast<Norvo::GameObject*>(Object::IDToPointer(otherID)) : nullptr;
            if (GetGameObjectPtr() != nullptr && other != nullptr)
                SendParticleCollision(*other, *GetGameObjectPtr());
            if (!stillHere())
                return;
            // Receivers may also have swapped or removed the raycast interface, so the old pointer
            // is not kept.
            raycast = GetRaycastInterface();
            if (raycast == nullptr)
                return;
            if (i >= particles.size())
                break;
        }

        // Fetched anew because the array may have been replaced. In that case the energy loss
        // falls on whichever particle now sits at this index.
        Particle& q = particles[i];
        q.energy -= collisionEnergyLoss;
        // A speed equal to the minimum survives, while energy of exactly 0 does not. With a
        // minimum of 0 the speed test removes nothing.
        if (q.energy <= 0.0F || minKill2 > SqrMagnitude(q.velocity))
        {
            // The index stays, so the particle moved in from the end is tested next. If this was
            // the last one, it is copied onto itself and the array just shrinks.
            q = particles[particles.size() - 1];
            particles.resize_uninitialized(particles.size() - 1);
            continue;
        }
        info.aabb.Encapsulate(q.position);
        ++i;
    }
}

template<class TransferFunction>
void WorldParticleCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // A remap pass is about object references, and the fields below hold none.
    if (transfer.IsRemapPPtrTransfer())
        return;
    transfer.Transfer(bounceFactor, "m_BounceFactor");
    transfer.Transfer(collisionEnergyLoss, "m_CollisionEnergyLoss");
    StoredCullingMask mask{collidesWith};
    transfer.Transfer(mask, "m_CollidesWith");
    transfer.Transfer(sendCollisionMessage, "m_SendCollisionMessage");
    // Pads after the one-byte bool so that the float starts aligned; leaving this out would shift
    // the stored layout.
    transfer.Align();
    transfer.Transfer(minKillVelocity, "m_MinKillVelocity");
}

IMPLEMENT_OBJECT_SERIALIZE(WorldParticleCollider)

NORVO_DEFINE_CLASS_REGISTRATION(WorldParticleCollider)
