#pragma once
// The collisions of a system's particles with colliders: the update job
// appends to one array while scripts read the other, which holds the
// events of the last finished frame.
#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <cstddef>

class ParticleSystem;

struct ParticleCollisionEvent
{
    Vector3f intersection;
    Vector3f normal;
    Vector3f velocity;
    int colliderInstanceID;
    // The collider's rigid body, or the collider itself without one.
    int colliderComponentInstanceID;

    ParticleCollisionEvent(const Vector3f& inIntersection, const Vector3f& inNormal, const Vector3f& inVelocity,
                           int colliderID, int componentID)
        : intersection(inIntersection), normal(inNormal), velocity(inVelocity), colliderInstanceID(colliderID),
          colliderComponentInstanceID(componentID)
    {
    }
};

// The form scripts receive: the component's identifier is not passed.
struct MonoParticleCollisionEvent
{
    Vector3f intersection;
    Vector3f normal;
    Vector3f velocity;
    int colliderInstanceID;
};
static_assert(sizeof(MonoParticleCollisionEvent) == 40, "the script side reads this layout");

struct ParticleCollisionEvents
{
    // The job's array and the scripts' array.
    dynamic_array<ParticleCollisionEvent> current;
    dynamic_array<ParticleCollisionEvent> previous;

    ParticleCollisionEvents() : current(kMemParticles), previous(kMemParticles) {}
    void Clear()
    {
        current.clear_and_free();
        previous.clear_and_free();
    }

    void AddEvent(const ParticleCollisionEvent& event) { current.push_back(event); }
    dynamic_array<ParticleCollisionEvent>& GetCollisionEventThreadArray() { return current; }
    const dynamic_array<ParticleCollisionEvent>& GetCollisionEventScriptArray() const { return previous; }
    size_t GetCollisionEventCount() const { return previous.size(); }

    // The frame's events become the scripts'; the older ones are freed.
    void SwapCollisionEventArrays()
    {
        current.swap(previous);
        current.clear_and_free();
    }
    // By hit component, so each one gets one pair of messages.
    void SortCollisionEventThreadArray();
    // "OnParticleCollision" to the system's game object and to each hit
    // component's, once per component.
    void SendCollisionEvents(ParticleSystem& system) const;
    // The events whose component's game object is gameObjectInstanceID, at
    // most maxCount, first in order.
    int GetCollisionEvents(int gameObjectInstanceID, MonoParticleCollisionEvent* out, int maxCount) const;
};
